#pragma once

#include "platform/ProductNames.h"

#include <juce_core/juce_core.h>

// The twelve host parameter identifiers. They are stored in saved states,
// presets and mapping files, so they never change.
struct ParamIDs
{
    static const juce::String bass;
    static const juce::String treble;
    static const juce::String ztap;
    static const juce::String source;
    static const juce::String input;
    static const juce::String output;
    static const juce::String chanmode;
    static const juce::String load;
    static const juce::String version;
    static const juce::String inout;
    static const juce::String match;
    static const juce::String amp;
};

// The settings key of the window width, beside the names in platform/ProductNames.h.
namespace ProductStrings
{
    extern const juce::String uiWidthKey;    // "uiWidth"
}
