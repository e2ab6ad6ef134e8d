#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artgen
{
    // The recessed bay in the upper panel where the two valves stand.
    juce::Rectangle<float> valveBayArea();

    // Draws the whole bay, its floor tag and both valves of a circuit vintage (0 "1952", 1 "1957", 2 "1957 ALT").
    void drawValveBay (juce::Graphics& g, int vintage);

    // 1818 x 512: the bay of a vintage over a transparent panel.
    juce::Image renderValveOverlay (int vintage);

    // Slots 0 left A, 1 left B, 2 right A, 3 right B. A is the warm body glow, B the hot core.
    juce::Image renderValveGlow (int vintage, int slot);
}
