/*
 * Checks the decision taken before a preset is saved: which file to write, which one to rename, or
 * which error to show. planPresetSave gets the loaded file, its recorded time, a folder, a flag
 * that is true for SAVE AS, and the wanted name. It only looks at the disk and returns a plan, so
 * a test can ask repeatedly about the same files. A recorded time of 0 switches off the check for
 * changes on disk.
 */
#include "tests/presets/BankFixture.h"

#include "presets/DefaultPreset.h"
#include "presets/PresetFile.h"
#include "presets/PresetSavePlan.h"
#include "platform/FileTimes.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace
{
    class PresetSavePlanning : public k36test::BankFixture
    {
    protected:
        juce::File makePreset (const juce::String& relativePath)
        {
            const auto file = bankFile (relativePath);
            EXPECT_TRUE (writePresetFile (file, k36test::makePreset ({ { "vl_k36_bass_s", 1.0f } })));
            return file;
        }

        static juce::int64 timeOf (const juce::File& file)
        {
            return platform::lastWriteTimeMsOrZero (file);
        }

        // Sets access and modification time to a fixed second plus the given nanoseconds, so the
        // tests need not wait for the clock. The path is absolute, so AT_FDCWD has no effect.
        static void touch (const juce::File& file, long nanoseconds)
        {
            const struct timespec times[2] = { { 1700000000, 0 }, { 1700000000, nanoseconds } };
            ASSERT_EQ (::utimensat (AT_FDCWD, file.getFullPathName().toRawUTF8(), times, 0), 0);
        }
    };

    // An empty File has an empty path, so {} in the calls means that the plan names no such file.
    // The refusals below expect both to be empty, which leaves nothing to act on.
    void expectPlan (const PresetSavePlan& plan, const juce::File& target, const juce::File& renameFrom, const juce::String& error)
    {
        EXPECT_EQ (plan.target.getFullPathName(), target.getFullPathName());
        EXPECT_EQ (plan.renameFrom.getFullPathName(), renameFrom.getFullPathName());
        EXPECT_EQ (plan.error, error);
    }
}

TEST_F (PresetSavePlanning, InvalidNamesAreRefusedFirst)
{
    // In the second call nothing is loaded either, yet the message is about the name, which shows
    // that the name is checked first.
    expectPlan (planPresetSave ({}, 0, folder, true, " "), {}, {}, "PRESET - the name is empty.");
    expectPlan (planPresetSave ({}, 0, folder, false, "a/b"), {}, {}, "PRESET - names cannot contain  / \\ : * ? \" < > |");
}

TEST_F (PresetSavePlanning, SaveOverTheLoadedPreset)
{
    const auto warm = makePreset ("Warm.K36Preset");
    const auto time = timeOf (warm);

    expectPlan (planPresetSave (warm, time, {}, false, "Warm"), warm, {}, "");
    expectPlan (planPresetSave (warm, 0, {}, false, "Warm"), warm, {}, "");   // no time recorded: no check
}

TEST_F (PresetSavePlanning, SaveWithANewNameRenamesTheLoadedPreset)
{
    const auto warm = makePreset ("Warm.K36Preset");
    const auto time = timeOf (warm);

    // Nothing is renamed yet: warm is still on disk under its old name for the calls below.
    expectPlan (planPresetSave (warm, time, {}, false, "Hot"), bankFile ("Hot.K36Preset"), warm, "");

    // Letter case alone names another file on this disk: a rename too.
    expectPlan (planPresetSave (warm, time, {}, false, "WARM"), bankFile ("WARM.K36Preset"), warm, "");

    makePreset ("Taken.K36Preset");
    expectPlan (planPresetSave (warm, time, {}, false, "Taken"), {}, {},
                "PRESET - renaming to \"Taken\" would overwrite an existing preset. Rename or delete it first.");

    // A folder of that name is no preset to overwrite; the rename itself will refuse it.
    ASSERT_TRUE (bankFile ("Dir.K36Preset").createDirectory());
    expectPlan (planPresetSave (warm, time, {}, false, "Dir"), bankFile ("Dir.K36Preset"), warm, "");
}

TEST_F (PresetSavePlanning, SaveOfTheDefaultUnderANewNameWritesANewFile)
{
    ASSERT_TRUE (writePresetFile (getDefaultPresetFile(), k36test::makePreset ({ { "vl_k36_bass_s", 0.0f } })));
    const auto time = timeOf (getDefaultPresetFile());

    // A new name for the default preset leaves renameFrom empty, so the default stays in place
    // beside the new file. Under its own name it is overwritten like any loaded preset.
    expectPlan (planPresetSave (getDefaultPresetFile(), time, {}, false, "Mine"), root.getChildFile ("Mine.K36Preset"), {}, "");
    expectPlan (planPresetSave (getDefaultPresetFile(), time, {}, false, "Default"), getDefaultPresetFile(), {}, "");
}

