#pragma once

#include "tools/artgen/ArtMath.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

namespace artgen
{
    // A floating-point straight-alpha picture for the per-pixel passes, with
    // conversions to and from JUCE images (which carry the vector-drawn parts).
    class PixelCanvas
    {
    public:
        PixelCanvas (int width, int height, Rgba fill = { 0, 0, 0, 0 });

        int getWidth() const noexcept  { return width; }
        int getHeight() const noexcept { return height; }

        Rgba& at (int x, int y) noexcept             { return pixels[(size_t) (y * width + x)]; }
        const Rgba& at (int x, int y) const noexcept { return pixels[(size_t) (y * width + x)]; }

        // Runs shade (x + 0.5, y + 0.5 in sub-pixel steps) with an n x n grid per pixel and stores the average.
        void shade (int supersample, const std::function<Rgba (double, double)>& shader);

        // Draws a JUCE image on top at the origin.
        void composite (const juce::Image& image);

        juce::Image toImage (bool withAlpha) const;

    private:
        int width, height;
        std::vector<Rgba> pixels;
    };

    // A transparent JUCE image to draw vector parts into, in the same size.
    juce::Image makeLayer (int width, int height);

    // Alpha of a JUCE image at a pixel (0 outside), 0..1.
    float alphaAt (const juce::Image::BitmapData& data, int x, int y) noexcept;
}
