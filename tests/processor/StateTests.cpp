/*
 * Saves and restores PluginProcessor state through binary blocks of XML and checks what survives,
 * what falls back to a default and what is refused. Most tests build one block, either by
 * customising a processor and saving it or by wrapping hand-written XML, then restore it and read
 * back parameters, tree entries, the loaded preset record and two counters. One counter follows
 * accepted restores and the other follows recalculation, so a test can tell a refused block from
 * one that merely changed nothing. The tests share a fixture that rebuilds a small preset bank on
 * disk each time, and the last part throws seeded random damage at a single running processor.
 */
#include <gtest/gtest.h>

#include "platform/FileTimes.h"
#include "presets/PresetBank.h"
#include "core/ParamIDs.h"
#include "tests/common/HostileXml.h"
#include "tests/common/TestEnvironment.h"
#include "tests/processor/PresetTestHelpers.h"
#include "tests/processor/ProcessorRig.h"

#include <cmath>
#include <limits>

using namespace k36test;

namespace
{
    // A processor with every parameter, isolate, the editor's tree entries
    // and a loaded preset away from their defaults.
    std::map<juce::String, float> customValues()
    {
        // These are plain values in each parameter's own range, not the 0 to 1 form a host uses.
        // There are twelve entries, and the root test counts on that number, so a new parameter
        // changes both places and also the committed fixture.
        return {
        { ParamIDs::bass, 0.25f }, { ParamIDs::treble, -0.5f }, { ParamIDs::ztap, 0.75f }, { ParamIDs::source, 0.3f },
        { ParamIDs::input, 3.0f }, { ParamIDs::output, -6.0f }, { ParamIDs::inout, 0.0f }, { ParamIDs::match, 1.0f },
        { ParamIDs::amp, 1.0f }, { ParamIDs::load, 3.0f }, { ParamIDs::version, 2.0f }, { ParamIDs::chanmode, 2.0f },
        };
    }

    // Call this once per processor: the scope tree is built anew and appended, so a second call
    // would leave two scopeUI children. Whatever is set here needs its counterpart in
    // expectCustomised.
    void customise (PluginProcessor& p, const juce::File& loaded)
    {
        for (const auto& [id, value] : customValues())
            setPlain (p, id, value);

        p.setIsolate (true);
        p.apvts.state.setProperty ("uiWidth", 1200, nullptr);

        // Each property holds the length of its own name, so "zoom" is 4 and "meterIn" is 7. The
        // check can then work out the expected number without a second table.
        juce::ValueTree scope ("scopeUI");
        for (const auto* name : { "open", "x", "y", "w", "h", "pin", "zoom", "ghost", "meterIn" })
            scope.setProperty (name, juce::String (name).length(), nullptr);
        p.apvts.state.appendChild (scope, nullptr);

        p.setLoadedPreset (loaded, "Warm");
    }

    // Reads back what customise set, plus the A/B labels and values that the restore itself has to
    // fill in from the loaded name and the restored parameters. The ASSERT inside ends only this
    // helper, so a calling test carries on after it.
    void expectCustomised (const PluginProcessor& p, const juce::File& loaded)
    {
        for (const auto& [id, value] : customValues())
            EXPECT_FLOAT_EQ (plainValue (p, id), value) << id;

        EXPECT_TRUE (p.isolateOn.load());
        EXPECT_EQ ((int) p.apvts.state.getProperty ("uiWidth"), 1200);

        // A missing child comes back as an invalid tree, and stopping here avoids a failure for
        // each of its properties.
        const auto scope = p.apvts.state.getChildWithName ("scopeUI");
        ASSERT_TRUE (scope.isValid());
        for (const auto* name : { "open", "x", "y", "w", "h", "pin", "zoom", "ghost", "meterIn" })
            EXPECT_EQ ((int) scope.getProperty (name), juce::String (name).length()) << name;

        EXPECT_EQ (p.getLoadedPresetName(), "Warm");
        EXPECT_EQ (p.getLoadedPresetPath(), loaded.getFullPathName());
        EXPECT_EQ (p.abCompare.labelA, "Warm");
        EXPECT_EQ (p.abCompare.labelB, "Warm");
        // Slot A must hold the parameter values as they stand after the restore, not those of the
        // moment the processor was made.
        EXPECT_EQ (p.abCompare.allValuesA, p.getAllPlainValues());
    }

    // A binary state block around exactly this XML text, length word and all.
    juce::MemoryBlock rawBinaryState (const juce::String& text)
    {
        // Two little-endian words, the text, then one zero byte, so the block is 9 bytes longer
        // than its text. The length word leaves the closing zero out: an empty text gives length 0
        // in a block of 9 bytes.
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt ((int) text.getNumBytesAsUTF8());
        out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    // Both arguments go in as raw XML, so the caller must escape them. That is also what lets a
    // test supply damaged content.
    juce::String stateText (const juce::String& rootAttributes, const juce::String& children)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <K36 " + rootAttributes + ">" + children + "</K36>";
    }

    // The value is text rather than a number so that entries such as "nan" or "0,5" can be
    // written. Neither argument is escaped.
    juce::String param (const juce::String& id, const juce::String& value)
    {
        return "<PARAM id=\"" + id + "\" value=\"" + value + "\"/>";
    }

