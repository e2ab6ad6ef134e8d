/*
 * Runs the preset browser's file operations on a real bank on disk and checks that everything tied
 * to a path stays in step with the files. That means the favourites list, the processor's
 * loaded-preset record, its rescue snapshot and the pending marks. Deleting, renaming and editing
 * take two steps: a press returns a question or a panel job, or a refusal, and a second call does
 * the work. Results say what the browser should do next, while the text for the user arrives
 * through a callback that the fixture collects. The order of loads in a test matters, because it
 * decides which preset the rescue snapshot refers to.
 */
#include "browser/BankFileOps.h"
#include "browser/BankPendingChanges.h"
#include "platform/FileTimes.h"
#include "platform/PlatformFolders.h"
#include "presets/DefaultPreset.h"
#include "presets/Favourites.h"
#include "presets/PresetBank.h"
#include "presets/PresetFile.h"
#include "presets/PresetNaming.h"
#include "presets/PresetRoles.h"
#include "presets/PresetSavePlan.h"
#include "core/ParamIDs.h"
#include "processor/PluginProcessor.h"
#include "tests/browser/BankOpsTestHelpers.h"
#include "tests/browser/BankTestHelpers.h"

#include <gtest/gtest.h>

using namespace k36test;

namespace
{
    // As a juce::String this turns a chain such as "PRESET - " + q + "Warm" into string joining;
    // two plain literals could not be added.
    const juce::String q ("\"");

    // A small bank, a processor, the pending marks and every message the
    // operations report.
    class BankFileOpsTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The favourites list is reached without naming a bank, so stars set by an earlier
            // test could show up here. It is emptied on the way in and again in TearDown.
            saveFavourites ({});
            // Bass and Bass Guitar begin with the same letters, so a path check by plain prefix
            // would take Pick for a preset inside Bass. Several tests below depend on this pair.
            // Cold lies directly in the bank's root.
            warm = bank.addPreset ("Bass/Warm", "round low end", { "warm", "bass" });
            guitar = bank.addPreset ("Bass Guitar/Pick");
            cold = bank.addPreset ("Cold");
        }

        void TearDown() override  { saveFavourites ({}); }

        // A load keeps the sound before it as the rescue snapshot, together with the path of the
        // preset it came from. After load (cold) and load (warm), Warm is the loaded preset and
        // the snapshot refers to Cold. A first load already makes a snapshot available.
        void load (const juce::File& file)  { loadFromBank (processor, file); }

        // This toggles, so a second call for the same file takes the star away again. A failed
        // ASSERT leaves only this helper: the test is marked as failed, but its body carries on.
        void star (const juce::File& file)
        {
            juce::String error;
            ASSERT_TRUE (toggleFavourite (file, error)) << error;
        }

        // The key is worked out from the path and needs no file behind it. That lets the tests ask
        // about the old path after a delete, rename or move.
        static bool isStarred (const juce::File& file)
        {
            return loadFavourites().contains (favouriteKeyForFile (file));
        }

        // foldersActive keeps its default here, so the preset is what a press acts on. Index 1 is
        // simply not 0, the index the tests use for the bank root.
        BankSelection presetRow (const juce::File& file) const
        {
            BankSelection selection;
            selection.preset = file;
            selection.currentFolder = 1;
            selection.folder = file.getParentDirectory();
            return selection;
        }

        // foldersActive decides between folder and preset only for some presses. With a preset
        // filled in as well, deletePressed still takes the folder, while renamePressed takes the
        // preset; two tests below add a preset to such a row to show this.
        BankSelection folderRow (const juce::File& folder, int index = 2) const
        {
            BankSelection selection;
            selection.foldersActive = true;
            selection.currentFolder = index;
            selection.folder = folder;
            selection.folderLabel = folder.getFileName();
            return selection;
        }

        // Everything below the test bank, with each file's size, so a refusal can show that nothing moved.
        juce::StringArray listing() const
        {
            juce::StringArray entries;
            for (const auto& entry : juce::RangedDirectoryIterator (bank.root(), true, "*", juce::File::findFilesAndDirectories))
                entries.add (entry.getFile().getRelativePathFrom (bank.root()) + " " + juce::String (entry.getFileSize()));

            // The iterator promises no order, so two listings of the same bank could differ
            // without the sort. Passing false keeps letter case significant.
            entries.sort (false);
            return entries;
        }

        // Messages pile up during a test, so this shows the latest one even when the last call
        // reported nothing. It is empty when nothing has been reported at all.
        juce::String lastMessage() const  { return messages.isEmpty() ? juce::String() : messages[messages.size() - 1]; }

        static int trashedItems()
        {
            // Counts direct children only, so a trashed folder is one item however much it holds.
            // Compare a count from before with one from after, since the trash may already hold
            // other items.
            return platform::trashFolder().getChildFile ("files").getNumberOfChildFiles (juce::File::findFilesAndDirectories);
        }

        TestBank bank;
        PluginProcessor processor;
        BankPendingChanges pending;
        juce::StringArray messages;
        // Must stay below processor, pending and messages. Members are built in order of
        // declaration and destroyed in reverse, so what ops and its callback refer to exists for
        // as long as ops does.
        BankFileOps ops { processor, pending, [this] (const juce::String& m) { messages.add (m); } };
        juce::File warm, guitar, cold;
    };
}

//==============================================================================
TEST_F (BankFileOpsTest, DeletePressedRefusesWhatCannotBeDeleted)
{
    BankSelection nothing;

    auto favourites = folderRow (bank.root());
    // Both views keep a real folder and foldersActive from folderRow, so the view field alone sets
    // them apart from a folder that could be deleted.
    favourites.view = BankSelection::favouritesView;
    auto search = favourites;
    search.view = BankSelection::searchView;
    auto root = folderRow (getPresetBankRoot(), 0);
    // An empty folder with an index far past the root. It is refused with the same words as the
    // root, so a stale row cannot turn into a question about no folder.
    auto outOfRange = folderRow ({}, 7);

    const std::pair<BankSelection, juce::String> cases[] = {
        { nothing, "PRESET - select a preset to delete, or pick a folder on the left." },
        { presetRow (getDefaultPresetFile()), "PRESET - " + q + "Default" + q + " is the startup preset and cannot be deleted here. "
                                              "Save over it to change what a new instance starts with." },
        { favourites, "PRESET - Favourites is a view, not a folder. Click a preset to delete it, or pick a folder on the left." },
        { search, "PRESET - Search is a view, not a folder. Click a preset to delete it, or pick a folder on the left." },
        { root, "PRESET - that is the preset bank itself, not a folder. Select a folder to delete it." },
        { outOfRange, "PRESET - that is the preset bank itself, not a folder. Select a folder to delete it." },
    };

    for (const auto& [selection, expected] : cases)
    {
        const auto question = ops.deletePressed (selection);
        // An empty message is the sign that there is nothing to ask. The reason for the refusal
        // goes out through the callback instead, which the next check reads.
        EXPECT_TRUE (question.message.isEmpty()) << expected;
        EXPECT_EQ (lastMessage(), expected);
    }
}

