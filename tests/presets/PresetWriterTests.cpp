/*
 * Checks what writePresetFile and rewritePresetNoteAndTags put on disk and which targets they
 * refuse. The tests save the record from makeWarm or a smaller one, then look at the raw bytes, at
 * the text inside the frame, or at what readPresetFile makes of them. Several also search for
 * leftover temporary files, which must be gone whether a save succeeded or failed.
 * checkPresetWriteTarget supplies the message for a refusal, and the writer is tried on the same
 * targets because it has to refuse on its own.
 */
#include "tests/presets/BankFixture.h"

#include "presets/DefaultPreset.h"
#include "presets/PresetFile.h"
#include "core/ParamIDs.h"

#include <limits>

using PresetWriter = k36test::BankFixture;

namespace
{
    // The parameters stand out of id order, and 0.1, 1234567 and 0.000001 cover values that print
    // with long decimals or an exponent.
    PresetData makeWarm()
    {
        auto preset = k36test::makePreset ({ { ParamIDs::treble, -1.5f },
                                             { ParamIDs::bass, 2.0f },
                                             { ParamIDs::load, 0.1f },
                                             { ParamIDs::chanmode, 1.0f },
                                             { ParamIDs::source, 1234567.0f },
                                             { ParamIDs::output, 0.0f },
                                             { ParamIDs::input, 0.000001f } });
        preset.name = "Warm";
        preset.note = "Saved in MID mode. Bass & \"air\" <b>";
        // Blanks to trim, an empty tag to drop and a comma inside a tag. Tags are stored as one
        // comma-separated text, so "Bass, Low" comes back as two.
        preset.tags = { " dark ", "", "Bass, Low" };
        preset.isolate = true;
        preset.formatVersion = 7;   // never written
        return preset;
    }
}

// The exact bytes other instances and older versions read.
TEST_F (PresetWriter, WritesTheFrameParamsInIdOrderAndTheExtraEntries)
{
    const auto file = bankFile ("Warm.K36Preset");
    ASSERT_TRUE (writePresetFile (file, makeWarm()));

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    // Needed before size - 9, which is unsigned and would wrap for a shorter file.
    ASSERT_GT (bytes.getSize(), 9u);

    const auto* data = static_cast<const unsigned char*> (bytes.getData());
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) data, 4), "VC2!");
    // The length covers the text alone: the size without 4 bytes of magic, 4 of length and the
    // closing zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (data + 4), (juce::uint32) (bytes.getSize() - 9));
    EXPECT_EQ (data[bytes.getSize() - 1], 0);

    // Values are widened to double before they are printed, so 0.1f appears as 0.1000000014901161.
    // A zero is written like other values, and fmt is 1 although the record said 7. A change in
    // the framework's number format would break this comparison too.
    EXPECT_EQ (k36test::frameText (file),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <K36 fmt=\"1\">"
               "<PARAM id=\"vl_k36_bass_s\" value=\"2.0\"/>"
               "<PARAM id=\"vl_k36_chanmode_s\" value=\"1.0\"/>"
               "<PARAM id=\"vl_k36_input_s\" value=\"9.999999974752427e-7\"/>"
               "<PARAM id=\"vl_k36_load_s\" value=\"0.1000000014901161\"/>"
               "<PARAM id=\"vl_k36_output_s\" value=\"0.0\"/>"
               "<PARAM id=\"vl_k36_source_s\" value=\"1.234567e6\"/>"
               "<PARAM id=\"vl_k36_treble_s\" value=\"-1.5\"/>"
               "<EXTRA id=\"k36_presetname\" value=\"Warm\"/>"
               "<EXTRA id=\"k36_presetnote\" value=\"Saved in MID mode. Bass &amp; &quot;air&quot; &lt;b&gt;\"/>"
               "<EXTRA id=\"k36_presettags\" value=\"dark, Bass, Low\"/>"
               "<EXTRA id=\"k36_presetisol\" value=\"1\"/>"
               "</K36>");
}

TEST_F (PresetWriter, ReadsBackWhatItWrote)
{
    const auto file = bankFile ("Sub/Warm.K36Preset");   // the folder is made on the way
    const auto written = makeWarm();
    ASSERT_TRUE (writePresetFile (file, written));

    PresetData read;
    ASSERT_TRUE (readPresetFile (file, read));
    EXPECT_EQ (read.name, "Warm");
    EXPECT_EQ (read.note, written.note);
    EXPECT_EQ (read.tags, juce::StringArray ({ "dark", "Bass", "Low" }));
    EXPECT_EQ (read.formatVersion, 1);
    EXPECT_TRUE (read.hasRole);
    EXPECT_EQ (read.role, 1);
    EXPECT_TRUE (read.isolate);
    EXPECT_EQ (read.values, written.values);   // floats survive the double text exactly
    EXPECT_TRUE (k36test::leftoverTemporaries (folder).isEmpty());
}

