#pragma once

#include "resources/ArtCatalogue.h"

#include <juce_graphics/juce_graphics.h>

namespace k36res
{
    struct EmbeddedData
    {
        const void* data = nullptr;
        int size = 0;

        bool isValid() const noexcept { return data != nullptr && size > 0; }
    };

    // The PNG bytes compiled into the library for an image (invalid when missing).
    EmbeddedData getData (k36art::Art art);

    // Decoded through the framework's image cache, so a second window finds it decoded. Invalid when missing.
    juce::Image getImage (k36art::Art art);

    // The strip a look-and-feel is built with (image ids 15 to 20 and 48); invalid for an unknown id.
    juce::Image getImageForId (int imageId);
}
