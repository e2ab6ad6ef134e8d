#pragma once

#include <juce_core/juce_core.h>

// Where the plug-in keeps its files on this system. Everything that needs a
// folder asks here, so that a test can point HOME at a temporary folder and
// nothing else spells a path.
namespace platform
{
    // The user's application-data folder (~/.config, or what the desktop's
    // folder file names for XDG_CONFIG_HOME), resolved once per process.
    juce::File userAppDataFolder();

    // The shared documents folder used for the preset bank and the user guides
    // (the XDG documents folder, else ~/Documents), resolved once per process.
    juce::File documentsFolder();

    // <appdata>/Tervoss/K36 Orlecant/Settings
    juce::File settingsFolder();

    // <appdata>/Tervoss/K36 Orlecant/Settings/K36 Orlecant_Globals.settings
    juce::File globalSettingsFile();

    // <appdata>/Tervoss MIDI/K36 Orlecant
    juce::File midiMappingFolder();

    // <documents>/Tervoss/K36 Orlecant/Presets (not created here)
    juce::File presetBankFolder();

    // <documents>/Tervoss/K36 Orlecant/User Guides
    juce::File userGuidesFolder();

    // The user's freedesktop.org trash: $XDG_DATA_HOME/Trash, by default
    // ~/.local/share/Trash (not created here).
    juce::File trashFolder();
}
