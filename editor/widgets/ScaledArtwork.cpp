/*
 * Renders artwork into a software image of the target's whole-pixel size and pairs it with its
 * position. scaleAndTrim builds on scaleInto and then cuts the result down; an invalid Piece
 * stands for nothing to draw, and Piece::draw skips it.
 */
#include "editor/widgets/ScaledArtwork.h"

namespace ScaledArtwork
{
    void Piece::draw (juce::Graphics& g) const
    {
        if (image.isValid())
            g.drawImageAt (image, position.x, position.y);
    }

    Piece scaleInto (const juce::Image& art, juce::Rectangle<float> area)
    {
        // Position and size are rounded separately: x 10.4 with width 20.3 becomes x 10 and width
        // 20. An area that rounds to no width or height gives an empty piece.
        const auto target = area.toNearestInt();

        if (! art.isValid() || target.isEmpty())
            return {};

        juce::Image scaled (juce::Image::ARGB, target.getWidth(), target.getHeight(), true, juce::SoftwareImageType());
        {
            juce::Graphics g (scaled);
            g.drawImage (art, scaled.getBounds().toFloat());
        }

        return { scaled, target.getPosition() };
    }

    Piece scaleAndTrim (const juce::Image& art, juce::Rectangle<float> area)
    {
        auto piece = scaleInto (art, area);

        if (! piece.isValid())
            return piece;

        const juce::Image::BitmapData pixels (piece.image, juce::Image::BitmapData::readOnly);
        // Inverted start values: the first visible pixel sets all four edges, and right stays -1
        // when none is found.
        int left = pixels.width, right = -1, top = pixels.height, bottom = -1;

        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                if (pixels.getPixelColour (x, y).getAlpha() != 0)
                {
                    left = juce::jmin (left, x);
                    right = juce::jmax (right, x);
                    top = juce::jmin (top, y);
                    bottom = juce::jmax (bottom, y);
                }

        if (right < 0)
            return {};

        // Edges are inclusive, hence the + 1: columns 3 to 7 give a width of 5, and a piece at x
        // 100 moves to x 103.
        const juce::Rectangle<int> used (left, top, right - left + 1, bottom - top + 1);
        return { piece.image.getClippedImage (used), piece.position + used.getPosition() };
    }
}
