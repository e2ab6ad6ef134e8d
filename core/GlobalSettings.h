#pragma once

#include "core/SettingsFile.h"

#include <juce_data_structures/juce_data_structures.h>
#include <memory>

// The one global settings file of the product (tooltip switch, favourites).
// Writers open it, set one value and let it save; nothing keeps it open.
juce::PropertiesFile::Options getGlobalSettingsOptions();

// Opens the global settings file at its platform location. The options'
// own default path is not used: on this system it would not land in the
// settings folder.
std::unique_ptr<SettingsFile> openGlobalSettings();