TEST_F (PresetSavePlanning, SaveRefusesWhatNoLongerMatchesTheDisk)
{
    const auto warm = makePreset ("Warm.K36Preset");
    touch (warm, 500000000);
    const auto time = timeOf (warm);
    // 500000000 ns are 500 ms. This also confirms that the disk keeps milliseconds, without which
    // the small change below would go unseen.
    ASSERT_EQ (time, 1700000000500);

    expectPlan (planPresetSave ({}, 0, folder, false, "Warm"), {}, {},
                "PRESET - nothing loaded to overwrite. Use SAVE AS (or load a preset first).");

    touch (warm, 501000000);   // one millisecond later
    expectPlan (planPresetSave (warm, time, {}, false, "Warm"), {}, {},
                "PRESET - changed on disk since you loaded it (another instance, or the Finder). Reload it, or use SAVE AS.");

    // presetChangedOnDisk counts a missing file as changed when a time is recorded, so the plan
    // has to look for the missing file first to give this message.
    expectPlan (planPresetSave (bankFile ("Gone.K36Preset"), time, {}, false, "Gone"), {}, {},
                "PRESET - the loaded preset's file is gone (moved or deleted outside K36). Use SAVE AS.");
}

TEST_F (PresetSavePlanning, MissingLoadedPresetMessages)
{
    ASSERT_TRUE (bankFile ("Now a folder.K36Preset").createDirectory());

    // The folder Gone is missing here, not just the file in it. The last case below has its folder
    // and lacks only the file.
    EXPECT_EQ (describeMissingLoadedPreset (bankFile ("Gone/Warm.K36Preset")),
               "PRESET - the folder that held the loaded preset was renamed, moved or deleted outside K36. "
               "K36 does not guess which folder it became. Open the preset again, or use SAVE AS.");
    EXPECT_EQ (describeMissingLoadedPreset (bankFile ("Now a folder.K36Preset")),
               "PRESET - a folder now has the loaded preset's name. The preset file is gone. Use SAVE AS.");
    EXPECT_EQ (describeMissingLoadedPreset (bankFile ("Warm.K36Preset")),
               "PRESET - the loaded preset's file is gone (moved or deleted outside K36). Use SAVE AS.");
}

TEST_F (PresetSavePlanning, SaveAsIntoAFolder)
{
    const auto warm = makePreset ("Warm.K36Preset");
    const auto sub = bankFile ("Sub");
    makePreset ("Sub/Taken.K36Preset");

    expectPlan (planPresetSave ({}, 0, sub, true, "New"), sub.getChildFile ("New.K36Preset"), {}, "");
    // The same name is free in another folder. renameFrom stays empty although a preset is loaded,
    // because SAVE AS keeps the original.
    expectPlan (planPresetSave (warm, 0, sub, true, "Warm"), sub.getChildFile ("Warm.K36Preset"), {}, "");
    expectPlan (planPresetSave (warm, 0, folder, true, "Hot"), bankFile ("Hot.K36Preset"), {}, "");
    expectPlan (planPresetSave (warm, 0, sub, true, "Taken"), {}, {},
                "PRESET - \"Taken\" is taken here. Pick another name, or rename the other one first.");
    expectPlan (planPresetSave ({}, 0, sub, true, "Taken"), {}, {},
                "PRESET - \"Taken\" is taken here. Pick another name, or rename the other one first.");
    // The target exists here too, but as it is the loaded file itself, the message points to SAVE
    // instead of calling the name taken.
    expectPlan (planPresetSave (warm, 0, folder, true, "Warm"), {}, {}, "PRESET - that IS the loaded preset. Use SAVE.");
}

TEST_F (PresetSavePlanning, ChangedOnDiskChecks)
{
    const auto warm = makePreset ("Warm.K36Preset");
    touch (warm, 250000000);

    EXPECT_FALSE (presetChangedOnDisk (warm, 1700000000250));
    // Any difference counts, not only a newer file: here the disk is one millisecond older than
    // the record.
    EXPECT_TRUE (presetChangedOnDisk (warm, 1700000000251));
    EXPECT_TRUE (presetChangedOnDisk (bankFile ("Gone.K36Preset"), 1700000000250));
    EXPECT_FALSE (presetChangedOnDisk (bankFile ("Gone.K36Preset"), 0));   // nothing recorded
}

TEST_F (PresetSavePlanning, NameCaseOnDiskPrefersTheExactSpelling)
{
    makePreset ("Warm.K36Preset");
    // Two names that differ only in case need a case-sensitive disk; elsewhere this would write
    // over the first file.
    makePreset ("WARM.K36Preset");

    EXPECT_EQ (getNameCaseOnDisk (bankFile ("Warm.K36Preset")), "Warm.K36Preset");
    EXPECT_EQ (getNameCaseOnDisk (bankFile ("WARM.K36Preset")), "WARM.K36Preset");
    // Neither file matches exactly and either may be returned, so the comparison ignores case.
    EXPECT_TRUE (getNameCaseOnDisk (bankFile ("warm.K36Preset")).equalsIgnoreCase ("warm.k36preset"));
    EXPECT_EQ (getNameCaseOnDisk (bankFile ("Cold.K36Preset")), "");
}
