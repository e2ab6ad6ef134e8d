/*
 * Pairs the platform's settings path with a fixed set of options; SettingsFile does its own
 * reading and writing and consults only doNotSave and ignoreCaseOfKeyNames.
 */
#include "core/GlobalSettings.h"
#include "core/ParamIDs.h"
#include "platform/PlatformFolders.h"

juce::PropertiesFile::Options getGlobalSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = ProductStrings::productName + "_Globals";
    options.filenameSuffix = "settings";
    options.folderName = ProductStrings::vendorName + "/" + ProductStrings::productName + "/Settings";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    // Keys differing only in case stay separate entries, because SettingsFile lowercases its index
    // keys only when this is true.
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 200;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

std::unique_ptr<SettingsFile> openGlobalSettings()
{
    return std::make_unique<SettingsFile> (platform::globalSettingsFile(), getGlobalSettingsOptions());
}
