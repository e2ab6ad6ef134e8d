#pragma once

#include <juce_graphics/juce_graphics.h>

/** Artwork resampled once for the editor's current size, so that a paint only
    copies pixels. Each piece knows where it goes; the valve glows are cut to the
    pixels they light, which is also all that a glow change has to repaint.
*/
namespace ScaledArtwork
{
    struct Piece
    {
        juce::Image image;
        juce::Point<int> position;

        bool isValid() const noexcept                   { return image.isValid(); }
        juce::Rectangle<int> getBounds() const noexcept { return image.isValid() ? image.getBounds() + position
                                                                                 : juce::Rectangle<int>(); }
        // Drawn with the context's current opacity.
        void draw (juce::Graphics&) const;
    };

    // The art resampled into an area of the window (rounded to whole pixels), as the
    // stretched drawing of it there would look.
    Piece scaleInto (const juce::Image& art, juce::Rectangle<float> area);

    // The same, cut to the pixels that are not fully transparent.
    Piece scaleAndTrim (const juce::Image& art, juce::Rectangle<float> area);
}
