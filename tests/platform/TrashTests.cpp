/*
 * Tests moving items to the trash: the item goes under "files" and a matching .trashinfo under
 * "info", recording where it came from. Except for one test on another file system, they act on
 * the single trash folder that platform::trashFolder returns. Tests that depend on exact names
 * therefore empty it first, and the one that blocks it with a file removes that file at the end.
 */
#include <gtest/gtest.h>

#include "platform/PlatformFolders.h"
#include "platform/Trash.h"
#include "tests/common/TestEnvironment.h"

#include <sys/stat.h>

namespace
{
    // Keeps only the permission and special bits, without the file type, so a folder with 040700
    // gives 0700.
    mode_t modeOf (const juce::File& file)
    {
        struct stat info {};
        EXPECT_EQ (::stat (file.getFullPathName().toRawUTF8(), &info), 0);
        return info.st_mode & 07777;
    }
}

TEST (Trash, LivesInTheUsersDataFolder)
{
    EXPECT_EQ (platform::trashFolder().getFullPathName(),
               k36test::testHome().getChildFile (".local/share/Trash").getFullPathName());
}

TEST (Trash, InfoTextPercentEncodesThePathAndStampsLocalTime)
{
    // Month 11 is December, hence "2026-12" in the expected text. The final true makes these local
    // time fields, so the result does not depend on the machine's time zone.
    const juce::Time time (2026, 11, 26, 7, 5, 9, 0, true);   // months count from 0
    // Encoding works on UTF-8 bytes: the one accented letter is the two bytes c3 a9 and becomes
    // %C3%A9. The slashes stay as they are, while space, percent and hash become %20, %25 and %23.
    const auto text = platform::makeTrashInfo (juce::File (juce::CharPointer_UTF8 ("/home/u/Bass 50%/Caf\xc3\xa9 #1.K36Preset")), time);

    EXPECT_EQ (text, "[Trash Info]\n"
                     "Path=/home/u/Bass%2050%25/Caf%C3%A9%20%231.K36Preset\n"
                     "DeletionDate=2026-12-26T07:05:09\n");
}

TEST (Trash, MovesFilesAndFoldersUnderFreeNamesWithTheirInfoFiles)
{
    k36test::ScratchFolder scratch;
    const auto trash = platform::trashFolder();
    // A Warm.K36Preset left from before would take the plain name and shift the numbering expected
    // below.
    trash.deleteRecursively();

    const auto first = scratch.get().getChildFile ("a/Warm.K36Preset");
    const auto second = scratch.get().getChildFile ("b/Warm.K36Preset");
    const auto folder = scratch.get().getChildFile ("Bass");

    for (const auto& f : { first, second, folder.getChildFile ("Sub.K36Preset") })
    {
        ASSERT_TRUE (f.getParentDirectory().createDirectory());
        // Each file's text is the name of its parent folder, "a", "b" or "Bass", so the trashed
        // copies can be told apart after renaming.
        ASSERT_TRUE (f.replaceWithText (f.getParentDirectory().getFileName()));
    }

    ASSERT_TRUE (platform::moveToTrash (first));
    // The plain name is already taken by the first item, so this one gets a number before its
    // extension: Warm.2.K36Preset. The calls must stay in this order for the checks below.
    ASSERT_TRUE (platform::moveToTrash (second));
    ASSERT_TRUE (platform::moveToTrash (folder));

    EXPECT_FALSE (first.exists());
    EXPECT_FALSE (second.exists());
    EXPECT_FALSE (folder.exists());

    const auto files = trash.getChildFile ("files");
    const auto info = trash.getChildFile ("info");
    EXPECT_EQ (files.getChildFile ("Warm.K36Preset").loadFileAsString(), "a");
    EXPECT_EQ (files.getChildFile ("Warm.2.K36Preset").loadFileAsString(), "b");
    EXPECT_EQ (files.getChildFile ("Bass/Sub.K36Preset").loadFileAsString(), "Bass");

    // The line breaks on both sides make this match the whole Path line. It compares the unencoded
    // path, so the scratch path must hold no characters that would be percent-encoded.
    EXPECT_TRUE (info.getChildFile ("Warm.K36Preset.trashinfo").loadFileAsString()
                     .contains ("\nPath=" + first.getFullPathName() + "\n"));
    EXPECT_TRUE (info.getChildFile ("Warm.2.K36Preset.trashinfo").loadFileAsString()
                     .contains ("\nPath=" + second.getFullPathName() + "\n"));
    EXPECT_TRUE (info.getChildFile ("Bass.trashinfo").existsAsFile());

    EXPECT_EQ (modeOf (trash), 0700u);
    EXPECT_EQ (modeOf (files), 0700u);
    EXPECT_EQ (modeOf (info), 0700u);
}

