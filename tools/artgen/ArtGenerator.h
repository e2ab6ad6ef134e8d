#pragma once

#include "resources/ArtCatalogue.h"

#include <juce_graphics/juce_graphics.h>

namespace artgen
{
    // Renders one catalogue image at exactly its catalogue size.
    juce::Image renderArt (k36art::Art art);

    // The PNG bytes the build embeds for an image (deterministic: no time stamps, fixed settings).
    juce::MemoryBlock encodePng (k36art::Art art, const juce::Image& image);
}
