#include <gtest/gtest.h>

#include "platform/Shell.h"
#include "tests/common/TestEnvironment.h"

// Only the refusals: a successful open would start the desktop's viewer.
TEST (Shell, RefusesWhatCannotBeOpened)
{
    k36test::ScratchFolder scratch;
    EXPECT_FALSE (platform::openWithShell (scratch.get().getChildFile ("missing.pdf")));
    EXPECT_FALSE (platform::openWithShell (juce::File()));
    EXPECT_FALSE (platform::openInBrowser (juce::URL()));
}
