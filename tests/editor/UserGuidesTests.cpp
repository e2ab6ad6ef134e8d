// Where the user guides are looked for, and what counts as installed.

#include "editor/UserGuides.h"
#include "platform/PlatformFolders.h"
#include "tests/common/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
    const char* const codes[] = { "EN", "DE", "JA", "EN_D", "DE_D", "JA_D" };

    TEST (UserGuides, EachCodeIsFoundByItsExactFileName)
    {
        const auto folder = platform::userGuidesFolder();
        // Stops the test before it writes anything, because the folder is deleted with all its
        // contents at the end.
        ASSERT_TRUE (folder.isAChildOf (k36test::testHome())) << "the test must not look at a real documents folder";
        ASSERT_TRUE (folder.createDirectory());

        // The file system's own spelling counts: a guide under another letter case is not the one asked for.
        ASSERT_TRUE (folder.getChildFile ("K36 Orlecant User Guide-en.pdf").replaceWithText ("%PDF-1.4"));

        for (const auto* code : codes)
        {
            const auto guide = getUserGuideFile (code);
            EXPECT_EQ (guide.getParentDirectory(), folder) << code;
            EXPECT_EQ (guide.getFileName(), "K36 Orlecant User Guide-" + juce::String (code) + ".pdf");
            // For EN the lower-case file made above already exists. On a file system that ignores
            // case a plain existence check would find it, so the stored spelling has to be
            // compared too.
            EXPECT_FALSE (UserGuides::isInstalled (guide)) << code << " before it is installed";

            ASSERT_TRUE (guide.replaceWithText ("%PDF-1.4"));
            EXPECT_TRUE (UserGuides::isInstalled (getUserGuideFile (code))) << code;
        }

        // Leaves no guides behind for other tests that look in the same folder.
        folder.deleteRecursively();
    }

    TEST (UserGuides, AFolderOrNoPathIsNotInstalled)
    {
        const auto guide = getUserGuideFile ("DE");
        // Puts a folder at the guide's exact path, so the name matches and only the kind of entry
        // is wrong. The default juce::File below covers the empty path.
        ASSERT_TRUE (guide.createDirectory());
        EXPECT_FALSE (UserGuides::isInstalled (guide));
        EXPECT_FALSE (UserGuides::isInstalled (juce::File()));
        platform::userGuidesFolder().deleteRecursively();

        EXPECT_EQ (UserGuides::notInstalledMessage, "MANUALS - that guide is not installed yet.");
    }
}
