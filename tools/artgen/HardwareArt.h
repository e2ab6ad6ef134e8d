#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artgen
{
    // 158 x 524: frame 0 the In/Out toggle down (out), frame 1 up (in) with its jewel lit.
    juce::Image renderPowerSwitch();

    // 147 x 40: the two ends of the Shelf travel for "1952" (top) and for the 1957 network (bottom).
    juce::Image renderShelfSymbols();

    // 348 x 400: the emblem of the About window.
    juce::Image renderAboutLogo();
}
