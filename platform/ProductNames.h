#pragma once

#include <juce_core/juce_core.h>

// The names the system's folders are built from; the state and the About window show them too.
namespace ProductStrings
{
    extern const juce::String productName;   // "K36 Orlecant"
    extern const juce::String vendorName;    // "Tervoss"
}
