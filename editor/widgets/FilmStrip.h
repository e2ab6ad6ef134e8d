#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <vector>

// Cuts a vertical film strip into its frames: frame i is the full-width slice
// at i × (height / count). Each frame is its own image, so no single picture
// the renderer sees is taller than one frame (a 30000-pixel strip would exceed
// what a GPU texture holds).
namespace FilmStrip
{
    using Frames = std::vector<juce::Image>;

    Frames slice (const juce::Image& strip, int frameCount);

    // The frames of an embedded strip (look-and-feel image id), sliced once and shared by
    // every look-and-feel that shows it while any of them lives. Empty for an unknown id.
    std::shared_ptr<const Frames> sharedFramesForId (int imageId);
}
