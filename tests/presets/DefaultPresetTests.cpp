/*
 * Tests the Default preset in the bank root, which holds both a startup sound and the default
 * window width. Most tests write a frame by hand or through the width and startup functions, then
 * read it back through another function or as raw text, so that reader and writer check each
 * other. All of them work on the same single file, which the fixture removes after each test. The
 * width is stored as given and judged on reading, so a successful write does not mean the width
 * will be used.
 */
#include "tests/presets/BankFixture.h"

#include "presets/DefaultPreset.h"
#include "presets/PresetFile.h"
#include "core/ParamIDs.h"

using DefaultPreset = k36test::BankFixture;

namespace
{
    // The width goes into the XML as it stands, so tests can store text that is no number. The
    // bass value of 1 serves as the sound that a later width change must not lose.
    void writeDefaultWithWidth (const juce::String& width)
    {
        k36test::writeFrame (getDefaultPresetFile(),
                             "<K36 fmt=\"1\"><PARAM id=\"bass\" value=\"1\"/>"
                             "<EXTRA id=\"uiWidth\" value=\"" + width + "\"/></K36>");
    }

    // Stands in for capturing the current sound. It passes name and note through, so a test can
    // find in the file what the startup code asked for.
    PresetData captureFor (const juce::String& name, const juce::String& note)
    {
        auto preset = k36test::makePreset ({ { ParamIDs::bass, 0.0f }, { ParamIDs::load, 0.0f } });
        preset.name = name;
        preset.note = note;
        return preset;
    }
}

TEST_F (DefaultPreset, LivesInTheBankRoot)
{
    EXPECT_EQ (getDefaultPresetFile().getFullPathName(), root.getChildFile ("Default.K36Preset").getFullPathName());
    EXPECT_TRUE (isDefaultPresetFile (root.getChildFile ("Default.K36Preset")));
    EXPECT_FALSE (isDefaultPresetFile (root.getChildFile ("default.K36Preset")));   // another file on this disk
    EXPECT_FALSE (isDefaultPresetFile (bankFile ("Default.K36Preset")));
    EXPECT_FALSE (isDefaultPresetFile (juce::File()));
}

// The stored width goes to the nearest integer, halves to even, and only
// 909..1818 counts.
TEST_F (DefaultPreset, WindowWidthRoundingTable)
{
    struct Case { const char* stored; int width; };
    // Rounding comes before the range check. 908.5 goes to the even 908 and is out of range, while
    // 908.6 goes to 909 and counts; 1818.5 goes down to 1818 and counts, while 1818.6 becomes 1819
    // and gives 0. Between them, 909.5 and 910.5 both end at 910. Leading space and trailing text
    // are ignored, as in " 1100px".
    const Case cases[] = {
        { "1200", 1200 },  { "909", 909 },     { "1818", 1818 },  { "908", 0 },   { "1819", 0 },
        { "908.5", 0 },    { "908.6", 909 },   { "909.5", 910 },  { "910.5", 910 },
        { "1818.5", 1818 }, { "1818.6", 0 },   { "1817.5", 1818 }, { "1000.49", 1000 },
        { " 1100px", 1100 }, { "nan", 0 },     { "inf", 0 },      { "-1200", 0 },
        { "1e300", 0 },    { "wide", 0 },      { "", 0 },
    };

    for (const auto& c : cases)
    {
        writeDefaultWithWidth (c.stored);
        EXPECT_EQ (readDefaultWindowWidth(), c.width) << c.stored;
    }

    // Only the first uiWidth entry counts.
    k36test::writeFrame (getDefaultPresetFile(), "<K36><EXTRA id=\"uiWidth\" value=\"1000\"/>"
                                                 "<EXTRA id=\"uiWidth\" value=\"1100\"/></K36>");
    EXPECT_EQ (readDefaultWindowWidth(), 1000);

    // A missing file gives the same 0 as an unusable width.
    getDefaultPresetFile().deleteFile();
    EXPECT_EQ (readDefaultWindowWidth(), 0);
}

TEST_F (DefaultPreset, WritingAWidthCreatesAWidthOnlyPresetOrKeepsTheSound)
{
    // There is no Default yet, so this write creates one with a note and a width but no PARAM
    // entries. The text is compared whole, which fixes the entry order and the single space after
    // the XML declaration.
    ASSERT_TRUE (writeDefaultWindowWidth (1234));
    EXPECT_EQ (k36test::frameText (getDefaultPresetFile()),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <K36 fmt=\"1\">"
               "<EXTRA id=\"k36_presetnote\" value=\"Window size only - no startup sound is stored here yet. "
               "Save over this preset to set one.\"/><EXTRA id=\"uiWidth\" value=\"1234\"/></K36>");
    EXPECT_EQ (readDefaultWindowWidth(), 1234);

    // Now a Default with a sound exists, and the write may replace nothing but the width.
    writeDefaultWithWidth ("1000");
    ASSERT_TRUE (writeDefaultWindowWidth (1500));
    EXPECT_EQ (readDefaultWindowWidth(), 1500);

    PresetData read;
    ASSERT_TRUE (readPresetFile (getDefaultPresetFile(), read));
    EXPECT_FLOAT_EQ (read.values[ParamIDs::bass], 1.0f);

    // Stored without a range check; the reader decides what counts.
    ASSERT_TRUE (writeDefaultWindowWidth (5000));
    EXPECT_EQ (readDefaultWindowWidth(), 0);
}