    // Gives each test a bank whose preset is Sub/Warm.K36Preset, one folder down, so that stored
    // keys contain a separator.
    class PluginState : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Clearing first as well as in TearDown keeps presets left by an interrupted run out
            // of the test.
            emptyPresetBank();
            loaded = writeBankPreset ("Sub/Warm.K36Preset", makePreset ({ { ParamIDs::bass, 0.25f } }));
        }

        void TearDown() override  { emptyPresetBank(); }

        // Full path of the preset written in SetUp; a saved state refers to the same file by its
        // key inside the bank.
        juce::File loaded;
    };
}

//==============================================================================
TEST_F (PluginState, RoundTripOnAFreshInstanceBringsEverythingBack)
{
    // The block outlives the inner scope but the source processor does not, so everything found
    // later must have come through the saved bytes.
    juce::MemoryBlock state;
    {
        PluginProcessor source;
        customise (source, loaded);
        state = saveState (source);
    }

    PluginProcessor restored;
    // Read before the restore because the check is for a step of exactly one, whatever number a
    // new processor starts at.
    const int generation = restored.stateGeneration.load();
    restoreState (restored, state);

    expectCustomised (restored, loaded);
    EXPECT_EQ (restored.loadedPresetModTimeMs, platform::lastWriteTimeMsOrZero (loaded));
    EXPECT_EQ (restored.stateGeneration.load(), generation + 1);
    EXPECT_FLOAT_EQ (restored.abCompare.slotA.values.at (ParamIDs::bass), 0.25f);
}

TEST_F (PluginState, TheRootCarriesTheTreesPropertiesThenTheFiveAttributes)
{
    PluginProcessor p;
    customise (p, loaded);
    {
        // The modification time is a plain field guarded by stateLock. The braces give the lock
        // back before the save begins.
        const juce::ScopedLock lock (p.stateLock);
        // A fixed time replaces the file's real one, so the attribute text can be compared
        // exactly.
        p.loadedPresetModTimeMs = 1700000000123;
    }

    const auto block = saveState (p);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "K36");

    // Joining the names in document order pins the order as well as the set: a new, missing or
    // moved attribute fails the comparison.
    juce::StringArray names;
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        names.add (xml->getAttributeName (i));

    EXPECT_EQ (names.joinIntoString (","), "isol,uiWidth,k36_loadedname,k36_loadedpath,k36_loadedmtime,k36fmt");
    EXPECT_EQ (xml->getStringAttribute ("isol"), "1");
    EXPECT_EQ (xml->getStringAttribute ("k36_loadedname"), "Warm");
    // The path is stored relative to the bank with a forward slash, although getLoadedPresetPath
    // reports a full path. A session can therefore find its preset where the bank lies elsewhere.
    EXPECT_EQ (xml->getStringAttribute ("k36_loadedpath"), "Sub/Warm.K36Preset");
    EXPECT_EQ (xml->getStringAttribute ("k36_loadedmtime"), "1700000000123");
    EXPECT_EQ (xml->getStringAttribute ("k36fmt"), "1");
    EXPECT_EQ (xml->getNumChildElements(), 13) << "twelve PARAM entries and scopeUI";

    // The name is kept but no key can be formed. An absent attribute also reads as an empty
    // string, so this check accepts either form.
    p.setLoadedPreset (testHome().getChildFile ("Outside.K36Preset"), "Outside");
    const auto outside = saveState (p);
    EXPECT_EQ (juce::AudioProcessor::getXmlFromBinary (outside.getData(), (int) outside.getSize())
                   ->getStringAttribute ("k36_loadedpath"), "") << "a file outside the bank has no key";
}

TEST_F (PluginState, UnusableValuesTakeTheDefaultAndShortIdsLoad)
{
    PluginProcessor p;
    // These start away from their defaults, so a zero afterwards shows that the restore wrote the
    // default and did not merely skip the entry.
    setPlain (p, ParamIDs::bass, 0.7f);
    setPlain (p, ParamIDs::source, 0.7f);
    setPlain (p, ParamIDs::output, 5.0f);

    // Full and short ids are mixed on purpose. The non-finite texts must not stop the entries
    // after them from loading.
    restoreState (p, binaryStateFromXml (stateText ("isol=\"0\"",
                                                    param (ParamIDs::bass, "nan") + param (ParamIDs::source, "inf")
                                                  + param (ParamIDs::output, "-INF") + param ("treble", "0.5")
                                                  + param ("chanmode", "3") + param ("inout", "0")
                                                  + param ("version", "1"))));

    EXPECT_EQ (plainValue (p, ParamIDs::bass), 0.0f);
    EXPECT_EQ (plainValue (p, ParamIDs::source), 0.0f);
    EXPECT_EQ (plainValue (p, ParamIDs::output), 0.0f);
    EXPECT_FLOAT_EQ (plainValue (p, ParamIDs::treble), 0.5f);
    EXPECT_EQ (plainValue (p, ParamIDs::chanmode), 3.0f);
    EXPECT_EQ (plainValue (p, ParamIDs::inout), 0.0f);
    EXPECT_EQ (plainValue (p, ParamIDs::version), 1.0f);

    const auto saved = saveState (p);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    // Covers all the saved PARAM entries, including those that arrived above as "treble",
    // "chanmode", "inout" and "version".
    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        EXPECT_TRUE (child->getStringAttribute ("id").startsWith ("vl_k36_")) << "short ids are stored as full ones";
}

