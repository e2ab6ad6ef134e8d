#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artgen
{
    // 1818 x 990, no alpha: chassis, valve bay with the 1952 valves, faceplate with every scale and legend.
    juce::Image renderBackground();
}
