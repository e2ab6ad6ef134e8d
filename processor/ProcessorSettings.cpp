#include "processor/ProcessorSettings.h"
#include "core/GlobalSettings.h"
#include "core/ParamIDs.h"
#include "platform/PlatformFolders.h"

#include <mutex>

// Stays 0 until loadTooltipSwitchOnce stores the value from the settings file.
std::atomic<int> tooltipsEnabled { 0 };

int readTooltipSwitch()
{
    const auto settings = openGlobalSettings();
    const int value = settings->getIntValue ("tooltip_on", 0);
    return (value == 0 || value == 1) ? value : 0;
}

void migrateSettingsFiles()
{
    const auto target = platform::settingsFolder();
    const auto productFolder = target.getParentDirectory();
    // Order matters: the nearer folder goes first, so when both hold a file of the same name, the
    // product folder's copy is moved and the other stays put.
    const juce::File sources[] { productFolder, productFolder.getParentDirectory() };
    const auto pattern = ProductStrings::productName + "_*.settings";

    for (const auto& source : sources)
    {
        if (source == target || ! source.isDirectory())
            continue;

        const auto matches = source.findChildFiles (juce::File::findFiles, false, pattern);
        if (matches.isEmpty())
            continue;

        // Reached only when there is something to move, so no empty Settings folder is created.
        if (! target.isDirectory() && ! target.createDirectory())
            continue;

        for (const auto& match : matches)
        {
            const auto destination = target.getChildFile (match.getFileName());

            // Never replace what is already there: juce::File::moveFileTo would
            // delete an existing target first.
            if (! destination.exists())
                match.moveFileTo (destination);
        }
    }
}

void migrateSettingsFilesOnce()
{
    static std::once_flag once;
    std::call_once (once, [] { migrateSettingsFiles(); });
}

void loadTooltipSwitchOnce()
{
    static std::once_flag once;
    std::call_once (once, [] { tooltipsEnabled.store (readTooltipSwitch()); });
}