TEST_F (BankFileOpsTest, DeletePressedAsksAboutThePresetOrTheActiveFolder)
{
    const auto preset = ops.deletePressed (presetRow (warm));
    EXPECT_EQ (preset.message, "Delete " + q + "Warm" + q + "?");
    EXPECT_EQ (preset.target, warm);
    EXPECT_FALSE (preset.isFolder);

    // The folder list was used last: the folder, although a preset row is also selected.
    auto selection = folderRow (warm.getParentDirectory());
    selection.preset = cold;
    const auto folder = ops.deletePressed (selection);
    EXPECT_TRUE (folder.isFolder);
    EXPECT_EQ (folder.target, warm.getParentDirectory());
    // The questions come back in the return value, so asking leaves the message line as it was.
    EXPECT_TRUE (messages.isEmpty());
}

TEST_F (BankFileOpsTest, FolderQuestionCountsWhatGoesWithIt)
{
    struct Case { juce::StringArray presets, others; const char* ending; };
    // The count goes into subfolders, but a subfolder is not counted as a file: "x.txt" and
    // "Deep/y.wav" make 2 other files. Presets are named even at 0, other files only when there
    // are some. The verb follows the sum: 0 + 1 gives "goes", 3 + 1 gives "go". A folder with
    // nothing but the hidden file counts as empty.
    const Case cases[] = {
        { {}, {}, "\n\nIt is empty." },
        { { "a" }, {}, "\n\nIt contains 1 preset, which goes with it. You can put them back from the Trash." },
        { {}, { "notes.txt" }, "\n\nIt contains 0 presets and 1 other file, which goes with it. You can put them back from the Trash." },
        { { "a", "b", "Deep/c" }, { "notes.txt" },
          "\n\nIt contains 3 presets and 1 other file, which go with it. You can put them back from the Trash." },
        { { "a", "b" }, { "x.txt", "Deep/y.wav" },
          "\n\nIt contains 2 presets and 2 other files, which go with it. You can put them back from the Trash." },
    };

    int n = 0;
    for (const auto& c : cases)
    {
        // A new folder for each case, Box1 to Box5, keeps one case's files out of the next count.
        const auto name = "Box" + juce::String (++n);
        bank.file (name).createDirectory();
        bank.addFile (name + "/.hidden");   // hidden files are not counted

        for (const auto& p : c.presets)
            bank.addPreset (name + "/" + p);

        for (const auto& o : c.others)
            bank.addFile (name + "/" + o);

        const auto question = ops.confirmDeleteFolder (bank.file (name));
        EXPECT_EQ (question.message, "Move the folder " + q + name + q + " to the Trash?" + c.ending);
        EXPECT_TRUE (question.isFolder);
    }
}

TEST_F (BankFileOpsTest, DeletingThePresetTrashesItAndDropsItsStarRecordAndRescue)
{
    load (cold);
    load (warm);     // the rescue snapshot now refers to Cold, the loaded preset is Warm
    star (warm);
    star (cold);
    const auto trashedBefore = trashedItems();

    const auto result = ops.deletePreset (warm);

    EXPECT_TRUE (result.succeeded);
    EXPECT_TRUE (result.refreshLists);
    EXPECT_FALSE (warm.exists());
    EXPECT_EQ (trashedItems(), trashedBefore + 1);
    EXPECT_FALSE (isStarred (warm));
    EXPECT_TRUE (isStarred (cold));
    EXPECT_TRUE (processor.getLoadedPresetPath().isEmpty());
    EXPECT_EQ (processor.getLoadedPresetName(), "Warm");          // the shown name stays
    // Cold still exists, yet the snapshot goes as well. It was taken when Warm was loaded, and
    // Warm is the preset that has just been deleted.
    EXPECT_FALSE (processor.getRescueSnapshot().available);
    EXPECT_TRUE (pending.isPending (warm.getFullPathName()));
    EXPECT_EQ (lastMessage(), "PRESET - deleted (moved to the Trash).");
}

TEST_F (BankFileOpsTest, DeletingAnotherPresetKeepsTheLoadedRecordAndRescue)
{
    // Leaves Warm loaded and the snapshot referring to Pick. Cold is then neither of the two, so
    // deleting it must touch neither record.
    load (guitar);
    load (warm);

    ASSERT_TRUE (ops.deletePreset (cold).succeeded);
    EXPECT_EQ (processor.getLoadedPresetPath(), warm.getFullPathName());
    EXPECT_TRUE (processor.getRescueSnapshot().available);

    // The snapshot's own file goes: going back would restore a sound whose preset is gone.
    ASSERT_TRUE (ops.deletePreset (guitar).succeeded);
    EXPECT_EQ (processor.getLoadedPresetPath(), warm.getFullPathName());
    EXPECT_FALSE (processor.getRescueSnapshot().available);
}

TEST_F (BankFileOpsTest, DeletingAPresetThatIsAlreadyGoneMarksItAndRebuilds)
{
    const auto before = listing();
    const auto gone = bank.file ("Bass/Lost.K36Preset");

    const auto result = ops.deletePreset (gone);

    EXPECT_FALSE (result.succeeded);
    // The delete failed, but the lists are still rebuilt, because the row that was pressed has no
    // file behind it.
    EXPECT_TRUE (result.refreshLists);
    EXPECT_TRUE (pending.isPending (gone.getFullPathName()));
    EXPECT_EQ (lastMessage(), "PRESET - " + q + "Lost" + q + " is already gone (deleted or moved outside K36). "
                              "It was NOT moved to the Trash.");
    EXPECT_EQ (listing(), before);
}

