/*
 * Checks the one-step rescue, a snapshot of the sound taken just before a preset load, which can
 * be restored once. The fixture writes two bank presets, and loadFromBank runs snapshot, load and
 * record in that order, so after loading P1 and then P2 the snapshot holds P1. The tests then
 * restore it, move or drop it by path, or clear it through other actions on the processor.
 */
#include <gtest/gtest.h>

#include "platform/FileTimes.h"
#include "presets/PresetBank.h"
#include "presets/PresetFile.h"
#include "core/ParamIDs.h"
#include "tests/processor/PresetTestHelpers.h"

using namespace k36test;

namespace
{
    // Two presets in two folders of the bank, and the browser's load sequence.
    class Rescue : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            emptyPresetBank();
            // The two presets differ in bass, and only P2 sets load, so a test can tell which
            // sound is present and whether P2's extra parameter was undone.
            p1 = writeBankPreset ("Warm/P1.K36Preset", makePreset ({ { ParamIDs::bass, 0.3f }, { ParamIDs::chanmode, 0.0f } }));
            p2 = writeBankPreset ("Cold/P2.K36Preset", makePreset ({ { ParamIDs::bass, -0.4f }, { ParamIDs::load, 2.0f } }));
        }

        void TearDown() override  { emptyPresetBank(); }

        static void loadFromBank (PluginProcessor& p, const juce::File& file)
        {
            PresetData preset;
            ASSERT_TRUE (readPresetFile (file, preset));
            // The snapshot must come before loadPreset, or it would hold the new sound.
            // setLoadedPreset comes last, because the name and path it records are what the next
            // snapshot carries.
            p.takeRescueSnapshot();
            p.loadPreset (preset, preset.name);
            p.setLoadedPreset (file, preset.name);
        }

        juce::File p1, p2;
    };
}

TEST_F (Rescue, RestoreGivesBackTheSoundBeforeTheLastLoadOnce)
{
    PluginProcessor p;
    loadFromBank (p, p1);
    loadFromBank (p, p2);

    // Kept as a local copy, because the restore below uses up the processor's own snapshot and the
    // time is compared again afterwards.
    const auto snapshot = p.getRescueSnapshot();
    ASSERT_TRUE (snapshot.available);
    EXPECT_EQ (snapshot.name, "P1");
    EXPECT_EQ (snapshot.path, p1.getFullPathName());
    // The time helper gives zero on failure, so without this check two failed lookups would pass
    // as equal.
    EXPECT_GT (snapshot.modTimeMs, 0);
    EXPECT_EQ (snapshot.modTimeMs, platform::lastWriteTimeMsOrZero (p1));
    EXPECT_FLOAT_EQ (snapshot.preset.values.at (ParamIDs::bass), 0.3f);
    EXPECT_EQ (snapshot.preset.values.count (ParamIDs::inout), 0u);

    // With B selected, the restore must relabel both sides but leave the selection at 1.
    p.abCompare.current = 1;
    ASSERT_TRUE (p.restoreRescueSnapshot());
    EXPECT_FLOAT_EQ (plainValue (p, ParamIDs::bass), 0.3f);
    // P1 does not list load and P2 set it to 2, so 0 shows that the restore reaches beyond the
    // values in P1's file.
    EXPECT_EQ (plainValue (p, ParamIDs::load), 0.0f);
    EXPECT_EQ (p.getLoadedPresetName(), "P1");
    EXPECT_EQ (p.getLoadedPresetPath(), p1.getFullPathName());
    EXPECT_EQ (p.loadedPresetModTimeMs, snapshot.modTimeMs);
    EXPECT_EQ (p.abCompare.labelA, "P1");
    EXPECT_EQ (p.abCompare.labelB, "P1");
    EXPECT_EQ (p.abCompare.current, 1);

    EXPECT_FALSE (p.restoreRescueSnapshot()) << "a snapshot is used once";
    EXPECT_FLOAT_EQ (plainValue (p, ParamIDs::bass), 0.3f);
}

