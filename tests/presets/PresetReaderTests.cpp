/*
 * Pins down how readPresetFile turns a framed XML file into a PresetData record, and when it
 * refuses. The tests write small documents or damaged frames to disk and compare the record that
 * comes back. Two rules run through them: a bad entry is skipped or read as zero while the file is
 * still accepted, and a bad frame or root refuses the whole file. readRoleFromPresetXml and
 * setPresetExtra are also called directly on parsed XML, without a file.
 */
#include "tests/presets/BankFixture.h"

#include "presets/PresetDocument.h"
#include "presets/PresetFile.h"
#include "core/ParamIDs.h"

#include <limits>

using PresetReader = k36test::BankFixture;

namespace
{
    // A record that a refused read must leave untouched.
    PresetData sentinel()
    {
        auto preset = k36test::makePreset ({ { "sentinel", 42.0f } });
        preset.name = "untouched";
        return preset;
    }

    // Pastes both arguments in unescaped. rootAttributes follows the tag name directly, so it has
    // to bring its own leading space.
    juce::String document (const juce::String& children, const juce::String& rootAttributes = {})
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <K36" + rootAttributes + ">" + children + "</K36>";
    }
}

TEST_F (PresetReader, TakesTheNameFromTheFileNotFromTheStoredEntry)
{
    // Just the last extension is cut off, so the name keeps its .v2.
    const auto file = bankFile ("Renamed.v2.K36Preset");
    k36test::writeFrame (file, document ("<EXTRA id=\"k36_presetname\" value=\"Old\"/>"));

    PresetData read;
    ASSERT_TRUE (readPresetFile (file, read));
    EXPECT_EQ (read.name, "Renamed.v2");
    EXPECT_TRUE (read.values.empty());
    EXPECT_FALSE (read.hasRole);
}

// How PARAM entries are taken: short names, odd numbers, repeats.
TEST_F (PresetReader, ParamEntriesLenientTable)
{
    struct Case { const char* entry; const char* key; float value; };   // key nullptr: nothing stored
    // Numbers are read from the front of the text: "  2.5dB" gives 2.5, and text without a number
    // gives 0. Results that are not finite as a float are dropped instead of stored as 0: 1e39
    // fits a double but exceeds the float maximum of about 3.4e38. Ids without a short name are
    // kept as they stand.
    const Case cases[] = {
        { "<PARAM id=\"bass\" value=\"1.5\"/>",               "vl_k36_bass_s",   1.5f },
        { "<PARAM id=\"chanmode\" value=\"2\"/>",             "vl_k36_chanmode_s", 2.0f },
        { "<PARAM id=\"match\" value=\"1\"/>",                "vl_k36_match_b",  1.0f },
        { "<PARAM id=\"amp\" value=\"1\"/>",                  "amp",             1.0f },   // no short name
        { "<PARAM id=\"Bass\" value=\"1\"/>",                 "Bass",            1.0f },   // short names are exact
        { "<PARAM id=\"vl_k36_treble_s\" value=\"-3\"/>",     "vl_k36_treble_s", -3.0f },
        { "<param id=\"treble\" value=\"4\"/>",               "vl_k36_treble_s", 4.0f },   // tag in any case
        { "<PARAM id=\"bass\"/>",                             "vl_k36_bass_s",   0.0f },   // no value reads 0
        { "<PARAM id=\"bass\" value=\"warm\"/>",              "vl_k36_bass_s",   0.0f },
        { "<PARAM id=\"bass\" value=\"  2.5dB\"/>",           "vl_k36_bass_s",   2.5f },
        { "<PARAM id=\"bass\" value=\"+1e1\"/>",              "vl_k36_bass_s",   10.0f },
        { "<PARAM id=\"bass\" value=\"0x10\"/>",              "vl_k36_bass_s",   0.0f },   // decimal only
        { "<PARAM id=\"bass\" value=\"1,5\"/>",               "vl_k36_bass_s",   1.0f },   // no locale comma
        { "<PARAM id=\"bass\" value=\"nan\"/>",               nullptr, 0 },
        { "<PARAM id=\"bass\" value=\"NaN\"/>",               nullptr, 0 },
        { "<PARAM id=\"bass\" value=\"inf\"/>",               nullptr, 0 },
        { "<PARAM id=\"bass\" value=\"-Infinity\"/>",         nullptr, 0 },
        { "<PARAM id=\"bass\" value=\"1e999\"/>",             nullptr, 0 },
        { "<PARAM id=\"bass\" value=\"1e39\"/>",              nullptr, 0 },   // beyond float range
        { "<PARAM id=\"\" value=\"1\"/>",                     nullptr, 0 },
        { "<PARAM value=\"1\"/>",                             nullptr, 0 },
        { "<VALUE id=\"bass\" value=\"1\"/>",                 nullptr, 0 },
    };

    const auto file = bankFile ("Table.K36Preset");

    for (const auto& c : cases)
    {
        k36test::writeFrame (file, document (c.entry));
        PresetData read;
        ASSERT_TRUE (readPresetFile (file, read)) << c.entry;

        if (c.key == nullptr)
        {
            EXPECT_TRUE (read.values.empty()) << c.entry;
        }
        else
        {
            // ASSERT, not EXPECT: begin() of an empty map must not be dereferenced below.
            ASSERT_EQ (read.values.size(), 1u) << c.entry;
            EXPECT_EQ (read.values.begin()->first, c.key) << c.entry;
            EXPECT_FLOAT_EQ (read.values.begin()->second, c.value) << c.entry;
        }
    }
}