TEST_F (BankFileOpsTest, DeletingAFolderClearsWhatLayInsideAndSparesASiblingWithACommonPrefix)
{
    const auto bass = warm.getParentDirectory();
    // After these two loads the record lies inside Bass and the snapshot refers to Pick in Bass
    // Guitar. Each folder also gets one star, so the checks can tell what was cleared from what
    // was spared.
    load (guitar);
    load (warm);
    star (warm);
    star (guitar);

    const auto result = ops.deleteFolder (bass);

    EXPECT_TRUE (result.succeeded);
    EXPECT_FALSE (bass.exists());
    EXPECT_TRUE (guitar.existsAsFile());
    EXPECT_FALSE (isStarred (warm));
    EXPECT_TRUE (isStarred (guitar));
    EXPECT_TRUE (processor.getLoadedPresetPath().isEmpty());
    // deleteFolder was given only the folder, yet a preset path inside it counts as pending. The
    // mark works on whole folder names, so Bass Guitar is not caught by it.
    EXPECT_TRUE (pending.isPending (warm.getFullPathName()));
    EXPECT_FALSE (pending.isPending (guitar.getFullPathName()));
    // The folder on show no longer exists, so the browser is sent to its parent, here the bank's
    // root.
    EXPECT_EQ (result.folderAfter, bank.root());
    EXPECT_TRUE (result.presetListActive);
    EXPECT_TRUE (result.refreshLists);
    EXPECT_EQ (lastMessage(), "PRESET - folder " + q + "Bass" + q + " moved to the Trash.");
}

// With no trash to move to, nothing goes and the message says why.
TEST_F (BankFileOpsTest, ADeleteThatFindsNoTrashSaysWhyAndKeepsEverything)
{
    // A plain file in its place keeps the trash folder from being made, which is the failure
    // wanted here. The parent is created first because the file cannot be written without it.
    const auto trash = platform::trashFolder();
    trash.deleteRecursively();
    ASSERT_TRUE (trash.getParentDirectory().createDirectory());
    ASSERT_TRUE (trash.replaceWithText ("a file where the trash folder must be"));
    const auto before = listing();

    EXPECT_FALSE (ops.deletePreset (warm).succeeded);
    EXPECT_EQ (lastMessage(), "PRESET - could not move that preset to the Trash (the Trash folder could not be made). "
                              "It was NOT deleted.");

    EXPECT_FALSE (ops.deleteFolder (guitar.getParentDirectory()).succeeded);
    EXPECT_EQ (lastMessage(), "PRESET - could not move that folder to the Trash (the Trash folder could not be made).");

    EXPECT_EQ (listing(), before);
    // The trash lies outside the listing of the bank and is put right by hand. If the file stayed,
    // later tests that delete something would fail for want of a trash folder.
    trash.deleteFile();
}

TEST_F (BankFileOpsTest, DeletingAFolderOutsideTheLoadedPresetKeepsTheRecord)
{
    load (warm);
    // Warm lies in Bass, so deleting Bass Guitar must leave its recorded path alone, although the
    // two folder names start alike.
    ASSERT_TRUE (ops.deleteFolder (guitar.getParentDirectory()).succeeded);
    EXPECT_EQ (processor.getLoadedPresetPath(), warm.getFullPathName());
}

TEST_F (BankFileOpsTest, AFolderThatVanishedIsReportedMarkedAndLeftAlone)
{
    const auto gone = bank.file ("Vanished");

    const auto question = ops.confirmDeleteFolder (gone);
    EXPECT_TRUE (question.message.isEmpty());
    EXPECT_TRUE (question.refreshLists);
    EXPECT_EQ (lastMessage(), "PRESET - the folder " + q + "Vanished" + q
                              + " is gone (renamed, moved or deleted outside K36). Nothing was deleted.");

    // A folder can also vanish between the question and the answer. deleteFolder therefore looks
    // for it again and does not rely on confirmDeleteFolder having been called.
    const auto result = ops.deleteFolder (gone);
    EXPECT_FALSE (result.succeeded);
    EXPECT_TRUE (result.refreshLists);
    EXPECT_TRUE (result.presetListActive);
    EXPECT_EQ (result.folderAfter, bank.root());
    // No such preset was ever made. The mark is on the folder, and a path below it counts as
    // pending whether or not a file was known there.
    EXPECT_TRUE (pending.isPending (gone.getChildFile ("A.K36Preset").getFullPathName()));
    EXPECT_EQ (lastMessage(), "PRESET - the folder " + q + "Vanished" + q + " is gone (renamed, moved or deleted outside K36). "
                              "It was NOT moved to the Trash, and no stars were changed.");
}

//==============================================================================
TEST_F (BankFileOpsTest, RenamePressedRefusesWhatCannotBeRenamed)
{
    auto search = folderRow (bank.root());
    search.view = BankSelection::searchView;

    // The file is read as soon as RENAME is pressed, so a bad one is refused before a panel opens.
    // A file that exists but cannot be parsed and a file that is missing get different messages.
    // The startup preset is refused although it is an ordinary preset row.
    const std::pair<BankSelection, juce::String> cases[] = {
        { BankSelection(), "PRESET - select a preset to rename, or pick a folder on the left." },
        { presetRow (getDefaultPresetFile()), "PRESET - " + q + "Default" + q + " is the startup preset and cannot be renamed. "
                                              "Every new instance looks for it by that name." },
        { search, "PRESET - Search is a view, not a folder. Click a preset to rename it, or pick a folder on the left." },
        { folderRow (getPresetBankRoot(), 0), "PRESET - that is the preset bank itself, not a folder. Select a folder to rename it." },
        { presetRow (bank.addFile ("Broken.K36Preset", "not a preset")), "PRESET - could not read that file." },
        { presetRow (bank.file ("Missing.K36Preset")), "PRESET - that preset moved or vanished; nothing was renamed." },
    };

    for (const auto& [selection, expected] : cases)
    {
        // No value means that no panel is opened; the reason has already gone to the callback.
        EXPECT_FALSE (ops.renamePressed (selection).has_value()) << expected;
        EXPECT_EQ (lastMessage(), expected);
    }
}

