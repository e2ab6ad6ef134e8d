#include <gtest/gtest.h>

#include "platform/PlatformFolders.h"
#include "tests/common/TestEnvironment.h"

// Every file the plug-in keeps lives below the (test) HOME, in the folders
// users and the other instances expect.
TEST (PlatformFolders, AllPathsLiveBelowHomeInTheirProductFolders)
{
    const auto home = k36test::testHome();
    ASSERT_TRUE (home.isDirectory());

    struct Case { juce::File file; const char* relative; };
    const Case cases[] = {
        { platform::globalSettingsFile(), ".config/Tervoss/K36 Orlecant/Settings/K36 Orlecant_Globals.settings" },
        { platform::midiMappingFolder(),  ".config/Tervoss MIDI/K36 Orlecant" },
        { platform::presetBankFolder(),   "Documents/Tervoss/K36 Orlecant/Presets" },
        { platform::userGuidesFolder(),   "Documents/Tervoss/K36 Orlecant/User Guides" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.file.getFullPathName(), home.getChildFile (c.relative).getFullPathName()) << c.relative;
}
