/*
 * Checks the platform helpers for file times, permissions, renames and folder listing against real
 * entries on disk. Each test works in its own ScratchFolder, fills it through makeFile and
 * compares what a helper reports with the state it set up by direct system calls or framework
 * calls. Refused operations are checked twice: by the returned false, and by reading the entries
 * again to see that nothing was lost.
 */
#include <gtest/gtest.h>

#include "platform/FilePermissions.h"
#include "platform/FolderListing.h"
#include "platform/FileRenames.h"
#include "platform/FileTimes.h"
#include "tests/common/TestEnvironment.h"

#include <fcntl.h>
#include <map>
#include <sys/stat.h>

namespace
{
    // Creates missing parent folders too, so tests can name nested paths directly. It uses EXPECT
    // because the ASSERT macros return without a value, which a function returning a File cannot
    // do; a failed write is therefore recorded and the test goes on.
    juce::File makeFile (const juce::File& file, const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    // The mask drops the file type bits that stat puts in the same field, so a regular file with
    // mode 0644 gives exactly 0644. If stat fails, the zeroed struct makes the result 0.
    mode_t modeOf (const juce::File& file)
    {
        struct stat info {};
        EXPECT_EQ (::stat (file.getFullPathName().toRawUTF8(), &info), 0);
        return info.st_mode & 07777;
    }
}

TEST (FileTimes, KeepsMillisecondsAndReportsMissingFiles)
{
    k36test::ScratchFolder scratch;
    const auto file = makeFile (scratch.get().getChildFile ("a.txt"), "x");

    // The first entry is the access time, the second the write time. Their fractions differ so
    // that reading the wrong one shows: 1700000000 s and 123456789 ns must give 1700000000123 ms,
    // while the access time would end in 987.
    const struct timespec times[2] = { { 1700000000, 987654321 }, { 1700000000, 123456789 } };
    ASSERT_EQ (::utimensat (AT_FDCWD, file.getFullPathName().toRawUTF8(), times, 0), 0);

    EXPECT_EQ (platform::lastWriteTimeMs (file), std::optional<juce::int64> (1700000000123));
    EXPECT_EQ (platform::lastWriteTimeMsOrZero (file), 1700000000123);

    EXPECT_FALSE (platform::lastWriteTimeMs (scratch.get().getChildFile ("missing")).has_value());
    // Zero stands for a time that cannot be read, whether the path is missing or empty; only the
    // optional form tells this apart from a real time of 0.
    EXPECT_EQ (platform::lastWriteTimeMsOrZero (scratch.get().getChildFile ("missing")), 0);
    EXPECT_EQ (platform::lastWriteTimeMsOrZero (juce::File()), 0);
}

// The owner's write bit is the read-only attribute; clearing it never opens
// the file to group or others.
TEST (FilePermissions, ReadOnlyBitAndClearingAddsOwnerWriteOnly)
{
    k36test::ScratchFolder scratch;
    const auto file = makeFile (scratch.get().getChildFile ("p.txt"), "x");

    struct Case { mode_t before; bool readOnly; mode_t after; };
    // The mode afterwards is the mode before with 0200 added: 0440 becomes 0640, and 0404 becomes
    // 0604 with the group still shut out. The last two already have that bit and must come back
    // unchanged, with the call still reporting success.
    const Case cases[] = {
        { 0444, true,  0644 },
        { 0400, true,  0600 },
        { 0440, true,  0640 },
        { 0404, true,  0604 },
        { 0644, false, 0644 },
        { 0600, false, 0600 },
    };

    for (const auto& c : cases)
    {
        // chmod sets the mode exactly, without the umask, so each case starts from its own value
        // whatever the previous one left on the shared file.
        ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), c.before), 0);
        EXPECT_EQ (platform::isReadOnly (file), c.readOnly) << std::oct << c.before;
        EXPECT_TRUE (platform::clearReadOnly (file));
        EXPECT_EQ (modeOf (file), c.after) << std::oct << c.before;
    }

    // A missing file does not count as read-only, yet clearing it fails, so false from isReadOnly
    // does not prove that the file exists.
    EXPECT_FALSE (platform::isReadOnly (scratch.get().getChildFile ("missing")));
    EXPECT_FALSE (platform::clearReadOnly (scratch.get().getChildFile ("missing")));
}

