/*
 * Checks platform::liesInside against real folders and symbolic links built in a scratch folder.
 * The test first lays out a bank with links that lead out of it, stay within it or lead nowhere,
 * then runs one table of paths over that tree. Each row gives a path, whether a link in last place
 * is to be followed, and the expected answer. The tree must stand before the loop, since the
 * answers depend on what is on disk.
 */
#include <gtest/gtest.h>

#include "platform/PathResolution.h"
#include "tests/common/TestEnvironment.h"

#include <unistd.h>

namespace
{
    // symlink takes the destination first and does not need it to exist, which the dangling link
    // below relies on. A failed ASSERT here leaves only this helper, and the calling test runs on.
    void makeLink (const juce::File& link, const juce::File& destination)
    {
        ASSERT_EQ (::symlink (destination.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    }
}

TEST (PathResolution, ItemsBelowAFolderAfterLinksAreResolved)
{
    k36test::ScratchFolder scratch;
    const auto bank = scratch.get().getChildFile ("bank");
    const auto outside = scratch.get().getChildFile ("outside");
    ASSERT_TRUE (bank.getChildFile ("Bass").createDirectory());
    ASSERT_TRUE (outside.createDirectory());
    ASSERT_TRUE (outside.getChildFile ("secret.txt").replaceWithText ("s"));

    makeLink (bank.getChildFile ("escape"), outside);
    makeLink (bank.getChildFile ("inner"), bank.getChildFile ("Bass"));
    makeLink (bank.getChildFile ("pointer.txt"), outside.getChildFile ("secret.txt"));
    makeLink (bank.getChildFile ("dangling"), scratch.get().getChildFile ("nowhere"));

    // followLast changes the answer for pointer.txt alone: outside when the link is followed,
    // inside when it is not. A link earlier in the path, as in escape/secret.txt, is followed
    // either way.
    struct Case { juce::String path; bool followLast; bool inside; };
    const Case cases[] = {
        { bank.getChildFile ("Bass").getFullPathName(),                 true,  true  },
        { bank.getChildFile ("Bass/new/deeper.txt").getFullPathName(),  false, true  },   // missing folders are fine
        { bank.getChildFile ("inner/x.txt").getFullPathName(),          true,  true  },   // a link that stays inside
        { bank.getFullPathName(),                                       true,  false },   // the folder itself
        { bank.getFullPathName() + "2/x.txt",                           true,  false },   // a sibling sharing the prefix
        { bank.getFullPathName() + "/Bass/../../outside/secret.txt",    true,  false },
        { bank.getChildFile ("escape/secret.txt").getFullPathName(),    true,  false },
        { bank.getChildFile ("escape/secret.txt").getFullPathName(),    false, false },   // the link is on the way
        { bank.getChildFile ("pointer.txt").getFullPathName(),          true,  false },   // reading follows the link
        { bank.getChildFile ("pointer.txt").getFullPathName(),          false, true  },   // a rename acts on the link
        { bank.getChildFile ("dangling/x.txt").getFullPathName(),       false, false },
        { "relative/x.txt",                                             true,  false },
        { bank.getFullPathName() + "/Bass" + juce::String::repeatedString ("/a", 3000), true, false }, // past the path limit
        { bank.getFullPathName() + "/Bass" + juce::String::repeatedString ("/a", 3000), false, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (platform::liesInside (juce::File (c.path), bank, c.followLast), c.inside)
            << c.path << " followLast=" << c.followLast;
}
