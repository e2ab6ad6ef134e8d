/*
 * Runs rename, trash and count operations on real files and then looks at the disk to see what
 * happened. Each file gets its own short text, so a test can tell which file ended up at a path
 * and not only that something is there. Refused calls are followed by checks that source and
 * target are unchanged. Entries made outside the bank are removed by the tests themselves, as the
 * fixture only clears its own folder there.
 */
#include "tests/presets/BankFixture.h"

#include "presets/PresetFileOps.h"
#include "platform/PlatformFolders.h"

#include <unistd.h>

using PresetFileOps = k36test::BankFixture;

namespace
{
    // Returns the file so that a test can create and name it in one line, and creates missing
    // parent folders on the way. A failure is recorded but does not stop the test.
    juce::File make (const juce::File& file, const juce::String& text)
    {
        EXPECT_TRUE (file.getParentDirectory().createDirectory());
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }
}

TEST_F (PresetFileOps, RenamesAndMovesFilesAndFolders)
{
    const auto warm = make (bankFile ("Warm.K36Preset"), "warm");
    make (bankFile ("Bass/Sub.K36Preset"), "sub");

    EXPECT_TRUE (renamePresetFile (warm, warm));   // nothing to do
    // Each step starts from the path the one before it produced, so a failure has to end the test.
    // The file goes from Warm to Hot, into Bass, along with that folder to Low, and finally to a
    // name that differs only in letter case.
    ASSERT_TRUE (renamePresetFile (warm, bankFile ("Hot.K36Preset")));
    ASSERT_TRUE (renamePresetFile (bankFile ("Hot.K36Preset"), bankFile ("Bass/Hot.K36Preset")));
    ASSERT_TRUE (renamePresetFile (bankFile ("Bass"), bankFile ("Low")));
    ASSERT_TRUE (renamePresetFile (bankFile ("Low/Hot.K36Preset"), bankFile ("Low/HOT.K36Preset")));

    EXPECT_EQ (bankFile ("Low/HOT.K36Preset").loadFileAsString(), "warm");
    EXPECT_EQ (bankFile ("Low/Sub.K36Preset").loadFileAsString(), "sub");
    EXPECT_FALSE (warm.exists());
    EXPECT_FALSE (bankFile ("Bass").exists());
}

// A refused rename changes nothing: both entries survive as they were.
TEST_F (PresetFileOps, NeverReplacesAnExistingEntry)
{
    const auto warm = make (bankFile ("Warm.K36Preset"), "warm");
    const auto other = make (bankFile ("Other.K36Preset"), "other");
    // The disk tells letter case apart, so this is a second file with its own content, and it must
    // not be taken for a mere change of spelling.
    const auto caseVariant = make (bankFile ("WARM.K36Preset"), "variant");
    const auto emptyFolder = bankFile ("Empty");
    ASSERT_TRUE (emptyFolder.createDirectory());
    make (bankFile ("Full/x.K36Preset"), "x");

    EXPECT_FALSE (renamePresetFile (warm, other));
    EXPECT_FALSE (renamePresetFile (warm, caseVariant));           // another file under another spelling
    EXPECT_FALSE (renamePresetFile (warm, emptyFolder));
    // POSIX rename silently replaces an empty folder when the source is a folder as well, so
    // success of the system call alone does not show that the target was free.
    EXPECT_FALSE (renamePresetFile (bankFile ("Full"), emptyFolder));   // a plain rename would replace it
    EXPECT_FALSE (renamePresetFile (bankFile ("Missing.K36Preset"), bankFile ("New.K36Preset")));

    EXPECT_EQ (warm.loadFileAsString(), "warm");
    EXPECT_EQ (other.loadFileAsString(), "other");
    EXPECT_EQ (caseVariant.loadFileAsString(), "variant");
    EXPECT_TRUE (emptyFolder.isDirectory());
    EXPECT_EQ (bankFile ("Full/x.K36Preset").loadFileAsString(), "x");
    EXPECT_FALSE (bankFile ("New.K36Preset").exists());
}