TEST_F (DefaultPreset, AWidthIsNotWrittenIntoADamagedDefaultOrOverAFolder)
{
    const auto file = getDefaultPresetFile();
    // Plain text has no frame header, so it cannot be read as a preset. The write must refuse
    // rather than replace contents it could not carry over.
    ASSERT_TRUE (file.replaceWithText ("damaged"));
    EXPECT_FALSE (writeDefaultWindowWidth (1200));
    EXPECT_EQ (file.loadFileAsString(), "damaged");

    file.deleteFile();
    ASSERT_TRUE (file.createDirectory());
    EXPECT_FALSE (writeDefaultWindowWidth (1200));
    EXPECT_TRUE (file.isDirectory());
    // Neither refusal may leave a temporary file behind in the bank.
    EXPECT_TRUE (k36test::leftoverTemporaries (root).isEmpty());
}

// Saving a preset over the Default keeps the default window width; no other
// preset gets one.
TEST_F (DefaultPreset, SavingOverTheDefaultKeepsItsWidth)
{
    writeDefaultWithWidth ("1200");
    const auto sound = k36test::makePreset ({ { ParamIDs::treble, 2.0f } });

    // The sound itself carries no width; the 1200 has to be taken from the file that is about to
    // be overwritten.
    ASSERT_TRUE (writePresetFile (getDefaultPresetFile(), sound));
    EXPECT_EQ (readDefaultWindowWidth(), 1200);
    // The width is expected as the last entry, right before the closing tag.
    EXPECT_TRUE (k36test::frameText (getDefaultPresetFile()).endsWith ("<EXTRA id=\"uiWidth\" value=\"1200\"/></K36>"));

    const auto other = bankFile ("Other.K36Preset");
    ASSERT_TRUE (writePresetFile (other, sound));
    EXPECT_FALSE (k36test::frameText (other).contains ("uiWidth"));

    // A width outside the range is not carried over.
    writeDefaultWithWidth ("5000");
    ASSERT_TRUE (writePresetFile (getDefaultPresetFile(), sound));
    EXPECT_FALSE (k36test::frameText (getDefaultPresetFile()).contains ("uiWidth"));
}

TEST_F (DefaultPreset, StartupWritesTheDefaultOnlyWhenItIsMissing)
{
    // Counts how often a sound is asked for, which shows whether the second call below really
    // leaves the existing file alone.
    int captures = 0;
    auto capture = [&] (const juce::String& name, const juce::String& note) { ++captures; return captureFor (name, note); };

    // An empty text means success; on failure the result is the message to show.
    EXPECT_EQ (ensureStartupDefaultPreset (capture), "");
    EXPECT_EQ (captures, 1);

    PresetData read;
    ASSERT_TRUE (readPresetFile (getDefaultPresetFile(), read));
    // The note goes from the startup code through capture into the file, so reading it back covers
    // the whole way.
    EXPECT_EQ (read.note, "Loaded on every new instance of K36. Save over it to make your own starting point.");
    EXPECT_TRUE (k36test::frameText (getDefaultPresetFile()).contains ("<EXTRA id=\"k36_presetname\" value=\"Default\"/>"));

    // The file exists now, so capture must not run again and the count stays at 1.
    EXPECT_EQ (ensureStartupDefaultPreset (capture), "");
    EXPECT_EQ (captures, 1);
}

TEST_F (DefaultPreset, StartupExplainsWhyTheDefaultCouldNotBeWritten)
{
    auto capture = [] (const juce::String& name, const juce::String& note) { return captureFor (name, note); };

    // A folder with the preset's name makes the write fail whatever the permissions are.
    ASSERT_TRUE (getDefaultPresetFile().createDirectory());
    EXPECT_EQ (ensureStartupDefaultPreset (capture),
               "PRESET - the startup Default could not be written: \"Default.K36Preset\" is a folder on disk, not a preset. "
               "Move it or remove it, then try again.");
}

TEST_F (DefaultPreset, StartupSoundDropsChannelModeRoleAndIsolate)
{
    // Only bass may survive out of these three entries: chanmode is left out of the values, which
    // is why their size is 1, and the isolate entry does not set the flag.
    k36test::writeFrame (getDefaultPresetFile(), "<K36><PARAM id=\"bass\" value=\"2\"/><PARAM id=\"chanmode\" value=\"1\"/>"
                                                 "<EXTRA id=\"k36_presetisol\" value=\"1\"/></K36>");
    PresetData sound;
    ASSERT_TRUE (readStartupDefaultPreset (sound));
    EXPECT_EQ (sound.values.size(), 1u);
    EXPECT_FLOAT_EQ (sound.values[ParamIDs::bass], 2.0f);
    EXPECT_FALSE (sound.hasRole);
    EXPECT_EQ (sound.role, 0);
    EXPECT_FALSE (sound.isolate);

    // A width-only Default holds no sound.
    ASSERT_TRUE (getDefaultPresetFile().deleteFile());
    ASSERT_TRUE (writeDefaultWindowWidth (1000));
    EXPECT_FALSE (readStartupDefaultPreset (sound));
}
