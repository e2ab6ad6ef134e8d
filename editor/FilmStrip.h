#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Cuts a vertical film strip into its frames: frame i is the full-width slice
// at i × (height / count). Each frame is its own image, so no single picture
// the renderer sees is taller than one frame (a 30000-pixel strip would exceed
// what a GPU texture holds).
namespace FilmStrip
{
    std::vector<juce::Image> slice (const juce::Image& strip, int frameCount);
}