TEST_F (PluginState, AMidiMapInTheStateIsIgnored)
{
    PluginProcessor p;
    // Arming a parameter and then sending a controller binds the two, here controller 20 to bass.
    // This gives the processor a mapping that the restore could wrongly replace or clear.
    ASSERT_TRUE (p.midiMap.armLearn (ParamIDs::bass));
    p.midiMap.handleController (20, 64);
    ASSERT_EQ (p.midiMap.ccForParam (ParamIDs::bass), 20);

    // The block tries to bind controller 7 to treble. The treble value beside it must still load,
    // which proves the block as a whole was accepted.
    restoreState (p, binaryStateFromXml (stateText ("", param (ParamIDs::treble, "0.1")
                                                      + "<k36midimap><map cc=\"7\" param=\"vl_k36_treble_s\"/></k36midimap>")));

    EXPECT_FLOAT_EQ (plainValue (p, ParamIDs::treble), 0.1f);
    EXPECT_EQ (p.midiMap.ccForParam (ParamIDs::bass), 20);
    // -1 is the answer for a parameter without a controller.
    EXPECT_EQ (p.midiMap.ccForParam (ParamIDs::treble), -1);
    // The tag was written in lower case, so the search ignores case. If the element stayed in the
    // tree, the next save would carry it along.
    for (const auto& child : p.apvts.state)
        EXPECT_FALSE (child.getType().toString().equalsIgnoreCase ("K36MIDIMAP"));
}

TEST_F (PluginState, SizeLimitIs65536Bytes)
{
    // 8 bytes of header, the text, a closing zero.
    const auto padded = [] (int totalSize)
    {
        // The frame is measured with an empty pad attribute, and each x adds one byte. With a
        // frame of 100 bytes, a total of 65536 needs 65536 - 9 - 100 = 65427 of them.
        const auto frame = stateText ("pad=\"\"", param (ParamIDs::bass, "0.5"));
        const int padding = totalSize - 9 - (int) frame.getNumBytesAsUTF8();
        return rawBinaryState (frame.replace ("pad=\"\"", "pad=\"" + juce::String::repeatedString ("x", padding) + "\""));
    };

    const auto accepted = padded (65536);
    const auto refused = padded (65537);
    // If the padding sum were off by one, the test would probe the wrong side of the limit, so
    // both sizes are confirmed first.
    ASSERT_EQ (accepted.getSize(), 65536u);
    ASSERT_EQ (refused.getSize(), 65537u);

    PluginProcessor p;
    const int generation = p.stateGeneration.load();
    // The refused block goes first, while bass is still at its default of 0. After the accepted
    // one, bass would be 0.5 already and a wrongly accepted block would not show.
    restoreState (p, refused);
    EXPECT_EQ (plainValue (p, ParamIDs::bass), 0.0f);
    EXPECT_EQ (p.stateGeneration.load(), generation) << "a refused block is no restore";

    restoreState (p, accepted);
    EXPECT_FLOAT_EQ (plainValue (p, ParamIDs::bass), 0.5f);
}

TEST_F (PluginState, RefusedDataChangesNothing)
{
    PluginProcessor p;
    customise (p, loaded);
    const auto good = saveState (p);
    restoreState (p, good);

    // The record and the tree now disagree, as after a preset load: a refused
    // block must not re-read the record from the tree.
    const auto other = writeBankPreset ("Other.K36Preset", makePreset ({ { ParamIDs::bass, 0.1f } }));
    p.setLoadedPreset (other, "Other");
    setPlain (p, ParamIDs::bass, -0.6f);
    // The rescue snapshot, the edited label and isolate are set up as further witnesses, since an
    // accepted restore would be expected to disturb them.
    p.takeRescueSnapshot();
    p.abCompare.labelA = "edited";
    p.setIsolate (false);

    // Well formed and correctly framed, so the root's name is the one thing wrong with it.
    const auto otherRoot = binaryStateFromXml ("<Other><PARAM id=\"vl_k36_bass_s\" value=\"0.9\"/></Other>");
    const juce::String plainText ("<K36><PARAM id=\"vl_k36_bass_s\" value=\"0.9\"/></K36>");
    // Keeps the first 8 of the 9 bytes: a complete header announcing no text, and nothing after
    // it.
    const juce::MemoryBlock zeroLength (rawBinaryState ("").getData(), 8);
    // The length word reads 0x7fffffff while only four characters follow. The literal's own
    // terminator is left out of the size below, which makes 12 bytes.
    const char garbage[] = "VC2!\xff\xff\xff\x7f<K36";

    struct Case { const char* what; const void* data; int size; };
    // "zero bytes" and "negative" pass a pointer to a good state, so the size alone has to cause
    // the refusal.
    const Case cases[] = {
        { "no data",     nullptr,                     0 },
        { "zero bytes",  good.getData(),              0 },
        { "other root",  otherRoot.getData(),         (int) otherRoot.getSize() },
        { "plain text",  plainText.toRawUTF8(),       (int) plainText.getNumBytesAsUTF8() },
        { "length 0",    zeroLength.getData(),        (int) zeroLength.getSize() },
        { "broken XML",  garbage,                     (int) sizeof (garbage) - 1 },
        { "negative",    good.getData(),              -5 },
    };

    // All cases run on one processor, so a change let through by one would also fail the cases
    // after it. The label on each check names the first culprit.
    for (const auto& c : cases)
    {
        const int generation = p.stateGeneration.load();
        const int recomputes = p.recomputeCounter.load();
        // Called directly because a memory block can carry neither a null pointer with a chosen
        // size nor a size of -5.
        p.setStateInformation (c.data, c.size);

        EXPECT_FLOAT_EQ (plainValue (p, ParamIDs::bass), -0.6f) << c.what;
        EXPECT_EQ (p.stateGeneration.load(), generation) << c.what;
        EXPECT_EQ (p.recomputeCounter.load(), recomputes) << c.what;
        EXPECT_TRUE (p.getRescueSnapshot().available) << c.what;
        EXPECT_EQ (p.abCompare.labelA, "edited") << c.what;
        EXPECT_EQ (p.getLoadedPresetName(), "Other") << c.what;
        EXPECT_EQ (p.getLoadedPresetPath(), other.getFullPathName()) << c.what;
        EXPECT_FALSE (p.isolateOn.load()) << c.what;
    }
}

