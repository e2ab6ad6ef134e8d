/*
 * Gives each test case its own folder under HOME, under a name not yet taken, and deletes it with
 * its contents afterwards.
 */
#include "tests/common/TestEnvironment.h"

namespace k36test
{
    juce::File testHome()
    {
        return juce::File (juce::SystemStats::getEnvironmentVariable ("HOME", {}));
    }

    ScratchFolder::ScratchFolder()
        : folder (testHome().getChildFile ("scratch").getNonexistentChildFile ("case", {}, false))
    {
        folder.createDirectory();
    }

    ScratchFolder::~ScratchFolder()
    {
        folder.deleteRecursively();
    }
}