// A parameter a host left at NaN or infinity is not stored: the reader
// would drop it, and the framework's number writer must never see one.
TEST_F (PresetWriter, LeavesOutValuesThatAreNoFiniteNumbers)
{
    const auto file = bankFile ("Odd.K36Preset");
    auto preset = k36test::makePreset ({ { ParamIDs::bass, std::numeric_limits<float>::quiet_NaN() },
                                         { ParamIDs::treble, std::numeric_limits<float>::infinity() },
                                         { ParamIDs::load, 2.0f } });
    // Values that can't be stored don't fail the save; the remaining ones are still written.
    ASSERT_TRUE (writePresetFile (file, preset));

    // The search covers the whole text, so an id, name or note containing inf or nan would trip it
    // without a bad number.
    const auto text = k36test::frameText (file);
    EXPECT_FALSE (text.containsIgnoreCase ("nan") || text.containsIgnoreCase ("inf")) << text;

    PresetData read;
    ASSERT_TRUE (readPresetFile (file, read));
    EXPECT_EQ (read.values, (std::map<juce::String, float> { { ParamIDs::load, 2.0f } }));
}

TEST_F (PresetWriter, ReplacesAnExistingPresetWhole)
{
    const auto file = bankFile ("Warm.K36Preset");
    ASSERT_TRUE (writePresetFile (file, makeWarm()));
    ASSERT_TRUE (writePresetFile (file, k36test::makePreset ({ { ParamIDs::bass, 3.0f } })));

    PresetData read;
    ASSERT_TRUE (readPresetFile (file, read));
    // makeWarm stored seven values and the isolate flag; a count of 1 shows that nothing is merged
    // in from the old file.
    EXPECT_EQ (read.values.size(), 1u);
    EXPECT_FLOAT_EQ (read.values[ParamIDs::bass], 3.0f);
    EXPECT_FALSE (read.isolate);
    EXPECT_TRUE (k36test::leftoverTemporaries (folder).isEmpty());
}

// Every refusal leaves the disk as it was: no temporary file, nothing created.
TEST_F (PresetWriter, RefusesTargetsItMustNotWriteWithTheirMessages)
{
    const auto folderInTheWay = bankFile ("Busy.K36Preset");
    ASSERT_TRUE (folderInTheWay.getChildFile ("inside.txt").create().wasOk());

    const auto locked = bankFile ("Locked.K36Preset");
    ASSERT_TRUE (writePresetFile (locked, makeWarm()));
    // On POSIX systems renaming onto a read-only file works if the folder is writable, so a writer
    // that swaps in a temporary file has to look at this flag itself.
    ASSERT_TRUE (locked.setReadOnly (true));
    const auto lockedBytes = locked.loadFileAsString();

    const auto blocker = bankFile ("Blocker");
    ASSERT_TRUE (blocker.replaceWithText ("a file where a folder must be"));

    const auto outside = root.getParentDirectory().getChildFile ("Outside.K36Preset");

    // An empty message means no objection, not that the save will work: Inner passes the check,
    // yet its parent is a plain file, so the folder can't be made and the write returns false.
    // getChildFile resolves "..", so the Escape target is a neighbour of root, not under it.
    struct Case { juce::File target; juce::String message; };
    const Case cases[] = {
        { folderInTheWay, "\"Busy.K36Preset\" is a folder on disk, not a preset. Move it or remove it, then try again." },
        { locked,         "\"Locked\" is locked (read-only). Unlock it, then save again." },
        { outside,        "\"Outside.K36Preset\" lies outside the preset bank. Save it inside the bank, then try again." },
        { root.getChildFile ("../Escape.K36Preset"),
                          "\"Escape.K36Preset\" lies outside the preset bank. Save it inside the bank, then try again." },
        { blocker.getChildFile ("Inner.K36Preset"), {} },   // accepted by the check, fails on the folder
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (checkPresetWriteTarget (c.target), c.message) << c.target.getFullPathName();
        EXPECT_FALSE (writePresetFile (c.target, makeWarm())) << c.target.getFullPathName();
    }

    EXPECT_EQ (locked.loadFileAsString(), lockedBytes);
    EXPECT_TRUE (folderInTheWay.getChildFile ("inside.txt").existsAsFile());
    EXPECT_EQ (blocker.loadFileAsString(), "a file where a folder must be");
    EXPECT_FALSE (outside.exists());
    EXPECT_TRUE (k36test::leftoverTemporaries (folder).isEmpty());
    EXPECT_TRUE (k36test::leftoverTemporaries (root.getParentDirectory()).isEmpty());

    // Windows does not delete read-only files, so the flag has to go before the bank can be
    // cleaned away.
    locked.setReadOnly (false);
}