TEST_F (PluginState, AValueThatIsNoNumberTakesTheDefaultAndIsNotWrittenBack)
{
    // Some of these begin with a readable number, such as "0,5" and "0.5 dB". Text left over after
    // the number makes the whole value unusable, so it is not cut down to 0 or 0.5.
    for (const auto* text : { "abc", "0x7f", "", "0,5", "0.5 dB", " ", "--1" })
    {
        PluginProcessor p;
        // In/Out defaults to 1 and starts here at 0. A reader that turned junk into 0 would leave
        // it off, and bass, whose default is 0, could not reveal that.
        setPlain (p, ParamIDs::inout, 0.0f);
        setPlain (p, ParamIDs::bass, 0.7f);
        restoreState (p, binaryStateFromXml (stateText ("", param (ParamIDs::inout, text) + param (ParamIDs::bass, text)
                                                          + param (ParamIDs::treble, " 0.5 ")
                                                          + "<scopeUI zoom=\"" + juce::String (text) + "\"/>")));

        EXPECT_EQ (plainValue (p, ParamIDs::inout), 1.0f) << "\"" << text << "\": In/Out stays at its default, on";
        EXPECT_EQ (plainValue (p, ParamIDs::bass), 0.0f) << text;
        EXPECT_FLOAT_EQ (plainValue (p, ParamIDs::treble), 0.5f) << "white space around a number is no damage";
        // A scopeUI property has no default to fall back on, so the unreadable one is left out of
        // the tree.
        EXPECT_FALSE (p.apvts.state.getChildWithName ("scopeUI").hasProperty ("zoom")) << text;

        const auto saved = saveState (p);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
        ASSERT_NE (xml, nullptr);

        for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        {
            const auto id = child->getStringAttribute ("id");
            if (id == ParamIDs::inout || id == ParamIDs::bass)
            {
                // The "(none)" fallback matters for the empty text: a missing attribute would
                // otherwise read as "" and look like the damaged value written back.
                EXPECT_NE (child->getStringAttribute ("value", "(none)"), juce::String (text)) << "\"" << text << "\" written back";
            }
        }
    }
}

TEST_F (PluginState, ALoadedKeyOutsideTheBankOrGoneGivesNoPathButKeepsTheName)
{
    const auto bank = getPresetBankRoot();
    const auto outsideFolder = testHome().getChildFile ("Outside");
    // Real files are placed where the bad keys lead. A refusal then comes from the key itself and
    // not from a file that happens to be absent.
    ASSERT_TRUE (outsideFolder.getChildFile ("Warm.K36Preset").create());
    ASSERT_TRUE (bank.getParentDirectory().getChildFile ("Escaped.K36Preset").create());
    ASSERT_TRUE (testHome().getChildFile ("Tilde.K36Preset").create());
    // The link sits inside the bank but leads out of it, so a check on the spelling of the path
    // alone would let it through.
    ASSERT_TRUE (outsideFolder.createSymbolicLink (bank.getChildFile ("Link"), true));

    struct Case { juce::String key; bool found; };
    // Only the form the save writes is accepted. "Sub//Warm.K36Preset" and "./Sub/Warm.K36Preset"
    // reach the same file yet count as not found, and "Sub" exists but is a folder.
    // "Sub/../../Escaped.K36Preset" climbs back to the bank and then one level above it.
    const Case cases[] = {
        { "Sub/Warm.K36Preset",                                         true },
        { "Sub/Gone.K36Preset",                                         false },
        { "Sub",                                                        false },
        { "../Escaped.K36Preset",                                       false },
        { "Sub/../../Escaped.K36Preset",                                false },
        { outsideFolder.getChildFile ("Warm.K36Preset").getFullPathName(), false },
        { "~/Tilde.K36Preset",                                          false },
        { "Sub//Warm.K36Preset",                                        false },
        { "./Sub/Warm.K36Preset",                                       false },
        { "Sub\\Warm.K36Preset",                                        false },
        { "Link/Warm.K36Preset",                                        false },
        { "",                                                           false },
    };

    for (const auto& c : cases)
    {
        PluginProcessor p;
        // The ampersand has to be replaced first; the other way round, the "&quot;" just made
        // would become "&amp;quot;". One key is a full path, which may contain such characters.
        const auto key = c.key.replace ("&", "&amp;").replace ("\"", "&quot;");
        restoreState (p, binaryStateFromXml (stateText ("k36_loadedname=\"Warm\" k36_loadedpath=\"" + key
                                                        + "\" k36_loadedmtime=\"12345\"", {})));

        EXPECT_EQ (p.getLoadedPresetPath(), c.found ? loaded.getFullPathName() : juce::String()) << c.key;
        EXPECT_EQ (p.getLoadedPresetName(), "Warm") << c.key;
        // The stored time survives even when the path is dropped, so the three parts of the record
        // are judged separately.
        EXPECT_EQ (p.loadedPresetModTimeMs, 12345) << c.key;
    }

    // Removes the link itself and not the folder behind it, before TearDown clears the bank.
    bank.getChildFile ("Link").deleteFile();
}