// The short name and the full id lead to one key, so the second PARAM overwrites the first and a
// single value of 2 remains. EXTRA tags match in any case but their ids exactly, so the last
// matching note is "second". The tag list is split at commas, trimmed and cleared of empty pieces,
// yet repeats stay: " a,, b ,  ,a" gives a, b, a.
TEST_F (PresetReader, LaterEntriesWinAndUnknownEntriesAreIgnored)
{
    const auto file = bankFile ("Repeats.K36Preset");
    k36test::writeFrame (file, document ("<PARAM id=\"bass\" value=\"1\"/>"
                                         "<PARAM id=\"vl_k36_bass_s\" value=\"2\"/>"
                                         "<EXTRA id=\"k36_presetnote\" value=\"first\"/>"
                                         "<extra id=\"k36_presetnote\" value=\"second\"/>"
                                         "<EXTRA id=\"K36_PRESETNOTE\" value=\"other case\"/>"
                                         "<EXTRA id=\"k36_presettags\" value=\" a,, b ,  ,a\"/>"
                                         "<EXTRA id=\"k36_presetisol\" value=\" 2\"/>"
                                         "<EXTRA id=\"uiWidth\" value=\"1200\"/>"
                                         "<Window w=\"3\"/>",
                                         " fmt=\"  12abc\""));
    PresetData read;
    ASSERT_TRUE (readPresetFile (file, read));
    EXPECT_EQ (read.values.size(), 1u);
    EXPECT_FLOAT_EQ (read.values[ParamIDs::bass], 2.0f);
    EXPECT_EQ (read.note, "second");
    EXPECT_EQ (read.tags, juce::StringArray ({ "a", "b", "a" }));
    EXPECT_TRUE (read.isolate);
    EXPECT_EQ (read.formatVersion, 12);
}

TEST_F (PresetReader, FormatVersionAndIsolateReadLikeTheCLibrary)
{
    // Both numbers are read as atoi does: a leading sign and digits, or 0 when there are none. A
    // missing fmt counts as version 1, whereas an unreadable one gives 0. Isolate is on for
    // nonzero numbers, -1 included.
    struct Case { const char* rootAttributes; const char* isolate; int version; bool isolateOn; };
    const Case cases[] = {
        { "",                "1",   1,  true },
        { " fmt=\"x\"",      "0",   0,  false },
        { " fmt=\"-3\"",     "x",   -3, false },
        { " fmt=\"2\"",      "-1",  2,  true },
        { " FMT=\"5\"",      "",    1,  false },   // attribute names are exact
    };

    const auto file = bankFile ("Version.K36Preset");

    for (const auto& c : cases)
    {
        k36test::writeFrame (file, document ("<EXTRA id=\"k36_presetisol\" value=\"" + juce::String (c.isolate) + "\"/>",
                                             c.rootAttributes));
        PresetData read;
        ASSERT_TRUE (readPresetFile (file, read)) << c.rootAttributes;
        EXPECT_EQ (read.formatVersion, c.version) << c.rootAttributes;
        EXPECT_EQ (read.isolate, c.isolateOn) << c.isolate;
    }
}