TEST (ReplaceWithTemporary, ReplacesOrCreatesTheTargetAndConsumesTheTemporary)
{
    k36test::ScratchFolder scratch;
    const auto target = makeFile (scratch.get().getChildFile ("t.txt"), "old");
    const auto temporary = makeFile (scratch.get().getChildFile ("t_temp1.txt"), "new");

    ASSERT_TRUE (platform::replaceWithTemporary (temporary, target));
    EXPECT_EQ (target.loadFileAsString(), "new");
    EXPECT_FALSE (temporary.exists());

    // Nothing exists under this name, so here the call has to create the target instead of
    // replacing one.
    const auto fresh = scratch.get().getChildFile ("fresh.txt");
    const auto second = makeFile (scratch.get().getChildFile ("fresh_temp2.txt"), "made");
    ASSERT_TRUE (platform::replaceWithTemporary (second, fresh));
    EXPECT_EQ (fresh.loadFileAsString(), "made");
}

TEST (ReplaceWithTemporary, FailsWithoutTouchingEitherFileWhenTheTargetCannotBeReplaced)
{
    k36test::ScratchFolder scratch;
    const auto temporary = makeFile (scratch.get().getChildFile ("x_temp1.txt"), "new");

    // A file where a folder must be.
    const auto blocker = makeFile (scratch.get().getChildFile ("blocker"), "file");
    // The target's parent is a regular file, so no entry can be made below it. The temporary must
    // survive this attempt, as the next one uses it again.
    EXPECT_FALSE (platform::replaceWithTemporary (temporary, blocker.getChildFile ("target.txt")));

    // A folder where the target must be.
    const auto folder = scratch.get().getChildFile ("folder");
    // The file inside makes the folder non-empty and gives the test something to find afterwards,
    // should the folder have been replaced or cleared.
    makeFile (folder.getChildFile ("inside.txt"), "kept");
    EXPECT_FALSE (platform::replaceWithTemporary (temporary, folder));

    EXPECT_EQ (temporary.loadFileAsString(), "new");
    EXPECT_EQ (blocker.loadFileAsString(), "file");
    EXPECT_EQ (folder.getChildFile ("inside.txt").loadFileAsString(), "kept");
}

TEST (RenameNoReplace, RenamesFilesAndFoldersToFreeNames)
{
    k36test::ScratchFolder scratch;
    const auto file = makeFile (scratch.get().getChildFile ("a.txt"), "a");
    const auto folder = scratch.get().getChildFile ("dir");
    makeFile (folder.getChildFile ("inner.txt"), "inner");

    ASSERT_TRUE (platform::renameNoReplace (file, scratch.get().getChildFile ("b.txt")));
    EXPECT_EQ (scratch.get().getChildFile ("b.txt").loadFileAsString(), "a");
    EXPECT_FALSE (file.exists());

    ASSERT_TRUE (platform::renameNoReplace (folder, scratch.get().getChildFile ("moved")));
    // The folder moves as one entry, so its content is found under the new name.
    EXPECT_EQ (scratch.get().getChildFile ("moved/inner.txt").loadFileAsString(), "inner");

    // Letter case alone is a different name on this disk.
    ASSERT_TRUE (platform::renameNoReplace (scratch.get().getChildFile ("b.txt"), scratch.get().getChildFile ("B.txt")));
    EXPECT_TRUE (scratch.get().getChildFile ("B.txt").existsAsFile());
}

// A plain rename would replace an existing file, or an empty folder.
TEST (RenameNoReplace, RefusesEveryTakenNameAndBothEntriesSurvive)
{
    k36test::ScratchFolder scratch;
    const auto& dir = scratch.get();

    const auto source = makeFile (dir.getChildFile ("source.txt"), "source");
    const auto takenFile = makeFile (dir.getChildFile ("taken.txt"), "taken");
    const auto emptyFolder = dir.getChildFile ("empty");
    // It has to stay empty: a filled folder would stop a plain rename as well, and the test would
    // no longer show the difference.
    ASSERT_TRUE (emptyFolder.createDirectory());
    const auto sourceFolder = dir.getChildFile ("srcdir");
    makeFile (sourceFolder.getChildFile ("x.txt"), "x");

    EXPECT_FALSE (platform::renameNoReplace (source, takenFile));
    EXPECT_FALSE (platform::renameNoReplace (sourceFolder, emptyFolder));
    EXPECT_FALSE (platform::renameNoReplace (sourceFolder, takenFile));
    // The destination is free in these two calls; they fail because of the source, which is
    // missing in one and an empty path in the other.
    EXPECT_FALSE (platform::renameNoReplace (dir.getChildFile ("missing"), dir.getChildFile ("other")));
    EXPECT_FALSE (platform::renameNoReplace (juce::File(), dir.getChildFile ("other")));

    EXPECT_EQ (source.loadFileAsString(), "source");
    EXPECT_EQ (takenFile.loadFileAsString(), "taken");
    EXPECT_TRUE (emptyFolder.isDirectory());
    EXPECT_EQ (sourceFolder.getChildFile ("x.txt").loadFileAsString(), "x");
}

