#pragma once

#include "resources/ArtLayout.h"
#include "tools/artgen/ArtMath.h"

#include <juce_graphics/juce_graphics.h>

namespace artgen
{
    // One family of knob: a metal skirt, a fluted body and a cap with a pointer.
    struct KnobStyle
    {
        Rgba skirt;
        Rgba body;
        Rgba cap;
        Rgba pointer;      // the painted line on the cap
        Rgba skirtIndex;   // the engraved line on the skirt
        int flutes = 24;
        bool brushedCap = true;       // spun metal insert, else glossy bakelite
        double radiusFraction = 0.80; // knob radius over half the frame's smaller side
    };

    // A vertical strip of frames; frame 0 at the start of the travel (7 o'clock), the last at the end (5 o'clock).
    juce::Image renderKnobStrip (const KnobStyle& style, int frameWidth, int frameHeight, int frames);

    // The pointer angle of a frame, clockwise from straight up, in radians.
    double knobAngleForFrame (int frame, int frames) noexcept;
}
