#pragma once

// Reads a text's size and surroundings from rendered pixels: how tall its
// capitals stand and how close another mark comes.

#include <juce_graphics/juce_graphics.h>

namespace k36test
{
    struct InkReading
    {
        int capHeight = 0;
        int strayest = 0;   // the largest step past bare ground within 2 pixels round the text
    };

    // The text is what differs from the ground; its capitals are the pixels at least halfway
    // from the ground to the paint farthest from it, lighter or darker.
    InkReading readInk (const juce::Image& image, juce::Rectangle<int> box, int ground);

    // Engraved on the panel: the ground is the bare paint round the box.
    InkReading readEngraving (const juce::Image& face, juce::Rectangle<int> box);

    // Drawn on a widget's face: the ground is the face, most of the text's area.
    InkReading readWidgetText (const juce::Image& face, juce::Rectangle<int> area);
}