TEST_F (Rescue, FromAFreshInstanceItIsInitAndSurvivesUnrelatedDeletes)
{
    PluginProcessor p;
    {
        const juce::ScopedLock lock (p.stateLock);
        p.loadedPresetName.clear();     // a fresh instance before any load
    }
    loadFromBank (p, p1);

    auto snapshot = p.getRescueSnapshot();
    EXPECT_EQ (snapshot.name, "INIT");
    EXPECT_TRUE (snapshot.path.isEmpty());

    p.dropRescueUnder (p2.getParentDirectory());
    EXPECT_TRUE (p.getRescueSnapshot().available) << "neither the snapshot nor the loaded preset was there";

    // The snapshot's own path is empty here, and an empty folder argument must not count as a
    // match for it.
    p.dropRescueUnder (juce::File());
    EXPECT_TRUE (p.getRescueSnapshot().available);

    // The snapshot has no path, so it goes because the loaded preset, P1, lies in this folder.
    p.dropRescueUnder (p1.getParentDirectory());
    EXPECT_FALSE (p.getRescueSnapshot().available) << "the loaded preset's folder went";
}

// dropRescueUnder is given paths only, and nothing is deleted on disk. "Warmer" starts with the
// same letters as "Warm", so a plain text prefix test would wrongly drop the snapshot.
TEST_F (Rescue, DeletingTheSnapshotsFileOrFolderDropsIt)
{
    struct Case { const char* what; bool dropped; };
    const Case cases[] = { { "file", true }, { "folder", true }, { "other folder's sibling", false } };

    for (const auto& c : cases)
    {
        PluginProcessor p;
        loadFromBank (p, p1);
        loadFromBank (p, p2);
        ASSERT_TRUE (p.getRescueSnapshot().available);

        // As a juce::String, the comparisons below look at the text and not at pointers.
        const juce::String what (c.what);
        const auto removed = what == "file" ? p1
                           : what == "folder" ? p1.getParentDirectory()
                                              : getPresetBankRoot().getChildFile ("Warmer");
        p.dropRescueUnder (removed);
        EXPECT_EQ (! p.getRescueSnapshot().available, c.dropped) << c.what;
    }
}

TEST_F (Rescue, TheSnapshotPathFollowsRenamesAndMoves)
{
    PluginProcessor p;
    loadFromBank (p, p1);
    loadFromBank (p, p2);

    const auto bank = getPresetBankRoot();
    p.followRescueMove (bank.getChildFile ("Warmer"), bank.getChildFile ("Elsewhere"));
    EXPECT_EQ (p.getRescueSnapshot().path, p1.getFullPathName()) << "a folder whose name only starts alike";

    // Moving a folder replaces only the leading part of the path: Warm/P1 becomes Hot/P1. The next
    // call names the file itself, so its file name changes too.
    p.followRescueMove (bank.getChildFile ("Warm"), bank.getChildFile ("Hot"));
    EXPECT_EQ (p.getRescueSnapshot().path, bank.getChildFile ("Hot/P1.K36Preset").getFullPathName());

    p.followRescueMove (bank.getChildFile ("Hot/P1.K36Preset"), bank.getChildFile ("Deep/Sub/First.K36Preset"));
    EXPECT_EQ (p.getRescueSnapshot().path, bank.getChildFile ("Deep/Sub/First.K36Preset").getFullPathName());

    EXPECT_EQ (p.getLoadedPresetPath(), p2.getFullPathName()) << "the loaded record is the browser's to update";
}

TEST_F (Rescue, ClearedByStateRestoreAndByClearingTheLoadedPreset)
{
    PluginProcessor p;
    loadFromBank (p, p1);
    loadFromBank (p, p2);
    const auto state = saveState (p);

    restoreState (p, state);
    EXPECT_FALSE (p.getRescueSnapshot().available);

    // The state restore used up the first snapshot, so another load is needed before the second
    // way of clearing can be tested.
    loadFromBank (p, p1);
    ASSERT_TRUE (p.getRescueSnapshot().available);
    p.clearLoadedPreset();
    EXPECT_FALSE (p.getRescueSnapshot().available);
    EXPECT_FALSE (p.restoreRescueSnapshot());
}

TEST_F (Rescue, ARestoreWithoutChannelModeLeavesTheModeAlone)
{
    PluginProcessor p;
    p.takeRescueSnapshot();
    {
        // The snapshot is edited directly, so the processor's lock is held for it, and released
        // again before the calls below.
        const juce::ScopedLock lock (p.stateLock);
        p.rescue.preset.values.erase (ParamIDs::chanmode);
    }
    setPlain (p, ParamIDs::chanmode, 3.0f);

    ASSERT_TRUE (p.restoreRescueSnapshot());
    EXPECT_EQ (plainValue (p, ParamIDs::chanmode), 3.0f);
}