TEST_F (PluginState, ALoadedPresetDeletedSinceTheSaveIsDropped)
{
    PluginProcessor p;
    customise (p, loaded);
    const auto state = saveState (p);
    // Deletes the whole Sub folder, so the stored key now has neither a file nor a parent folder.
    ASSERT_TRUE (loaded.getParentDirectory().deleteRecursively());

    PluginProcessor restored;
    restoreState (restored, state);
    EXPECT_TRUE (restored.getLoadedPresetPath().isEmpty());
    EXPECT_EQ (restored.getLoadedPresetName(), "Warm");
}

TEST_F (PluginState, TheRecordIsCleanedOnTheWayIn)
{
    PluginProcessor p;
    // The name carries outer spaces, a control character and a text direction mark (8238 is
    // U+202E). All of them must go, leaving the four letters. A time that is no number becomes 0.
    restoreState (p, binaryStateFromXml (stateText ("k36_loadedname=\"  Wa&#1;rm&#8238;  \" k36_loadedmtime=\"soon\" isol=\"1\"", {})));

    EXPECT_EQ (p.getLoadedPresetName(), "Warm");
    EXPECT_EQ (p.loadedPresetModTimeMs, 0);
    EXPECT_TRUE (p.isolateOn.load());

    // The second block has none of the attributes. They must fall back to the empty record and
    // isolate off, not keep what the first restore left behind.
    restoreState (p, binaryStateFromXml (stateText ("", {})));
    EXPECT_EQ (p.abCompare.labelA, "INIT") << "no loaded name";
    EXPECT_FALSE (p.isolateOn.load());
}

TEST_F (PluginState, ALowerCaseRootIsReadAndKeepsTheTreeType)
{
    PluginProcessor p;
    // Root, entry tag and id are all in their loose form here. The tree must still end up with the
    // upper-case types and the full id, since later lookups and saves depend on them.
    restoreState (p, binaryStateFromXml ("<k36><param id=\"bass\" value=\"0.5\"/></k36>"));
    EXPECT_FLOAT_EQ (plainValue (p, ParamIDs::bass), 0.5f);
    EXPECT_EQ (p.apvts.state.getType().toString(), "K36");
    EXPECT_EQ (p.apvts.state.getChildWithProperty ("id", ParamIDs::bass).getType().toString(), "PARAM");
}

TEST_F (PluginState, ARestoreLeavesEveryParameterExactlyAtItsStoredValue)
{
    // A host may leave a switch at any float; 0.745 reads as on, 0.3 as off.
    struct Case { const juce::String* id; float stored, raw; };
    // In the first case the state holds 1 and the switch stands at 0.745. Both read as on, so a
    // restore that compared only the on/off reading would see no difference and leave 0.745 in
    // place.
    const Case cases[] = {
        { &ParamIDs::inout, 1.0f, 0.745f },
        { &ParamIDs::inout, 0.0f, 0.3f },
        { &ParamIDs::match, 1.0f, 0.745f },
        { &ParamIDs::amp,   1.0f, 0.51f },
        { &ParamIDs::amp,   0.0f, 0.49f },
    };

    for (const auto& c : cases)
    {
        PluginProcessor p;
        auto* param = p.apvts.getParameter (*c.id);
        param->setValueNotifyingHost (c.stored);
        const auto state = saveState (p);

        param->setValueNotifyingHost (c.raw);
        // Confirms that the parameter really keeps the odd float. If it snapped to 0 or 1 by
        // itself, the case would prove nothing.
        ASSERT_EQ (param->getValue(), c.raw);

        restoreState (p, state);
        EXPECT_EQ (param->getValue(), c.stored) << *c.id << " left at " << c.raw;
        EXPECT_EQ (plainValue (p, *c.id), c.stored) << *c.id;
    }
}

TEST_F (PluginState, RestoringTheValuesAlreadyInForceTellsTheHostNothing)
{
    // Counts parameter notifications as a host would receive them; the other callback must be
    // defined but is of no interest here.
    struct ChangeCounter : juce::AudioProcessorListener
    {
        int changes = 0;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    };

    PluginProcessor p;
    customise (p, loaded);
    const auto state = saveState (p);

    ChangeCounter counter;
    // Added only after the customising and saving, so that just the restore is counted.
    p.addListener (&counter);
    restoreState (p, state);
    // The counter is destroyed before the processor, which must not be left holding a pointer to
    // it.
    p.removeListener (&counter);
    EXPECT_EQ (counter.changes, 0);
}