TEST_F (BankFileOpsTest, RenamePressedOpensWithTheFilesNameDescriptionAndTags)
{
    PresetData mid;
    mid.name = "Airy";
    // Role 1 is what the hint below shows as MID. The channel mode parameter is given the same
    // number, as the side preset in a later test does with 2.
    mid.hasRole = true;
    mid.role = 1;
    mid.values[ParamIDs::chanmode] = 1.0f;
    mid.note = "bright top";
    mid.tags = { "air", "top" };
    const auto file = bank.file ("Airy.K36Preset");
    ASSERT_TRUE (writePresetFile (file, mid));

    // A selected preset row wins over the folder list.
    auto selection = folderRow (bank.root());
    selection.preset = file;
    const auto job = ops.renamePressed (selection);

    ASSERT_TRUE (job.has_value());
    EXPECT_EQ (job->kind, BankPanelJob::Kind::renamePreset);
    EXPECT_EQ (job->nameLabel, "NAME");
    EXPECT_EQ (job->nameText, "Airy");
    EXPECT_EQ (job->descriptionText, "bright top");
    // Tags are joined with a comma and a blank, a form the commit step splits again, so text left
    // unedited gives back the same tags.
    EXPECT_EQ (job->tagsText, "air, top");
    EXPECT_EQ (job->hintText, "Stored role: MID  (the name will keep its suffix)");
    // The job carries the file's time from the moment the panel opened. renamePreset compares it
    // with the time on disk and refuses if the file was changed in between.
    EXPECT_EQ (job->notedTimeMs, platform::lastWriteTimeMsOrZero (file));

    const auto plain = ops.renamePressed (presetRow (cold));
    ASSERT_TRUE (plain.has_value());
    EXPECT_EQ (plain->hintText, "Stored role: none (tone preset)");
}

TEST_F (BankFileOpsTest, RenamingALoadedStarredPresetCarriesEverythingAlong)
{
    load (cold);
    load (warm);
    star (warm);

    auto job = ops.renamePressed (presetRow (warm));
    ASSERT_TRUE (job.has_value());
    // Blanks around the name are trimmed, and the empty piece after the last comma is dropped, so
    // "warm, low,  " gives two tags. The last argument is the name the browser shows at present,
    // from which the operation decides whether that display must change.
    const auto result = ops.renamePreset (*job, "  Toasty ", "deep and round", "warm, low,  ", "Warm");

    const auto target = bank.file ("Bass/Toasty.K36Preset");
    EXPECT_TRUE (result.succeeded);
    EXPECT_TRUE (result.closePanel);
    EXPECT_TRUE (result.refreshLists);
    EXPECT_EQ (result.selectPreset, target);
    EXPECT_EQ (result.loadedName, juce::String ("Toasty"));
    EXPECT_FALSE (warm.exists());

    PresetData stored;
    ASSERT_TRUE (readPresetFile (target, stored));
    EXPECT_EQ (stored.note, "deep and round");
    EXPECT_EQ (stored.tags, juce::StringArray ({ "warm", "low" }));
    // The new note and tags are written into the file, and the stored sound has to come through
    // that unchanged.
    EXPECT_FLOAT_EQ (stored.values[ParamIDs::bass], 1.5f);

    EXPECT_FALSE (isStarred (warm));
    EXPECT_TRUE (isStarred (target));
    EXPECT_EQ (processor.getLoadedPresetPath(), target.getFullPathName());
    EXPECT_EQ (processor.getLoadedPresetName(), "Toasty");
    // The recorded file time is renewed along with the path. Without that, the plug-in's own
    // rename would look like a change made by someone else.
    EXPECT_FALSE (presetChangedOnDisk (target, processor.loadedPresetModTimeMs));
    // The sound before loading the renamed preset goes with its old name.
    EXPECT_FALSE (processor.getRescueSnapshot().available);
    EXPECT_TRUE (pending.isPending (warm.getFullPathName()));
    EXPECT_EQ (lastMessage(), "PRESET - renamed to Toasty");
}

TEST_F (BankFileOpsTest, RenamingFollowsTheShownNameOnlyWhenItNamesThatPreset)
{
    // Nothing loaded, and the browser shows the same name: it follows.
    auto job = ops.renamePressed (presetRow (cold));
    ASSERT_TRUE (job.has_value());
    // With no loaded path to go by, the shown name is compared with the preset's old name: "Cold"
    // matches, so the display becomes "Icy". loadedName holds a value only when the browser should
    // change what it shows.
    EXPECT_EQ (ops.renamePreset (*job, "Icy", {}, {}, "Cold").loadedName, juce::String ("Icy"));

    // Another preset is loaded: the shown name is not touched.
    load (guitar);
    job = ops.renamePressed (presetRow (warm));
    ASSERT_TRUE (job.has_value());
    // The shown name "Warm" does match the preset being renamed, but the loaded path points to
    // Pick. The path outweighs the name, so loadedName stays without a value.
    const auto result = ops.renamePreset (*job, "Hot", {}, {}, "Warm");
    EXPECT_TRUE (result.succeeded);
    EXPECT_FALSE (result.loadedName.has_value());
    EXPECT_EQ (processor.getLoadedPresetPath(), guitar.getFullPathName());
}

TEST_F (BankFileOpsTest, ARoleKeepsItsSuffixAndSentenceThroughARename)
{
    PresetData side;
    side.hasRole = true;
    side.role = 2;
    side.values[ParamIDs::chanmode] = 2.0f;
    side.note = "wide";
    // Suffixes are counted from 0 and roles from 1, so role 2 takes the suffix at index 1.
    const auto file = bank.file ("Wide" + getRoleSuffixes()[1] + ".K36Preset");
    ASSERT_TRUE (writePresetFile (file, side));

    auto job = ops.renamePressed (presetRow (file));
    ASSERT_TRUE (job.has_value());
    // Neither the suffix nor the role's sentence is typed here. The operation puts both back from
    // the role stored in the file, so a rename cannot drop them by accident.
    const auto result = ops.renamePreset (*job, "Broad", "very wide", {}, {});

    const auto target = bank.file ("Broad" + getRoleSuffixes()[1] + ".K36Preset");
    ASSERT_TRUE (result.succeeded) << lastMessage();
    EXPECT_EQ (result.selectPreset, target);

    PresetData stored;
    ASSERT_TRUE (readPresetFile (target, stored));
    EXPECT_TRUE (stored.hasRole);
    EXPECT_EQ (stored.role, 2);
    // The expected note is built with the same function the presets use, so a new wording of the
    // role sentence does not break this test.
    EXPECT_EQ (stored.note, applyRoleToNote ("very wide", true, 2));
}

