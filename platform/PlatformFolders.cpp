/*
 * Builds the plug-in's paths from two roots, application data and documents, and finds the trash
 * folder separately. Names are joined on with getChildFile, which does not touch the disk. The two
 * roots stay fixed after their first use, while the trash path reads its environment variable on
 * each call.
 */
#include "platform/PlatformFolders.h"
#include "platform/ProductNames.h"
#include "platform/UserDirs.h"

namespace platform
{
    // Resolved once per process: the desktop's folder file is outside input,
    // and every settings, mapping and bank path starts here.
    juce::File userAppDataFolder()
    {
        // The first call sets the static, and C++ makes that initialisation thread-safe. Later
        // changes to the environment do not move the folder within this process.
        static const auto folder = resolveUserDir ("XDG_CONFIG_HOME", "~/.config");
        return folder;
    }

    juce::File documentsFolder()
    {
        static const auto folder = resolveUserDir ("XDG_DOCUMENTS_DIR", "~/Documents");
        return folder;
    }

    juce::File settingsFolder()
    {
        return userAppDataFolder().getChildFile (ProductStrings::vendorName)
                                  .getChildFile (ProductStrings::productName)
                                  .getChildFile ("Settings");
    }

    juce::File globalSettingsFile()
    {
        return settingsFolder().getChildFile (ProductStrings::productName + "_Globals.settings");
    }

    // Lies beside the settings tree, not inside it, because the suffix makes a separate top
    // folder.
    juce::File midiMappingFolder()
    {
        return userAppDataFolder().getChildFile (ProductStrings::vendorName + " MIDI")
                                  .getChildFile (ProductStrings::productName);
    }

    // Shared parent of the presets and the guides, so both move together.
    static juce::File productDocumentsFolder()
    {
        return documentsFolder().getChildFile (ProductStrings::vendorName)
                                .getChildFile (ProductStrings::productName);
    }

    juce::File presetBankFolder()
    {
        return productDocumentsFolder().getChildFile ("Presets");
    }

    juce::File userGuidesFolder()
    {
        return productDocumentsFolder().getChildFile ("User Guides");
    }

    juce::File trashFolder()
    {
        // An unset variable comes back empty, which is not absolute, so it takes the same default
        // as a relative one.
        const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});

        // The standard ignores a relative setting.
        if (juce::File::isAbsolutePath (dataHome))
            return juce::File (dataHome).getChildFile ("Trash");

        return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                   .getChildFile (".local").getChildFile ("share").getChildFile ("Trash");
    }
}
