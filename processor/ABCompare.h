#pragma once

#include "core/PresetData.h"

#include <juce_core/juce_core.h>
#include <map>

class PluginProcessor;

// The two sounds the editor's A/B strip compares. Every preset load, rescue
// restore, startup Default and state restore puts the new sound into both.
// Message thread only; takes no lock.
class ABCompare
{
public:
    explicit ABCompare (PluginProcessor& processor) noexcept  : owner (&processor) {}

    // Both slots take the current sound (role kept, In/Out left out) and the
    // label; the selected slot stays as it is.
    void resetBoth (const juce::String& name);

    PluginProcessor* owner;

    PresetData slotA, slotB;
    bool hasA = false, hasB = false;
    int current = 0;                                   // 0 = A, 1 = B
    juce::String labelA { "INIT" }, labelB { "INIT" };

    // Every parameter's plain value at the time, In/Out and Channel Mode included.
    std::map<juce::String, float> allValuesA, allValuesB;

private:
    JUCE_DECLARE_NON_COPYABLE (ABCompare)
};
