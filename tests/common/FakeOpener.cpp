/*
 * Replaces the desktop's opener by narrowing PATH to a private folder, where install() writes a
 * script that logs its target; targets() reads that log back.
 */
#include "tests/common/FakeOpener.h"

#include <cstdlib>

namespace k36test
{
    FakeOpener::FakeOpener (const juce::File& folder)
        : savedPath (juce::SystemStats::getEnvironmentVariable ("PATH", {})),
          bin (folder.getChildFile ("bin")),
          log (folder.getChildFile ("opened.txt"))
    {
        bin.createDirectory();
        // The variable belongs to the whole process, so child processes started from now on
        // inherit it.
        setenv ("PATH", bin.getFullPathName().toRawUTF8(), 1);
    }

    FakeOpener::~FakeOpener()
    {
        setenv ("PATH", savedPath.toRawUTF8(), 1);
    }

    void FakeOpener::install (int exitStatus, int pauseSeconds)
    {
        const auto script = bin.getChildFile ("xdg-open");
        // The target is logged before the pause, so a test can see it while the opener still runs.
        // sleep needs its full path because PATH no longer reaches /bin.
        script.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log.getFullPathName() + "'\n"
                                + (pauseSeconds > 0 ? "/bin/sleep " + juce::String (pauseSeconds) + "\n" : juce::String())
                                + "exit " + juce::String (exitStatus) + "\n", false, false, "\n");
        script.setExecutePermission (true);
    }

    juce::StringArray FakeOpener::targets() const
    {
        // Without trimEnd the last newline would add an empty entry; a log that doesn't exist
        // gives an empty list.
        return juce::StringArray::fromLines (log.loadFileAsString().trimEnd());
    }

    void FakeOpener::clearTargets() const
    {
        log.deleteFile();
    }
}