TEST_F (PresetFileOps, RenamesStayInsideTheBank)
{
    const auto warm = make (bankFile ("Warm.K36Preset"), "warm");
    const auto outsideFolder = root.getParentDirectory().getChildFile ("outside");
    const auto outsideFile = make (outsideFolder.getChildFile ("Out.K36Preset"), "out");
    ASSERT_EQ (::symlink (outsideFolder.getFullPathName().toRawUTF8(), bankFile ("link").getFullPathName().toRawUTF8()), 0);

    EXPECT_FALSE (renamePresetFile (warm, outsideFolder.getChildFile ("Warm.K36Preset")));
    EXPECT_FALSE (renamePresetFile (warm, bankFile ("link/Warm.K36Preset")));    // through a link out of the bank
    // The first parent step leads from the case folder to the bank root and the second leaves the
    // bank, though the path begins like one inside it.
    EXPECT_FALSE (renamePresetFile (warm, juce::File (folder.getFullPathName() + "/../../Warm.K36Preset")));
    EXPECT_FALSE (renamePresetFile (outsideFile, bankFile ("In.K36Preset")));
    // Here and in the next line the target lies inside the folder that is to be moved, and the
    // next line would also move the bank itself.
    EXPECT_FALSE (renamePresetFile (bankFile ("."), bankFile ("x")));
    EXPECT_FALSE (renamePresetFile (root, bankFile ("Root")));

    EXPECT_EQ (warm.loadFileAsString(), "warm");
    EXPECT_EQ (outsideFile.loadFileAsString(), "out");
    EXPECT_FALSE (outsideFolder.getChildFile ("Warm.K36Preset").exists());
    outsideFolder.deleteRecursively();
}

TEST_F (PresetFileOps, TrashTakesOnlyWhatLiesInsideTheBank)
{
    const auto warm = make (bankFile ("Bass/Warm.K36Preset"), "warm");
    const auto outside = make (root.getParentDirectory().getChildFile ("Outside.K36Preset"), "out");

    EXPECT_FALSE (movePresetToTrash (outside));
    EXPECT_FALSE (movePresetToTrash (root));
    EXPECT_FALSE (movePresetToTrash (juce::File (folder.getFullPathName() + "/../../Outside.K36Preset")));
    EXPECT_EQ (outside.loadFileAsString(), "out");
    EXPECT_TRUE (root.isDirectory());

    // Trashing a folder takes its content along, so the preset is looked up under the folder's
    // name in the trash.
    ASSERT_TRUE (movePresetToTrash (bankFile ("Bass")));
    EXPECT_FALSE (warm.exists());
    EXPECT_EQ (platform::trashFolder().getChildFile ("files/Bass/Warm.K36Preset").loadFileAsString(), "warm");

    outside.deleteFile();
    // The check above expects the name Bass to be free in the trash; a leftover from an earlier
    // run could make the folder arrive under another name.
    platform::trashFolder().deleteRecursively();
}

TEST_F (PresetFileOps, CountsPresetsAndOtherFilesRecursively)
{
    // The expected counts fit A, b and C as presets, with the extension matched in any letter
    // case, and readme.txt and K36Preset as other files, the latter because it has no extension.
    // Hidden files, the content of hidden folders and the folder with a preset's name add to
    // neither count.
    make (bankFile ("Bass/A.K36Preset"), "");
    make (bankFile ("Bass/b.k36preset"), "");
    make (bankFile ("Bass/Sub/C.K36Preset"), "");
    make (bankFile ("Bass/Sub/readme.txt"), "");
    make (bankFile ("Bass/.hidden.K36Preset"), "");
    make (bankFile ("Bass/.cache/D.K36Preset"), "");
    make (bankFile ("Bass/K36Preset"), "");
    ASSERT_TRUE (bankFile ("Bass/Folder.K36Preset").createDirectory());

    const auto elsewhere = root.getParentDirectory().getChildFile ("elsewhere");
    make (elsewhere.getChildFile ("E.K36Preset"), "");
    // The preset behind this link must not be counted: following it would make four presets, and
    // could lead out of the bank.
    ASSERT_EQ (::symlink (elsewhere.getFullPathName().toRawUTF8(), bankFile ("Bass/link").getFullPathName().toRawUTF8()), 0);

    // Starting at -1 shows that both counts are really written.
    int presets = -1, others = -1;
    countFolderContents (bankFile ("Bass"), presets, others);
    EXPECT_EQ (presets, 3);
    EXPECT_EQ (others, 2);

    // The variables still hold 3 and 2 at this point, so the zeros prove that a missing folder
    // resets them instead of leaving them as they were.
    countFolderContents (bankFile ("Missing"), presets, others);
    EXPECT_EQ (presets, 0);
    EXPECT_EQ (others, 0);

    elsewhere.deleteRecursively();
}
