#pragma once

#include <juce_core/juce_core.h>

#include <map>

class PluginProcessor;

// The editor's A/B operations on the processor's two slots, kept apart from
// the window so that the preset bar's name and the status line are all they
// need from it. Message thread only.
namespace ABSwitching
{
    using ValueMap = std::map<juce::String, float>;

    struct SwitchResult
    {
        bool switched = false;        // false: target was already current, nothing changed
        bool applied = false;         // the target held a sound and it is now live
        juce::String presetName;      // the name the preset bar shows after the switch
        juce::String statusText;
    };

    // "A" or "B" for a slot index (clamped).
    juce::String letter (int slot);

    // Stashes the live sound in the current slot (labelled barName, values from
    // abSnapshot), then applies the target slot or, when it is empty, starts it
    // from the current one. abSnapshot becomes the target's values with Channel
    // Mode and In/Out taken live.
    SwitchResult switchTo (PluginProcessor&, int target, const juce::String& barName, ValueMap& abSnapshot);

    // Copies the live sound (without In/Out) over the other slot; returns the status text.
    juce::String copyOver (PluginProcessor&, const juce::String& barName, const ValueMap& abSnapshot);

    // The strip's hover text for the current slot.
    juce::String helpText (int currentSlot);
}