TEST_F (BankFileOpsTest, AChangeOfLetterCaseAloneRenamesInPlace)
{
    auto job = ops.renamePressed (presetRow (cold));
    ASSERT_TRUE (job.has_value());

    ASSERT_TRUE (ops.renamePreset (*job, "COLD", {}, {}, {}).succeeded) << lastMessage();
    EXPECT_TRUE (bank.file ("COLD.K36Preset").existsAsFile());
    // This needs a file system that tells letter case apart. On one that ignores case, the old
    // spelling would still find the renamed file.
    EXPECT_FALSE (cold.exists());
}

TEST_F (BankFileOpsTest, RefusedRenamesChangeNothing)
{
    // One load is enough to make a rescue snapshot available, which the loop needs in order to
    // show that a refusal keeps it.
    load (warm);
    star (warm);

    struct Case
    {
        const char* what;
        // Runs after the panel has opened and before the commit, standing in for another program
        // that changes the bank in that gap.
        std::function<void()> arrange;
        juce::String name, description, tags;
        juce::String message;
    };

    const auto bassFolder = warm.getParentDirectory();
    // The first three cases fail on the typed text, the others on what is found on disk. The
    // letters a to m make 13 tags, one over the limit. "changed" moves only the file's time on by
    // 5 seconds, and that is enough for a refusal. In "folder gone" the file is missing too, but
    // the message about the folder comes first because it says more.
    const Case cases[] = {
        { "bad name", [] {}, "a/b", {}, {}, "PRESET - names cannot contain  / \\ : * ? \" < > |" },
        { "long description", [] {}, "Fine", juce::String::repeatedString ("x", 201), {},
          "PRESET - " + validateDescription (juce::String::repeatedString ("x", 201)) },
        { "too many tags", [] {}, "Fine", {}, "a,b,c,d,e,f,g,h,i,j,k,l,m", "PRESET - that is 13 tags; the limit is 12." },
        { "taken", [this] { bank.addPreset ("Bass/Taken"); }, "Taken", {}, {},
          "PRESET - " + q + "Taken" + q + " already exists there. Nothing was renamed." },
        { "changed", [this] { setLastWriteTimeMs (warm, platform::lastWriteTimeMsOrZero (warm) + 5000); }, "Fine", {}, {},
          "PRESET - " + q + "Warm" + q + " changed on disk since you opened RENAME (another instance, or the Finder). "
          "Nothing was renamed - close this and reopen RENAME to work from the current contents." },
        { "gone", [this] { warm.moveFileTo (bank.file ("Elsewhere.K36Preset")); }, "Fine", {}, {},
          "PRESET - " + q + "Warm" + q + " is gone (moved or deleted outside K36). Nothing was renamed." },
        { "folder in its place", [this] { warm.moveFileTo (bank.file ("Elsewhere.K36Preset")); warm.createDirectory(); }, "Fine", {}, {},
          "PRESET - a folder now has the name " + q + "Warm" + q + ". The preset file is gone. Nothing was renamed." },
        { "folder gone", [this, bassFolder] { bassFolder.moveFileTo (bank.file ("Bass2")); }, "Fine", {}, {},
          "PRESET - the folder that held " + q + "Warm" + q + " was renamed, moved or deleted outside K36. K36 does not guess "
          "which folder it became. Nothing was renamed - close this, find the preset in the browser and rename it there." },
    };

    for (const auto& c : cases)
    {
        const auto job = ops.renamePressed (presetRow (warm));
        ASSERT_TRUE (job.has_value()) << c.what;
        c.arrange();
        // Taken after arrange, so the changes made there belong to the starting state and whatever
        // differs later comes from renamePreset.
        const auto before = listing();
        const auto favouritesBefore = loadFavourites();

        const auto result = ops.renamePreset (*job, c.name, c.description, c.tags, "Warm");

        EXPECT_FALSE (result.succeeded) << c.what;
        EXPECT_FALSE (result.closePanel) << c.what;
        EXPECT_EQ (lastMessage(), c.message) << c.what;
        EXPECT_EQ (listing(), before) << c.what;
        EXPECT_EQ (loadFavourites(), favouritesBefore) << c.what;
        EXPECT_EQ (processor.getLoadedPresetPath(), warm.getFullPathName()) << c.what;
        EXPECT_TRUE (processor.getRescueSnapshot().available) << c.what;
        // This holds even where the file is gone: a refused rename marks nothing, whereas a delete
        // or a move of a vanished preset does mark its path.
        EXPECT_FALSE (pending.hasPending()) << c.what;

        // Put the bank back for the next case.
        bank.root().deleteRecursively();
        bank.root().createDirectory();
        // Remade at the same path, so the star and the loaded record set before the loop still
        // refer to it. The other presets of the fixture are not needed by the remaining cases.
        warm = bank.addPreset ("Bass/Warm", "round low end", { "warm", "bass" });
    }
}

//==============================================================================
TEST_F (BankFileOpsTest, NewFolderIsOfferedOnlyInTheFolderView)
{
    auto search = folderRow (bank.root());
    search.view = BankSelection::searchView;
    EXPECT_FALSE (ops.newFolderPressed (search).has_value());
    EXPECT_EQ (lastMessage(), "PRESET - pick a folder on the left first; Search is a view, not a place a folder can go inside.");

    // The hint calls the root "the top of the bank" and not by its folder name; other folders are
    // named, as the last check shows.
    const auto atRoot = ops.newFolderPressed (folderRow (getPresetBankRoot(), 0));
    ASSERT_TRUE (atRoot.has_value());
    EXPECT_EQ (atRoot->hintText, "The new folder goes inside the top of the bank. "
                                 "Right-click a folder to create one inside that folder instead.");
    EXPECT_EQ (atRoot->nameLabel, "FOLDER NAME");
    EXPECT_FALSE (atRoot->showsDetails);
    EXPECT_TRUE (atRoot->nameText.isEmpty());

    const auto inside = ops.newFolderPressed (folderRow (bank.file ("Bass")));
    ASSERT_TRUE (inside.has_value());
    EXPECT_EQ (inside->hintText, "The new folder goes inside " + q + "Bass" + q
                                 + ". Right-click a folder to create one inside that folder instead.");
}