TEST_F (PluginState, RestoringTheSameStateTwiceRecomputesOnce)
{
    PluginProcessor source;
    customise (source, loaded);
    const auto state = saveState (source);

    PluginProcessor p;
    const int recompute = p.recomputeCounter.load();
    const int generation = p.stateGeneration.load();

    restoreState (p, state);
    const int afterFirst = p.recomputeCounter.load();
    // The exact number of recalculations is left open; only the second restore is held to adding
    // none.
    EXPECT_GT (afterFirst, recompute);

    restoreState (p, state);
    EXPECT_EQ (p.recomputeCounter.load(), afterFirst) << "the same values again";
    // The generation still moves for a restore that changes no value: it counts accepted restores,
    // not differences.
    EXPECT_EQ (p.stateGeneration.load(), generation + 2);

    // A state that moves only a trim changes no circuit value.
    auto trimOnly = p.apvts.copyState().createXml();
    // The XML is taken from the processor's current tree and only the output trim is edited, so
    // any further recalculation could come from that trim alone.
    trimOnly->getChildByAttribute ("id", ParamIDs::output)->setAttribute ("value", 2.0);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*trimOnly, block);
    restoreState (p, block);
    EXPECT_FLOAT_EQ (plainValue (p, ParamIDs::output), 2.0f);
    EXPECT_EQ (p.recomputeCounter.load(), afterFirst);
}

//==============================================================================
namespace
{
    // The folder comes from a macro set by the build, so the fixture is read and written in the
    // source tree and not in the test's temporary home.
    juce::File stateFixture()  { return juce::File (K36_PROCESSOR_FIXTURES).getChildFile ("state-v1.k36state"); }
    // Shared by the writer and the reader of the fixture. Changing it makes the committed file out
    // of date.
    constexpr juce::int64 fixtureModTime = 1700000000123;
}

// Writes the committed fixture; run it by hand only when the format is meant to change:
// k36_processor_tests --gtest_also_run_disabled_tests --gtest_filter='*RegenerateStateFixture'
TEST_F (PluginState, DISABLED_RegenerateStateFixture)
{
    PluginProcessor p;
    customise (p, loaded);
    {
        const juce::ScopedLock lock (p.stateLock);
        p.loadedPresetModTimeMs = fixtureModTime;
    }
    const auto state = saveState (p);
    ASSERT_TRUE (stateFixture().replaceWithData (state.getData(), state.getSize()));
}

TEST_F (PluginState, TheCommittedFixtureStillRestores)
{
    juce::MemoryBlock state;
    ASSERT_TRUE (stateFixture().loadFileAsData (state)) << stateFixture().getFullPathName();

    PluginProcessor p;
    restoreState (p, state);
    // This works on any machine because the fixture stores the preset by its key, and SetUp has
    // just written a file at that key.
    expectCustomised (p, loaded);
    // The stored time is expected, not that of the file SetUp wrote a moment ago, so a restore
    // does not refresh it.
    EXPECT_EQ (p.loadedPresetModTimeMs, fixtureModTime);

    // What this build writes back is the same block.
    const auto again = saveState (p);
    // Compares byte for byte, so even a changed attribute order or number format shows up here.
    EXPECT_EQ (again, state);
}

//==============================================================================
namespace
{
    // Size and time together catch both a rewrite of equal length and a file that grew.
    struct FileFacts
    {
        juce::int64 size, modified;
        bool operator== (const FileFacts& o) const { return size == o.size && modified == o.modified; }
    };

    // Folders are listed as well as files, so an empty folder left behind also counts as a change.
    // The full path as key reveals renames.
    std::map<juce::String, FileFacts> filesBelow (const juce::File& folder)
    {
        std::map<juce::String, FileFacts> files;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
            files[entry.getFile().getFullPathName()] = { entry.getFileSize(), entry.getModificationTime().toMilliseconds() };
        return files;
    }

    juce::String randomValueText (juce::Random& random)
    {
        static const char* const special[] = { "nan", "-nan", "inf", "-INF", "1e39", "-1e300", "", "abc", "0x10",
                                               "1e-45", "  7", "3.4028235e38", "--1", "\xc3\xa9" };
        // Half the values come from the list of awkward texts.
        if (random.nextBool())
            return special[random.nextInt ((int) std::size (special))];

        // The exponent runs from -3 to 4, so the numbers stay within 5000 either way: some are
        // usable and many lie outside a parameter's range.
        return juce::String ((random.nextDouble() - 0.5) * std::pow (10.0, random.nextInt (8) - 3));
    }

    juce::String randomText (juce::Random& random, int maxLength)
    {
        juce::String text;
        // The length runs from 0 to maxLength inclusive. Character codes start at 1 because a zero
        // would end the string early.
        for (int i = random.nextInt (maxLength + 1); --i >= 0;)
            text += (juce::juce_wchar) (random.nextBool() ? 32 + random.nextInt (95) : 1 + random.nextInt (0x2fff));
        return text;
    }

