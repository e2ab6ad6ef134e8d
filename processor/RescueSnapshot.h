#pragma once

#include "core/PresetData.h"

#include <juce_core/juce_core.h>

// The sound as it was just before the last preset load from the bank, kept so
// the preset bar can offer one step back. Guarded by the processor's stateLock.
struct RescueSnapshot
{
    bool available = false;
    PresetData preset;                 // without In/Out, with the role of that moment
    juce::String name;                 // the loaded preset's name then, or "INIT"
    juce::String path;                 // the loaded preset's file then, empty when none
    juce::int64 modTimeMs = 0;         // that file's last-write time as recorded then

    void clear()    { *this = RescueSnapshot(); }
};