TEST_F (BankFileOpsTest, CreatingAFolder)
{
    const auto job = ops.newFolderPressed (folderRow (bank.file ("Bass")));
    ASSERT_TRUE (job.has_value());

    // ".." would mean the parent folder. The rule against a leading dot catches it before anything
    // is created.
    const auto invalid = ops.commitFolderName (*job, "..", {});
    EXPECT_FALSE (invalid.succeeded);
    EXPECT_EQ (lastMessage(), "PRESET - a leading dot makes a hidden file the browser cannot show.");

    const auto created = ops.commitFolderName (*job, " Deep ", {});
    EXPECT_TRUE (created.succeeded);
    EXPECT_TRUE (created.closePanel && created.refreshLists && created.openFolderView);
    EXPECT_EQ (created.folderAfter, bank.file ("Bass/Deep"));
    EXPECT_TRUE (bank.file ("Bass/Deep").isDirectory());
    EXPECT_EQ (lastMessage(), "PRESET - folder " + q + "Deep" + q + " ready; Save will put presets in it.");

    // A job describes the place and not a single attempt, so it can be used again. After a refusal
    // closePanel stays false, and the user can correct the name in the open panel.
    const auto again = ops.commitFolderName (*job, "Deep", {});
    EXPECT_FALSE (again.succeeded);
    EXPECT_FALSE (again.closePanel);
    EXPECT_EQ (lastMessage(), "PRESET - folder " + q + "Deep" + q + " already exists.");

    // A file in the way.
    bank.addFile ("Bass/Notes");
    // What has the name is no folder, so the "already exists" answer does not apply; the creation
    // itself fails and its message is shown.
    EXPECT_FALSE (ops.commitFolderName (*job, "Notes", {}).succeeded);
    EXPECT_EQ (lastMessage(), "PRESET - could not create that folder (permissions?)");
}

TEST_F (BankFileOpsTest, RenamingAFolderCarriesStarsRecordRescueAndSelectionAlong)
{
    const auto bass = warm.getParentDirectory();
    load (warm);
    load (cold);     // the rescue snapshot refers to Bass/Warm
    star (warm);
    star (guitar);
    // Sets the record to Warm without a load, which would have replaced the snapshot. Now the
    // record and the snapshot both point into Bass and both have to follow. The made-up name shows
    // later whether the rename left the display alone.
    processor.setLoadedPreset (warm, "Shown Name");   // the loaded preset inside the folder

    const auto job = ops.renamePressed (folderRow (bass));
    ASSERT_TRUE (job.has_value());
    EXPECT_EQ (job->kind, BankPanelJob::Kind::renameFolder);
    EXPECT_EQ (job->nameLabel, "RENAME FOLDER");
    EXPECT_EQ (job->nameText, "Bass");
    EXPECT_EQ (job->hintText, "Rename the folder. The presets inside keep their own names untouched.");

    // The last argument is the preset selected in the browser. It comes back under its new path,
    // from Bass/Warm to Low/Warm, so the selection survives the rename.
    const auto result = ops.commitFolderName (*job, "Low", warm);

    const auto low = bank.file ("Low");
    const auto moved = low.getChildFile ("Warm.K36Preset");
    ASSERT_TRUE (result.succeeded) << lastMessage();
    EXPECT_TRUE (moved.existsAsFile());
    EXPECT_EQ (result.folderAfter, low);
    EXPECT_EQ (result.selectPreset, moved);
    EXPECT_TRUE (isStarred (moved));
    EXPECT_FALSE (isStarred (warm));
    EXPECT_TRUE (isStarred (guitar));                                  // "Bass Guitar" is another folder
    EXPECT_TRUE (guitar.existsAsFile());
    EXPECT_EQ (processor.getLoadedPresetPath(), moved.getFullPathName());
    EXPECT_EQ (processor.getLoadedPresetName(), "Shown Name");
    EXPECT_EQ (processor.getRescueSnapshot().path, moved.getFullPathName());
    EXPECT_TRUE (pending.isPending (warm.getFullPathName()));
    EXPECT_FALSE (pending.isPending (guitar.getFullPathName()));
    EXPECT_EQ (lastMessage(), "PRESET - folder renamed to " + q + "Low" + q + ".");
}

TEST_F (BankFileOpsTest, RenamingAFolderToItsOwnNameOrOnlyItsCase)
{
    const auto bass = warm.getParentDirectory();
    const auto job = ops.renameFolderPressed (bass, folderRow (bass));
    ASSERT_TRUE (job.has_value());

    // Keeping the name is a success with nothing to do: the panel closes, but no list is rebuilt
    // and no message is sent.
    const auto same = ops.commitFolderName (*job, "Bass", {});
    EXPECT_TRUE (same.succeeded);
    EXPECT_TRUE (same.closePanel);
    EXPECT_FALSE (same.refreshLists);
    EXPECT_TRUE (messages.isEmpty());

    // The commit above changed nothing on disk, so the job still names an existing folder and can
    // be used once more.
    EXPECT_TRUE (ops.commitFolderName (*job, "BASS", {}).succeeded) << lastMessage();
    EXPECT_TRUE (bank.file ("BASS/Warm.K36Preset").existsAsFile());
}

TEST_F (BankFileOpsTest, RenamingAFolderOntoATakenNameIsRefused)
{
    const auto bass = warm.getParentDirectory();
    const auto job = ops.renameFolderPressed (bass, folderRow (bass));
    ASSERT_TRUE (job.has_value());
    const auto before = listing();

    // One name belongs to a folder and the other to a preset file. Both block the rename, so the
    // check covers files as well as folders.
    for (const auto* taken : { "Bass Guitar", "Cold.K36Preset" })
    {
        const auto result = ops.commitFolderName (*job, taken, {});
        EXPECT_FALSE (result.succeeded);
        EXPECT_FALSE (result.closePanel);
        EXPECT_EQ (lastMessage(), "PRESET - " + q + taken + q + " already exists.");
    }

    EXPECT_EQ (listing(), before);
    EXPECT_FALSE (pending.hasPending());
}

