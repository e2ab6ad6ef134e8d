#include <gtest/gtest.h>

#include "platform/Shell.h"
#include "tests/common/TestEnvironment.h"

#include <cstdlib>

namespace
{
    // PATH points at a folder whose xdg-open is a script that answers with a fixed exit
    // status and notes what it was given, so no real viewer starts.
    struct FakeOpener : ::testing::Test
    {
        k36test::ScratchFolder scratch;
        juce::String savedPath;
        juce::File bin, log;

        void SetUp() override
        {
            savedPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
            bin = scratch.get().getChildFile ("bin");
            bin.createDirectory();
            log = scratch.get().getChildFile ("opened.txt");
            setenv ("PATH", bin.getFullPathName().toRawUTF8(), 1);
        }

        void TearDown() override { setenv ("PATH", savedPath.toRawUTF8(), 1); }

        void installOpener (int exitStatus)
        {
            const auto script = bin.getChildFile ("xdg-open");
            // The script appends, so several calls collect in one log. The quoted "$1" keeps
            // spaces and semicolons together, and printf is built into the shell, so it works
            // although PATH holds nothing else. The "\n" argument matters: JUCE would otherwise
            // write CRLF, and the carriage return would become part of the interpreter's name.
            script.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log.getFullPathName() + "'\nexit "
                                    + juce::String (exitStatus) + "\n", false, false, "\n");
            // Without execute permission the script could not be started, and even the case with
            // exit status 0 would fail.
            script.setExecutePermission (true);

        }
    };

    TEST_F (FakeOpener, ReportsWhetherTheOpenerTookIt)
    {
        auto folder = scratch.get().getChildFile ("Presets");
        folder.createDirectory();
        // The spaces and the semicolon would split this name if it were pasted unquoted into a
        // shell command line.
        const auto preset = folder.getChildFile ("Warm; rm -rf x.K36Preset");
        preset.replaceWithText ("x");

        struct Case { int exitStatus; bool expected; const char* what; };
        const Case cases[] { { 0, true, "an application took it" },
                             { 3, false, "no application for the type" },
                             { 4, false, "the opener failed" } };

        for (const auto& c : cases)
        {
            installOpener (c.exitStatus);
            // The script only appends, so without this the second round would find six lines
            // instead of three.
            log.deleteFile();

            EXPECT_EQ (platform::openWithShell (preset), c.expected) << c.what;
            EXPECT_EQ (platform::openInBrowser (juce::URL ("https://example.invalid/guides")), c.expected) << c.what;
            // The opener is given the folder that holds the preset, not the preset itself, which
            // is why the third logged line is the folder's path.
            EXPECT_EQ (platform::revealInFileManager (preset), c.expected) << c.what;

            // Each target reached the opener whole, as one argument.
            EXPECT_EQ (juce::StringArray::fromLines (log.loadFileAsString().trimEnd()),
                       juce::StringArray (preset.getFullPathName(), juce::String ("https://example.invalid/guides"), folder.getFullPathName()))
                << c.what;
        }
    }

    TEST_F (FakeOpener, NoOpenerOnTheSystemIsAFailure)
    {
        // installOpener is not called here, so the only folder in PATH is empty. The document
        // exists, so the failure can come only from the absent opener.
        const auto document = scratch.get().getChildFile ("guide.pdf");
        document.replaceWithText ("x");

        EXPECT_FALSE (platform::openWithShell (document));
        EXPECT_FALSE (platform::openInBrowser (juce::URL ("https://example.invalid/guides")));
        EXPECT_FALSE (platform::revealInFileManager (scratch.get()));
    }
}

// The refusals before any opener is asked.
TEST (Shell, RefusesWhatCannotBeOpened)
{
    k36test::ScratchFolder scratch;
    EXPECT_FALSE (platform::openWithShell (scratch.get().getChildFile ("missing.pdf")));
    EXPECT_FALSE (platform::openWithShell (juce::File()));
    EXPECT_FALSE (platform::openInBrowser (juce::URL()));
    EXPECT_FALSE (platform::revealInFileManager (scratch.get().getChildFile ("gone")));
}