TEST_F (PresetWriter, AcceptsNewAndWritableTargets)
{
    // An empty File gets no message either, but the write at the end of this test refuses it.
    EXPECT_EQ (checkPresetWriteTarget (juce::File()), "");
    EXPECT_EQ (checkPresetWriteTarget (bankFile ("New.K36Preset")), "");
    EXPECT_EQ (checkPresetWriteTarget (bankFile ("Deep/New.K36Preset")), "");

    ASSERT_TRUE (writePresetFile (bankFile ("Open.K36Preset"), makeWarm()));
    EXPECT_EQ (checkPresetWriteTarget (bankFile ("Open.K36Preset")), "");
    EXPECT_FALSE (writePresetFile (juce::File(), makeWarm()));
}

TEST_F (PresetWriter, RewritesOnlyTheNoteAndTagsKeepingTheFilesRole)
{
    const auto file = bankFile ("Warm.K36Preset");
    // The document is edited, not rebuilt: fmt stays 3, the unknown attribute and entry stay, and
    // chanmode keeps its short id. The role sentence follows the file, not the caller, so with
    // chanmode 2 the MID in the given note turns into SIDE. The first tags entry takes the new
    // text, its repeat goes, and the missing note is appended.
    k36test::writeFrame (file, "<K36 fmt=\"3\" extra=\"kept\">"
                               "<EXTRA id=\"k36_presettags\" value=\"a\"/>"
                               "<PARAM id=\"chanmode\" value=\"2\"/>"
                               "<EXTRA id=\"other\" value=\"x\"/>"
                               "<EXTRA id=\"k36_presettags\" value=\"b\"/>"
                               "</K36>");

    ASSERT_TRUE (rewritePresetNoteAndTags (file, "Saved in MID mode. Fat", { "Low", " ", "Dark " }));

    EXPECT_EQ (k36test::frameText (file),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <K36 fmt=\"3\" extra=\"kept\">"
               "<EXTRA id=\"k36_presettags\" value=\"Low, Dark\"/>"
               "<PARAM id=\"chanmode\" value=\"2\"/>"
               "<EXTRA id=\"other\" value=\"x\"/>"
               "<EXTRA id=\"k36_presetnote\" value=\"Saved in SIDE mode. Fat\"/>"
               "</K36>");

    // A preset without a role loses a role sentence typed into its note.
    const auto plain = bankFile ("Plain.K36Preset");
    k36test::writeFrame (plain, "<K36><PARAM id=\"bass\" value=\"1\"/></K36>");
    ASSERT_TRUE (rewritePresetNoteAndTags (plain, "Saved in L mode. Thin", {}));

    PresetData read;
    ASSERT_TRUE (readPresetFile (plain, read));
    EXPECT_EQ (read.note, "Thin");
    EXPECT_TRUE (read.tags.isEmpty());
}

TEST_F (PresetWriter, RewriteRefusesWhatIsNoPreset)
{
    const auto garbage = bankFile ("Garbage.K36Preset");
    ASSERT_TRUE (garbage.replaceWithText ("not a preset"));

    // A failed read has to end the rewrite before anything is written: the garbage keeps its text
    // and the missing file is not created.
    EXPECT_FALSE (rewritePresetNoteAndTags (bankFile ("Missing.K36Preset"), "n", {}));
    EXPECT_FALSE (rewritePresetNoteAndTags (folder, "n", {}));
    EXPECT_FALSE (rewritePresetNoteAndTags (garbage, "n", {}));
    EXPECT_EQ (garbage.loadFileAsString(), "not a preset");
    EXPECT_FALSE (bankFile ("Missing.K36Preset").exists());
}

// The table's rule: at least one character, then _temp in lower case, then one to eight lower-case
// hex digits up to the end. 12345678 has eight and passes, 123456789 has nine and fails. The last
// _temp counts, so A_temp_temp9 passes while Warm_temp1_temp, with nothing after it, fails.
TEST (PresetTemporaries, RecognisesOnlyTheWritersLeftoverNames)
{
    struct Case { const char* name; bool isTemporary; };
    const Case cases[] = {
        { "Warm_temp1a2b", true }, { "Warm_temp0", true }, { "Warm_temp12345678", true },
        { "A_temp_temp9", true },  { "W_tempff", true },
        { "Warm_temp", false }, { "Warm_temp1A2B", false }, { "Warm_temp123456789", false },
        { "_temp1", false }, { "Warm_temp1g", false }, { "Warm_Temp1", false }, { "Warm", false },
        { "Warm_temp1_temp", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isTempPresetName (c.name), c.isTemporary) << c.name;
}