TEST (Trash, RefusesWhatIsNotThere)
{
    k36test::ScratchFolder scratch;
    EXPECT_FALSE (platform::moveToTrash (scratch.get().getChildFile ("missing.K36Preset")));
    EXPECT_FALSE (platform::moveToTrash (juce::File()));
    // A refused move must not leave an info file that describes an item the trash does not have.
    EXPECT_FALSE (platform::trashFolder().getChildFile ("info/missing.K36Preset.trashinfo").exists());
}

// Nothing is deleted for good when the trash cannot be made.
TEST (Trash, KeepsTheItemWhenTheTrashCannotBeCreated)
{
    k36test::ScratchFolder scratch;
    const auto trash = platform::trashFolder();
    trash.deleteRecursively();
    // With the old trash gone, its parent has to exist before a plain file can be put in its
    // place.
    ASSERT_TRUE (trash.getParentDirectory().createDirectory());
    ASSERT_TRUE (trash.replaceWithText ("a file where the trash folder must be"));

    const auto item = scratch.get().getChildFile ("Keep.K36Preset");
    ASSERT_TRUE (item.replaceWithText ("keep"));

    EXPECT_FALSE (platform::moveToTrash (item));
    EXPECT_EQ (item.loadFileAsString(), "keep");
    // The trash path is shared, so a blocker left here would make later moves fail.
    trash.deleteFile();
}