    // Parsed, changed in one way or another, written again: damage a host or
    // a hand-edited session could hand back that still parses.
    juce::MemoryBlock mutateXml (const juce::MemoryBlock& base, juce::Random& random)
    {
        // The base must be a block that parses, since the result is used without a null check; the
        // caller passes one fresh from saveState.
        auto xml = juce::AudioProcessor::getXmlFromBinary (base.getData(), (int) base.getSize());
        const juce::StringArray ids { "bass", "vl_k36_bass_s", "vl_k36_version_s", "chanmode", "vl_k36_load_s",
                                      "vl_k36_inout_b", "amp", "", "K36MIDIMAP", "../x" };
        const juce::StringArray rootKeys { "isol", "uiWidth", "k36_loadedname", "k36_loadedpath", "k36_loadedmtime", "k36fmt" };

        for (int edits = 1 + random.nextInt (6); --edits >= 0;)
        {
            // The random range must be at least 1, hence the jmax. Once earlier edits have removed
            // every child, index 0 gives null, which the cases below test for.
            auto* child = xml->getChildElement (random.nextInt (juce::jmax (1, xml->getNumChildElements())));

            switch (random.nextInt (6))
            {
                case 0:  if (child != nullptr) child->setAttribute ("value", randomValueText (random)); break;
                case 1:  if (child != nullptr) child->setAttribute ("id", ids[random.nextInt (ids.size())]); break;
                case 2:  if (child != nullptr) xml->removeChildElement (child, true); break;
                // May add a second entry for an id that is already there, so duplicates are part
                // of the mix.
                case 3:  xml->createNewChildElement (random.nextBool() ? "PARAM" : "K36MIDIMAP")
                             ->setAttribute ("id", ids[random.nextInt (ids.size())]);
                         break;
                case 4:  xml->setAttribute (rootKeys[random.nextInt (rootKeys.size())],
                                            random.nextBool() ? randomText (random, 40) : randomValueText (random));
                         break;
                // "param" is a spelling the restore accepts, while "scopeUI" turns a parameter
                // entry into something else and makes that parameter go missing.
                default: if (child != nullptr) child->setTagName (random.nextBool() ? "param" : "scopeUI"); break;
            }
        }

        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
        return block;
    }

    // Bytes changed, cut, repeated or made up.
    juce::MemoryBlock mutateBytes (const juce::MemoryBlock& base, juce::Random& random)
    {
        juce::MemoryBlock block (base);
        auto* bytes = static_cast<juce::uint8*> (block.getData());

        switch (random.nextInt (7))
        {
            case 5:   // a piece the framework's parser mishandles, the length word to match
            case 6:
                // The splice may move the block's memory, so the data pointer is fetched again
                // below and the one taken above is not reused. The length word becomes the size
                // less 9, for the header and closing zero, so that it agrees with the block.
                spliceHostileXml (block, random, 8);
                if (block.getSize() >= 9)
                    *reinterpret_cast<juce::uint32*> (static_cast<juce::uint8*> (block.getData()) + 4)
                        = juce::ByteOrder::swapIfBigEndian ((juce::uint32) (block.getSize() - 9));
                break;
            case 0:
                for (int flips = 1 + random.nextInt (8); --flips >= 0;)
                    bytes[random.nextInt ((int) block.getSize())] = (juce::uint8) random.nextInt (256);
                break;
            case 1:
                // Cuts to anything from nothing to one byte short, so the header itself may be
                // incomplete.
                block.setSize ((size_t) random.nextInt ((int) block.getSize()));
                break;
            case 2:
                // The new length may be negative or far larger than the block.
                if (block.getSize() >= 8)
                    *reinterpret_cast<juce::uint32*> (bytes + 4) = juce::ByteOrder::swapIfBigEndian ((juce::uint32) random.nextInt());
                break;
            case 3:
            {
                // The repeated piece is read from the base because inserting can move the memory
                // of the block being changed.
                const auto from = (size_t) random.nextInt ((int) base.getSize());
                block.insert (static_cast<const juce::uint8*> (base.getData()) + from, base.getSize() - from,
                              (size_t) random.nextInt ((int) block.getSize()));
                break;
            }
            default:
                block.setSize ((size_t) random.nextInt (600));
                for (size_t i = 0; i < block.getSize(); ++i)
                    static_cast<juce::uint8*> (block.getData())[i] = (juce::uint8) random.nextInt (256);
                // Half of the made-up blocks start with the same word rawBinaryState writes, so
                // that some of them look like a state at first glance.
                if (block.getSize() >= 4 && random.nextBool())
                    *static_cast<juce::uint32*> (block.getData()) = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x21324356);
                break;
        }

        return block;
    }

    // Checks the 0 to 1 form of each parameter. The case number is enough to find the block again,
    // because the random seed is fixed.
    void expectParametersUsable (const PluginProcessor& p, int caseNumber)
    {
        for (auto* param : p.getParameters())
        {
            const float v = param->getValue();
            ASSERT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f) << "case " << caseNumber << " " << param->getName (40) << " " << v
                << " " << p.apvts.state.toXmlString();
        }
    }
}

TEST_F (PluginState, RandomAndDamagedBlocksNeverBreakTheProcessor)
{
    ProcessorRig rig;
    customise (*rig, loaded);
    const auto base = saveState (*rig);
    const auto midiBefore = rig->midiMap.getMappings().size();
    // Taken after the set-up and the base save, so that only what the damaged blocks cause is
    // compared.
    const auto filesBefore = filesBelow (testHome());

    juce::Random random (0x36d1);
    const auto audio = makeSine (2, rig.blockSize, rig.rate);

    // One processor takes all the blocks, so harm that builds up over several restores can surface
    // too.
    for (int i = 0; i < 4000; ++i)
    {
        // A third of the blocks are damaged as bytes. The rest still parse and so reach the code
        // that reads the entries.
        const auto block = random.nextInt (3) == 0 ? mutateBytes (base, random) : mutateXml (base, random);
        rig->setStateInformation (block.getData(), (int) block.getSize());
        expectParametersUsable (*rig, i);

        // Audio runs for 16 of the 4000 blocks, which keeps the test quick while still rendering
        // with damaged states in force.
        if (i % 250 == 0)
        {
            ASSERT_TRUE (allFinite (rig.run (audio))) << "case " << i;
        }
    }

    // Still a working processor: a good state restores, audio runs, nothing on disk moved.
    restoreState (*rig, base);
    // The good state must replace everything the random blocks left behind, including extra or
    // missing tree children.
    expectCustomised (*rig, loaded);
    EXPECT_TRUE (allFinite (rig.run (audio)));
    EXPECT_EQ (rig->midiMap.getMappings().size(), midiBefore);
    EXPECT_TRUE (filesBelow (testHome()) == filesBefore);
}