// The role comes from the first Channel Mode entry, rounded half up, 1..4.
TEST_F (PresetReader, RoleAtItsBoundaries)
{
    // Half up means the floor of value + 0.5: 0.49 gives 0 and no role, 0.5 gives 1, 4.4 gives 4,
    // and 4.5 gives 5, which is out of range. 1e30 is finite but too large for an int, and
    // converting it before a range check would be undefined behaviour.
    struct Case { const char* value; bool hasRole; int role; };
    const Case cases[] = {
        { "0",    false, 0 }, { "0.49", false, 0 }, { "0.5", true, 1 }, { "1", true, 1 },
        { "2.49", true, 2 },  { "3",    true, 3 },  { "4.4", true, 4 }, { "4.5", false, 0 },
        { "5",    false, 0 }, { "-0.4", false, 0 }, { "-1", false, 0 }, { "1e30", false, 0 },
        { "nan",  false, 0 }, { "inf",  false, 0 }, { "side", false, 0 },
    };

    const auto file = bankFile ("Role.K36Preset");

    for (const auto& c : cases)
    {
        k36test::writeFrame (file, document ("<PARAM id=\"chanmode\" value=\"" + juce::String (c.value) + "\"/>"));
        PresetData read;
        ASSERT_TRUE (readPresetFile (file, read)) << c.value;
        EXPECT_EQ (read.hasRole, c.hasRole) << c.value;
        EXPECT_EQ (read.role, c.role) << c.value;
    }

    // Only the first entry counts for the role; the last one for the value.
    k36test::writeFrame (file, document ("<PARAM id=\"bass\" value=\"1\"/>"
                                         "<PARAM id=\"vl_k36_chanmode_s\" value=\"2\"/>"
                                         "<PARAM id=\"chanmode\" value=\"3\"/>"));
    PresetData read;
    ASSERT_TRUE (readPresetFile (file, read));
    // Once the entry repeats, the role can't be worked out from the stored value: role 2 stands
    // beside a stored 3.
    EXPECT_EQ (read.role, 2);
    EXPECT_FLOAT_EQ (read.values[ParamIDs::chanmode], 3.0f);

    // A Channel Mode entry without a value is STEREO: no role.
    const auto doc = juce::parseXML ("<K36><PARAM id=\"chanmode\"/></K36>");
    // Starts outside 0..4, so the 0 expected afterwards shows that the function writes its out
    // parameter even when it returns false.
    int role = 9;
    EXPECT_FALSE (readRoleFromPresetXml (*doc, role));
    EXPECT_EQ (role, 0);
}

TEST_F (PresetReader, AcceptsOnlyARootNamedK36InAnyCase)
{
    struct Case { const char* text; bool accepted; };
    const Case cases[] = {
        { "<K36/>", true }, { "<k36/>", true }, { "<K36 fmt=\"1\"></K36>", true },
        { "<K37/>", false }, { "<K36X/>", false }, { "<Preset/>", false },
    };

    const auto file = bankFile ("Root.K36Preset");

    for (const auto& c : cases)
    {
        k36test::writeFrame (file, c.text);
        // A refusal keeps the name "untouched", a success sets it from the file name, so the name
        // alone tells the outcomes apart.
        auto read = sentinel();
        EXPECT_EQ (readPresetFile (file, read), c.accepted) << c.text;
        EXPECT_EQ (read.name == "untouched", ! c.accepted) << c.text;
    }
}