//==============================================================================
TEST_F (BankFileOpsTest, EditingDescriptionAndTags)
{
    EXPECT_FALSE (ops.editDetailsPressed (BankSelection()).has_value());
    EXPECT_EQ (lastMessage(), "PRESET - select a preset first, then EDIT DESCRIPTION AND TAGS.");

    EXPECT_FALSE (ops.editDetailsPressed (presetRow (bank.file ("Gone.K36Preset"))).has_value());
    EXPECT_EQ (lastMessage(), "PRESET - that preset moved or vanished; nothing was changed.");

    load (warm);
    const auto job = ops.editDetailsPressed (presetRow (warm));
    ASSERT_TRUE (job.has_value());
    EXPECT_TRUE (job->nameReadOnly);
    // The name is fixed in this panel, so typing starts in the description.
    EXPECT_TRUE (job->focusesDescription());
    EXPECT_EQ (job->nameLabel, "NAME (fixed - this edits the description and tags only)");
    EXPECT_EQ (job->descriptionText, "round low end");
    EXPECT_EQ (job->tagsText, "warm, bass");

    // A tag that breaks the rules stops the whole commit. The job stays usable, and the next call
    // corrects the text with it.
    EXPECT_FALSE (ops.commitDetails (*job, {}, "#hash").succeeded);
    EXPECT_TRUE (lastMessage().startsWith ("PRESET - a tag cannot start with #"));

    // The blank piece between the commas is dropped, leaving two tags. They replace the old ones
    // and are not added to them.
    const auto result = ops.commitDetails (*job, "soft", "soft, , dark");
    EXPECT_TRUE (result.succeeded);
    EXPECT_TRUE (result.closePanel);
    EXPECT_EQ (lastMessage(), "PRESET - description and tags updated for " + q + "Warm" + q + ".");

    PresetData stored;
    ASSERT_TRUE (readPresetFile (warm, stored));
    EXPECT_EQ (stored.note, "soft");
    EXPECT_EQ (stored.tags, juce::StringArray ({ "soft", "dark" }));
    // The own write is not taken for a change on disk.
    EXPECT_FALSE (presetChangedOnDisk (warm, processor.loadedPresetModTimeMs));
    EXPECT_EQ (processor.getLoadedPresetName(), "Warm");

    // The same job is committed once more, now without its file. commitDetails looks for the file
    // when it is about to write, since the check made when the panel opened may be out of date.
    warm.deleteFile();
    EXPECT_FALSE (ops.commitDetails (*job, "x", {}).succeeded);
    EXPECT_EQ (lastMessage(), "PRESET - " + q + "Warm" + q + " is gone (moved or deleted outside K36). Nothing was written.");
}

TEST_F (BankFileOpsTest, TheStartupDefaultKeepsItsTagsAndTheBrowserGoesToTheRoot)
{
    PresetData existing;
    existing.tags = { "start" };
    ASSERT_TRUE (writePresetFile (getDefaultPresetFile(), existing));
    load (warm);
    // Makes the startup preset the loaded one while the sound of Warm stays in place. The save
    // then writes over the loaded preset, so its recorded time has to be renewed too.
    processor.setLoadedPreset (getDefaultPresetFile(), "Default");

    const auto result = ops.saveStartupDefault();

    EXPECT_TRUE (result.succeeded);
    EXPECT_TRUE (result.refreshLists && result.openFolderView);
    EXPECT_EQ (result.folderAfter, getPresetBankRoot());
    EXPECT_EQ (result.selectPreset, getDefaultPresetFile());
    // load (warm) had made a snapshot available, so this shows that the save itself drops it.
    EXPECT_FALSE (processor.getRescueSnapshot().available);
    EXPECT_FALSE (presetChangedOnDisk (getDefaultPresetFile(), processor.loadedPresetModTimeMs));
    EXPECT_EQ (lastMessage(), "PRESET - saved as the startup default (in the bank root); every new insert of K36 starts here. "
                              "Save over it again to change it.");

    PresetData stored;
    ASSERT_TRUE (readPresetFile (getDefaultPresetFile(), stored));
    // Only the tags are taken over from the file that was there. The note is replaced by a fixed
    // sentence, and no role is stored.
    EXPECT_EQ (stored.tags, juce::StringArray ({ "start" }));
    EXPECT_EQ (stored.note, "Loaded on every new instance of K36.");
    EXPECT_FALSE (stored.hasRole);
    // Compared with the live parameter, because the save takes the sound now in the processor and
    // not the contents of a preset file.
    EXPECT_FLOAT_EQ (stored.values[ParamIDs::bass], processor.apvts.getRawParameterValue (ParamIDs::bass)->load());
}

//==============================================================================
TEST_F (BankFileOpsTest, MovingAPresetCarriesStarRecordAndRescueAlong)
{
    load (warm);
    load (cold);     // the rescue snapshot refers to Bass/Warm
    processor.setLoadedPreset (warm, "Shown Name");
    star (warm);
    // The destination is given as an index into this list, as a menu would give it. Index 1 is the
    // test bank's root, so Bass/Warm becomes Warm one level up.
    const juce::StringArray folders { getPresetBankRoot().getFullPathName(), bank.root().getFullPathName(),
                                      warm.getParentDirectory().getFullPathName() };

    const auto result = ops.movePreset (warm, folders, 1);

    const auto target = bank.file ("Warm.K36Preset");
    ASSERT_TRUE (result.succeeded) << lastMessage();
    EXPECT_TRUE (target.existsAsFile());
    EXPECT_FALSE (warm.exists());
    EXPECT_EQ (result.folderAfter, bank.root());
    EXPECT_FALSE (result.openFolderView);
    EXPECT_EQ (result.selectPreset, target);
    EXPECT_TRUE (isStarred (target));
    EXPECT_EQ (processor.getLoadedPresetPath(), target.getFullPathName());
    // A moved preset is recorded under its file name, so "Shown Name" is lost here. Renaming the
    // folder around it keeps the shown name.
    EXPECT_EQ (processor.getLoadedPresetName(), "Warm");
    EXPECT_EQ (processor.getRescueSnapshot().path, target.getFullPathName());
    EXPECT_TRUE (pending.isPending (warm.getFullPathName()));
    EXPECT_EQ (lastMessage(), "PRESET - moved " + q + "Warm" + q + " to " + q + bank.root().getFileName() + q + ".");
}