TEST (RenameSameEntry, OnlyRenamesWhenBothNamesLeadToOneEntry)
{
    k36test::ScratchFolder scratch;
    // The names differ only in case, and on a case-sensitive disk they are two separate files.
    // Treating them as one entry would let the rename overwrite "warm.txt" and lose its "b".
    const auto a = makeFile (scratch.get().getChildFile ("Warm.txt"), "a");
    const auto b = makeFile (scratch.get().getChildFile ("warm.txt"), "b");

    EXPECT_TRUE (platform::isSameFile (a, a));
    EXPECT_FALSE (platform::isSameFile (a, b));
    EXPECT_FALSE (platform::renameSameEntry (a, b));
    EXPECT_EQ (a.loadFileAsString(), "a");
    EXPECT_EQ (b.loadFileAsString(), "b");
}

// The bank's lookups list folders through their descriptor; what they see
// must be what the framework's listing of files shows, entry for entry.
TEST (FolderListing, ListsWhatTheFrameworksFileListingShows)
{
    k36test::ScratchFolder scratch;
    const auto folder = scratch.get().getChildFile ("folder");
    makeFile (folder.getChildFile ("plain.K36Preset"), "x");
    makeFile (folder.getChildFile (".hidden.K36Preset"), "x");
    // Names that begin with dots are ordinary entries; only "." and ".." themselves are special.
    // This file, and the folder named "..." below, catch a filter that looks at the leading dots
    // alone.
    makeFile (folder.getChildFile ("...dots"), "x");
    ASSERT_TRUE (folder.getChildFile ("sub").createDirectory());
    ASSERT_TRUE (folder.getChildFile ("...").createDirectory());
    ASSERT_TRUE (folder.getChildFile ("plain.K36Preset").createSymbolicLink (folder.getChildFile ("to file"), false));
    ASSERT_TRUE (folder.getChildFile ("sub").createSymbolicLink (folder.getChildFile ("to folder"), false));
    // "gone" is never created. This link and the one pointing at itself cannot be resolved to a
    // folder, so both are expected among the files.
    ASSERT_TRUE (folder.getChildFile ("gone").createSymbolicLink (folder.getChildFile ("dangling"), false));
    ASSERT_TRUE (folder.getChildFile ("to loop").createSymbolicLink (folder.getChildFile ("to loop"), false));
    ASSERT_EQ (::mkfifo (folder.getChildFile ("fifo").getFullPathName().toRawUTF8(), 0600), 0);

    // The value records whether the entry is a symbolic link, so comparing the maps checks that
    // flag along with the names.
    std::map<std::string, bool> expected, listed;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        expected[entry.getFile().getFileName().toStdString()] = entry.getFile().isSymbolicLink();

    ASSERT_TRUE (platform::forEachFileIn (folder, [&] (std::string_view name, bool isLink) { listed[std::string (name)] = isLink; }));
    EXPECT_EQ (listed, expected);
    // Three plain files, the links "to file", "dangling" and "to loop", and the fifo make seven;
    // "sub", "..." and the link to a folder are left out. The fixed count also keeps two empty
    // listings from passing as equal.
    EXPECT_EQ (listed.size(), 7u);

    // False means the folder could not be listed, here because it is missing or is a file, which
    // differs from a listing that finds no entries.
    EXPECT_FALSE (platform::forEachFileIn (folder.getChildFile ("missing"), [] (std::string_view, bool) {}));
    EXPECT_FALSE (platform::forEachFileIn (folder.getChildFile ("plain.K36Preset"), [] (std::string_view, bool) {}));
}
