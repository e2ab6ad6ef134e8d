#pragma once

#include <juce_core/juce_core.h>
#include <map>

// The content of one preset, passed between the preset files, the processor's
// capture and apply, the rescue snapshot, the A/B slots and the bank browser.
struct PresetData
{
    juce::String name;
    juce::String note;
    juce::StringArray tags;
    int formatVersion = 1;
    bool hasRole = false;
    int role = 0;                              // 1 MID, 2 SIDE, 3 L, 4 R; 0 without a role
    std::map<juce::String, float> values;      // parameter ID -> plain value
    bool isolate = false;
};