TEST_F (BankFileOpsTest, RefusedPresetMovesChangeNothing)
{
    // Puts a second Warm into Bass Guitar, so that the move to index 2 meets a taken name.
    bank.addPreset ("Bass Guitar/Warm");
    const juce::StringArray folders { getPresetBankRoot().getFullPathName(), warm.getParentDirectory().getFullPathName(),
                                      guitar.getParentDirectory().getFullPathName() };
    const auto before = listing();

    // The list has three entries, so index 3 is the first one past its end, as when a folder left
    // the bank after the list was made. The startup preset is refused even with a valid
    // destination.
    const std::tuple<juce::File, int, juce::String> cases[] = {
        { getDefaultPresetFile(), 1, "PRESET - " + q + "Default" + q + " is the startup preset and stays in the bank root. Nothing was moved." },
        { warm, 3, "PRESET - that folder is no longer in the bank. Nothing was moved." },
        { warm, 1, "PRESET - " + q + "Warm" + q + " is already in " + q + "Bass" + q + "." },
        { warm, 2, "PRESET - " + q + "Bass Guitar" + q + " already has a " + q + "Warm" + q + ". Rename one of them first; nothing was moved." },
    };

    for (const auto& [file, index, expected] : cases)
    {
        EXPECT_FALSE (ops.movePreset (file, folders, index).succeeded) << expected;
        EXPECT_EQ (lastMessage(), expected);
    }

    EXPECT_EQ (listing(), before);
    EXPECT_FALSE (pending.hasPending());

    // Comes after the check for no marks because this refusal does leave one: a vanished preset is
    // marked and the lists are rebuilt, though nothing was moved.
    const auto gone = ops.movePreset (bank.file ("Lost.K36Preset"), folders, 1);
    EXPECT_TRUE (gone.refreshLists);
    EXPECT_EQ (lastMessage(), "PRESET - " + q + "Lost" + q + " is gone (deleted or moved outside K36). Nothing was moved.");
    EXPECT_TRUE (pending.isPending (bank.file ("Lost.K36Preset").getFullPathName()));
}

TEST_F (BankFileOpsTest, MovingAFolderTakesEverythingAndItsStarsAlong)
{
    const auto bass = warm.getParentDirectory();
    const auto into = guitar.getParentDirectory();
    load (warm);
    star (warm);
    star (guitar);
    const juce::StringArray folders { getPresetBankRoot().getFullPathName(), bass.getFullPathName(), into.getFullPathName() };

    // The folder goes in whole and keeps its name, so Bass/Warm ends up as Bass Guitar/Bass/Warm.
    // The text at the end is the destination's label for the message; the index picks the folder.
    const auto result = ops.moveFolder (bass, folders, 2, "Bass Guitar");

    const auto moved = into.getChildFile ("Bass/Warm.K36Preset");
    ASSERT_TRUE (result.succeeded) << lastMessage();
    EXPECT_TRUE (moved.existsAsFile());
    EXPECT_EQ (result.folderAfter, into);
    EXPECT_TRUE (isStarred (moved));
    EXPECT_TRUE (isStarred (guitar));
    EXPECT_EQ (processor.getLoadedPresetPath(), moved.getFullPathName());
    EXPECT_EQ (processor.getLoadedPresetName(), "Warm");
    EXPECT_TRUE (pending.isPending (warm.getFullPathName()));
    EXPECT_EQ (lastMessage(), "PRESET - moved folder " + q + "Bass" + q + " to " + q + "Bass Guitar" + q + ", with everything in it.");
}

TEST_F (BankFileOpsTest, RefusedFolderMovesChangeNothing)
{
    const auto bass = warm.getParentDirectory();
    // Bass/Deep gives a destination below the folder being moved, and Bass Guitar/Bass a name that
    // is already taken there.
    bank.file ("Bass/Deep").createDirectory();
    bank.file ("Bass Guitar/Bass").createDirectory();
    const juce::StringArray folders { getPresetBankRoot().getFullPathName(), bank.root().getFullPathName(), bass.getFullPathName(),
                                      bank.file ("Bass/Deep").getFullPathName(), guitar.getParentDirectory().getFullPathName() };
    const auto before = listing();

    // Index 5 is one past the five entries. Index 2 is Bass itself and 3 lies below it, and both
    // would put the folder inside itself. Index 1 is the parent it already has, and 4 holds
    // another Bass.
    const std::tuple<int, juce::String, juce::String> cases[] = {
        { 5, "x", "PRESET - that folder is no longer in the bank. Nothing was moved." },
        { 2, "Bass", "PRESET - cannot move " + q + "Bass" + q + " inside itself." },
        { 3, "Deep", "PRESET - cannot move " + q + "Bass" + q + " inside itself." },
        { 1, "Test", "PRESET - " + q + "Bass" + q + " is already in " + q + "Test" + q + "." },
        { 4, "Bass Guitar", "PRESET - " + q + "Bass Guitar" + q + " already has a folder called " + q + "Bass" + q
                            + ". Rename one of them first; nothing was moved." },
    };

    for (const auto& [index, label, expected] : cases)
    {
        EXPECT_FALSE (ops.moveFolder (bass, folders, index, label).succeeded) << expected;
        EXPECT_EQ (lastMessage(), expected);
    }

    EXPECT_EQ (listing(), before);
    EXPECT_FALSE (pending.hasPending());
}

TEST_F (BankFileOpsTest, AStarThatCannotFollowIsReportedButTheMoveStands)
{
    // A folder made outside the plug-in, with a name no favourites key can hold.
    const auto odd = bank.file ("Odd\\Name");
    // On Linux a backslash is an ordinary character in a file name, so this makes one folder and
    // not two. The doubled backslash in the source stands for a single one.
    ASSERT_TRUE (odd.createDirectory());
    star (cold);
    const juce::StringArray folders { getPresetBankRoot().getFullPathName(), odd.getFullPathName() };

    const auto result = ops.movePreset (cold, folders, 1);

    // The file is moved before the star is dealt with, and a star that cannot follow does not undo
    // the move or count as a failure.
    EXPECT_TRUE (result.succeeded);
    EXPECT_TRUE (odd.getChildFile ("Cold.K36Preset").existsAsFile());
    // The star is still listed under the old path, although no preset is there any more. It was
    // not dropped, and the message tells the user how to set it again.
    EXPECT_TRUE (isStarred (cold));
    EXPECT_EQ (lastMessage(), "PRESET - moved " + q + "Cold" + q + " to " + q + "Odd\\Name" + q + ". ITS STAR DID NOT FOLLOW: "
                              "that folder's name holds a character the favourites list cannot store. Rename the folder and star it again.");
}