TEST_F (PluginState, DeeplyNestedElementsAreRefusedWithoutExhaustingTheStack)
{
    // Bass is written ahead of the nesting, so a reader that kept what it had parsed before giving
    // up would show 0.5. One closing tag fits either opening tag.
    const auto nested = [] (int levels, bool closed, const char* tag = "<a x=\"&lt;b&gt;\">")
    {
        juce::String inner;
        for (int i = 0; i < levels; ++i)
            inner << tag;
        if (closed)
            for (int i = 0; i < levels; ++i)
                inner << "</a>";
        return stateText ({}, param (ParamIDs::bass, "0.5") + inner);
    };

    struct Case { const char* what; juce::String text; bool accepted; };
    // The bare tags come to 21000 x 3 = 63000 bytes and the longer ones to 3500 x 17 = 59500. The
    // closed 100 levels are well formed, so their depth alone has to cause the refusal.
    const Case cases[] = {
        { "bare tags, as deep as 64 KiB allows", nested (21000, false, "<a>"), false },
        { "unclosed, with attributes",          nested (3500, false), false },
        { "closed, 100 levels",                 nested (100, true),   false },
        { "closed, 10 levels",                  nested (10, true),    true },
    };

    for (const auto& c : cases)
    {
        const auto block = rawBinaryState (c.text);
        // Rules out the size limit as the reason for a refusal.
        ASSERT_LE (block.getSize(), 65536u) << c.what;

        PluginProcessor p;
        // Neither the default 0 nor the 0.5 in the block, so an untouched value can be told from
        // both.
        setPlain (p, ParamIDs::bass, 0.2f);
        restoreState (p, block);
        EXPECT_FLOAT_EQ (plainValue (p, ParamIDs::bass), c.accepted ? 0.5f : 0.2f) << c.what;
    }
}

// The framework's number reader overflows on an exponent of many digits, and
// its writer converts a NaN to int: neither may see such a number.
TEST_F (PluginState, HugeExponentsAreReadAsTheUnusableNumbersTheyAre)
{
    // The expected bass also tells how the text is judged: 0 marks an unusable number, anything
    // else a readable one.
    struct Case { const char* value; float bass; };
    // 4294967297 is one more than 2 to the power 32, so an exponent that wrapped at 32 bits would
    // come out as 1 and look harmless. "5e-1" shows that ordinary exponents still work.
    const Case cases[] = { { "1e3962124633", 0.0f }, { "1e4294967297", 0.0f }, { "-1e4294967297", 0.0f },
                           { "5e-1", 0.5f }, { "0.25", 0.25f } };

    for (const auto& c : cases)
    {
        PluginProcessor p;
        setPlain (p, ParamIDs::bass, 0.7f);
        restoreState (p, binaryStateFromXml (stateText ("", param (ParamIDs::bass, c.value) + param (ParamIDs::treble, "0.5")
                                                          + "<scopeUI zoom=\"" + juce::String (c.value) + "\" x=\"3\"/>")));

        EXPECT_FLOAT_EQ (plainValue (p, ParamIDs::bass), c.bass) << c.value;
        EXPECT_FLOAT_EQ (plainValue (p, ParamIDs::treble), 0.5f) << c.value;

        const auto scope = p.apvts.state.getChildWithName ("scopeUI");
        EXPECT_EQ (scope.hasProperty ("zoom"), c.bass != 0.0f) << c.value;
        // -1 stands for a property that is absent. The comparison can be exact because 0.5 and
        // 0.25 have exact binary forms.
        EXPECT_EQ ((double) scope.getProperty ("zoom", -1.0), c.bass != 0.0f ? (double) c.bass : -1.0) << c.value;
        // Only the unusable property is dropped; its neighbour in the same element stays.
        EXPECT_EQ ((int) scope.getProperty ("x"), 3) << c.value;
    }
}

TEST_F (PluginState, ANonFiniteParameterIsSavedAsItsDefault)
{
    PluginProcessor p;
    setPlain (p, ParamIDs::treble, 0.5f);
    // The NaN goes straight into the parameter, as a host could send it, so the save has to deal
    // with a bad live value rather than bad text.
    p.apvts.getParameter (ParamIDs::bass)->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());

    const auto block = saveState (p);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);

    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
    {
        const auto value = child->getStringAttribute ("value");
        EXPECT_FALSE (value.containsIgnoreCase ("nan") || value.containsIgnoreCase ("inf")) << child->getStringAttribute ("id");

        if (child->getStringAttribute ("id") == ParamIDs::bass)
        {
            // The default is written out as a number, not left out, so a reader of the block finds
            // a complete entry.
            EXPECT_EQ (value, "0.0");
        }
    }

    PluginProcessor restored;
    restoreState (restored, block);
    // Closes the loop: the saved block gives the default for bass, and treble beside it is not
    // affected.
    EXPECT_EQ (plainValue (restored, ParamIDs::bass), 0.0f);
    EXPECT_FLOAT_EQ (plainValue (restored, ParamIDs::treble), 0.5f);
}