// Damaged or foreign files are refused and the record stays as it was.
TEST_F (PresetReader, RefusesBrokenFramesAndLeavesTheRecord)
{
    const auto xml = document ("<PARAM id=\"bass\" value=\"1\"/>");
    const auto whole = k36test::makeFrame (xml);

    // Replaces bytes 4 to 7 of a copy, low byte first: 100000 is 0x186A0, stored as A0 86 01 00.
    // The text stays the same.
    auto withLength = [&] (juce::uint32 length) {
        auto bytes = whole;
        auto* word = static_cast<unsigned char*> (bytes.getData()) + 4;
        for (int i = 0; i < 4; ++i)
            word[i] = (unsigned char) (length >> (8 * i));
        return bytes;
    };

    auto firstBytes = [&] (size_t count) { return juce::MemoryBlock (whole.getData(), count); };

    juce::MemoryBlock wrongMagic (whole);
    static_cast<char*> (wrongMagic.getData())[3] = '?';

    juce::MemoryBlock huge;
    {
        // The padding sits in a well-formed XML comment inside a regular frame, so size is the
        // reason left to refuse it.
        const auto padded = document ("<!--" + juce::String::repeatedString ("x", (int) maxPresetFileBytes) + "-->");
        huge = k36test::makeFrame (padded);
    }

    // A multi-byte sequence cut short by a zero byte: refused before the
    // framework's parser can step over the zero and past the text.
    juce::MemoryBlock brokenUtf8;
    {
        // Has to be an array: sizeof then counts past the zero in the middle, where a string
        // function would stop. 0xE7 announces a three-byte sequence that the zero breaks off. The
        // length word takes sizeof - 1 and the write takes sizeof, so the implicit terminator
        // closes the frame.
        const char text[] = "<K36><PARAM id=\"bass\" value=\"1\"/><PARAM \xe7\0 id=\"x\"/></K36>";
        // The stream may keep spare room in the block until it is destroyed, so its scope has to
        // end before brokenUtf8 is copied into the table.
        juce::MemoryOutputStream out (brokenUtf8, false);
        out.write ("VC2!", 4);
        out.writeInt ((int) sizeof (text) - 1);
        out.write (text, sizeof (text));
    }

    struct Case { const char* what; juce::MemoryBlock bytes; bool accepted; };
    // A length that reaches past the end is held to the bytes that are there, and the final zero
    // may be absent. Cutting 12 bytes removes the terminator, the closing root tag and the tail of
    // the PARAM entry, so the XML no longer parses.
    const Case cases[] = {
        { "whole",                        whole,                                           true  },
        { "no terminator",                k36test::makeFrame (xml, false),                 true  },
        { "length word beyond the file",  withLength (100000),                             true  },
        { "length word 0",                withLength (0),                                  false },
        { "cut in the document",          firstBytes (whole.getSize() - 12),               false },
        { "header only",                  firstBytes (8),                                  false },
        { "magic only",                   firstBytes (4),                                  false },
        { "zero bytes",                   juce::MemoryBlock(),                             false },
        { "wrong magic",                  wrongMagic,                                      false },
        { "plain XML",                    juce::MemoryBlock (xml.toRawUTF8(), xml.getNumBytesAsUTF8()), false },
        { "above the size limit",         huge,                                            false },
        { "broken UTF-8",                 brokenUtf8,                                      false },
    };

    const auto file = bankFile ("Frame.K36Preset");

    for (const auto& c : cases)
    {
        // create() leaves an existing file's content alone, so without the deletion the "zero
        // bytes" row would read the frame of the row before.
        file.deleteFile();
        if (c.bytes.getSize() > 0)
            k36test::writeBytes (file, c.bytes);
        else
            ASSERT_TRUE (file.create().wasOk());

        auto read = sentinel();
        EXPECT_EQ (readPresetFile (file, read), c.accepted) << c.what;

        if (c.accepted)
            EXPECT_FLOAT_EQ (read.values[ParamIDs::bass], 1.0f) << c.what;
        else
            EXPECT_EQ (read.values, sentinel().values) << c.what;
    }
}

TEST_F (PresetReader, RefusesPathsThatAreNoFile)
{
    const auto folderNamedLikeAPreset = bankFile ("Folder.K36Preset");
    ASSERT_TRUE (folderNamedLikeAPreset.createDirectory());

    for (const auto& path : { juce::File(), bankFile ("Missing.K36Preset"), folderNamedLikeAPreset })
    {
        auto read = sentinel();
        EXPECT_FALSE (readPresetFile (path, read)) << path.getFullPathName();
        EXPECT_EQ (read.name, "untouched");
    }
}

// The reader takes the last of repeated entries, so setting the first without removing the later
// ones would leave an old value in force. Tags match in any case but ids exactly, which is why the
// PARAM with id a and the EXTRA with id A stay.
TEST (PresetExtras, SetsTheFirstEntryRemovesRepeatsOrAppends)
{
    auto root = juce::parseXML ("<K36><EXTRA id=\"a\" value=\"1\"/><PARAM id=\"a\" value=\"p\"/>"
                                "<extra id=\"a\"/><EXTRA id=\"A\" value=\"other\"/><EXTRA value=\"v\" id=\"b\"/></K36>");
    ASSERT_NE (root, nullptr);

    setPresetExtra (*root, "a", "new");
    setPresetExtra (*root, "c", "added");

    // Comparing the text also fixes positions and attribute order: a is changed in place, b keeps
    // its value before its id, and c goes to the end.
    EXPECT_EQ (root->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<K36><EXTRA id=\"a\" value=\"new\"/><PARAM id=\"a\" value=\"p\"/>"
               "<EXTRA id=\"A\" value=\"other\"/><EXTRA value=\"v\" id=\"b\"/><EXTRA id=\"c\" value=\"added\"/></K36>");
}