// A bank on another file system than the user's trash: the item goes to
// that file system's own trash, at its top, with the path relative to it.
TEST (Trash, AnItemOnAnotherFileSystemGoesToThatFileSystemsOwnTrash)
{
    const juce::File shm ("/dev/shm");
    struct stat shmInfo {}, homeInfo {};
    // The test makes sense only if both places can be examined, their device numbers differ and
    // /dev/shm is writable. On the same device the item would belong in the home trash.
    if (::stat ("/dev/shm", &shmInfo) != 0 || ::stat (juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                                          .getFullPathName().toRawUTF8(), &homeInfo) != 0
         || shmInfo.st_dev == homeInfo.st_dev || ::access ("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "needs /dev/shm as a writable file system of its own";

    // /dev/shm is shared with other processes, so the random name keeps this run from meeting
    // foreign files. It names both the folder and the item.
    const auto unique = "k36-trash-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());
    const auto scratch = shm.getChildFile (unique);
    const auto item = scratch.getChildFile ("Bass/" + unique + ".K36Preset");
    ASSERT_TRUE (item.getParentDirectory().createDirectory());
    ASSERT_TRUE (item.replaceWithText ("deep"));

    const auto trash = shm.getChildFile (".Trash-" + juce::String ((int) ::getuid()));
    // A trash that was already there may hold the user's own items, so the whole folder is removed
    // only if it did not exist before the move.
    const bool trashWasThere = trash.exists();

    juce::String problem;
    // Results are collected into locals and the files removed before the first check on them,
    // because a failing ASSERT returns at once and would leave files in /dev/shm.
    const bool moved = platform::moveToTrash (item, problem);
    const auto trashed = trash.getChildFile ("files/" + item.getFileName());
    const auto info = trash.getChildFile ("info/" + item.getFileName() + ".trashinfo");
    const auto infoText = info.loadFileAsString();
    const auto content = trashed.loadFileAsString();
    // True when neither group nor others have any permission bit: 0700 & 077 is 0, while 0755 &
    // 077 is 055.
    const bool privateFolder = (modeOf (trash) & 077) == 0;
    trashed.deleteFile();
    info.deleteFile();
    scratch.deleteRecursively();
    if (! trashWasThere)
        trash.deleteRecursively();

    ASSERT_TRUE (moved) << problem;
    EXPECT_FALSE (item.exists());
    EXPECT_EQ (content, "deep");
    // The path is relative to the top of that file system, so it starts with the random folder
    // name and not with /dev/shm.
    EXPECT_TRUE (infoText.contains ("\nPath=" + unique + "/Bass/" + unique + ".K36Preset\n")) << infoText;
    EXPECT_TRUE (privateFolder);
    EXPECT_FALSE (platform::trashFolder().getChildFile ("files/" + item.getFileName()).exists());
}

// Names near the file system's limit: the info file's name would be too long,
// so the trashed name is shortened, keeps its extension and stays unique.
TEST (Trash, ANameTooLongForItsInfoFileIsShortenedAndKeptUnique)
{
    k36test::ScratchFolder scratch;
    const auto trash = platform::trashFolder();
    trash.deleteRecursively();

    struct Case { const char* what; juce::String stem; };
    // The extension adds 10 bytes: 240 + 10 = 250, and 120 * 2 + 1 + 10 = 251. Both fit a 255-byte
    // limit, but another 10 bytes for ".trashinfo" do not. In the second stem, a cut after an odd
    // number of bytes would split a letter.
    const Case cases[] = {
        { "ASCII, 250 bytes", juce::String::repeatedString ("w", 240) },
        { "two-byte letters, 251 bytes", juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa4"), 120) + "x" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::StringArray trashedNames;

        // Two items with the same long name make the shortened names collide, so uniqueness is
        // tested together with length.
        for (const char* folder : { "a", "b" })
        {
            const auto item = scratch.get().getChildFile (folder).getChildFile (c.stem + ".K36Preset");
            ASSERT_TRUE (item.getParentDirectory().createDirectory());
            {
                // Written in place: a temporary sibling's name would be too long.
                juce::FileOutputStream out (item);
                // The stream lives in its own block so that it is flushed and closed before the
                // item is moved.
                ASSERT_TRUE (out.openedOk());
                out.writeText (folder, false, false, nullptr);
            }

            juce::String problem;
            ASSERT_TRUE (platform::moveToTrash (item, problem)) << problem;
            EXPECT_FALSE (item.exists());

            // The trashed name is not known in advance, so it is found through the info file whose
            // text contains this source folder. Dropping only the last extension turns
            // "name.K36Preset.trashinfo" back into "name.K36Preset".
            for (const auto& info : trash.getChildFile ("info").findChildFiles (juce::File::findFiles, false))
                if (info.loadFileAsString().contains ("/" + juce::String (folder) + "/"))
                    trashedNames.addIfNotAlreadyThere (info.getFileNameWithoutExtension());
        }

        // Equal names would be added only once and leave a size of 1, so 2 means that both items
        // were found under different names.
        ASSERT_EQ (trashedNames.size(), 2);
        for (const auto& name : trashedNames)
        {
            // The 10 is the length of ".trashinfo", so the trashed name itself may have at most
            // 245 bytes.
            EXPECT_LE (name.getNumBytesAsUTF8() + 10, 255u) << name;
            EXPECT_TRUE (name.endsWith (".K36Preset")) << name;
            EXPECT_TRUE (trash.getChildFile ("files").getChildFile (name).existsAsFile()) << name;
        }
        // The search above goes by source folder only, so info files from the first case would
        // also match in the second.
        trash.deleteRecursively();
    }
}
