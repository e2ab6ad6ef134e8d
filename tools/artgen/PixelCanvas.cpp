/*
 * Fills a grid of floating-point colours from a shader function, lays JUCE images over it and
 * turns the result into a JUCE image. Shading replaces what the grid holds while compositing
 * blends onto it, so shading comes first. Colours stay straight, not multiplied by alpha, until
 * toImage rounds them to bytes.
 */
#include "tools/artgen/PixelCanvas.h"

namespace artgen
{
    PixelCanvas::PixelCanvas (int w, int h, Rgba fill)
        : width (w), height (h), pixels ((size_t) (w * h), fill)
    {
    }

    // Colours are summed weighted by alpha, so clear samples do not tint an edge. With n = 2, one
    // opaque red sample and three clear ones give pure red at alpha 0.25. n must be at least 1.
    void PixelCanvas::shade (int n, const std::function<Rgba (double, double)>& shader)
    {
        const auto weight = 1.0 / (n * n);

        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                double r = 0, g = 0, b = 0, a = 0;

                for (int sy = 0; sy < n; ++sy)
                {
                    for (int sx = 0; sx < n; ++sx)
                    {
                        const auto c = shader (x + (sx + 0.5) / n, y + (sy + 0.5) / n);
                        r += c.r * c.a;
                        g += c.g * c.a;
                        b += c.b * c.a;
                        a += c.a;
                    }
                }

                // With zero total alpha there is no colour to recover, and dividing would give
                // NaN.
                at (x, y) = a > 0 ? Rgba { r / a, g / a, b / a, a * weight } : Rgba { 0, 0, 0, 0 };
            }
        }
    }

    void PixelCanvas::composite (const juce::Image& image)
    {
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        const auto w = std::min (width, image.getWidth()), h = std::min (height, image.getHeight());

        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                const auto c = data.getPixelColour (x, y);
                if (c.getAlpha() == 0)
                    continue;

                // The image's pixel goes first, as the upper layer; getPixelColour has already
                // undone its premultiplication.
                at (x, y) = over ({ c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha() }, at (x, y));
            }
        }
    }

    juce::Image PixelCanvas::toImage (bool withAlpha) const
    {
        juce::Image image (withAlpha ? juce::Image::ARGB : juce::Image::RGB, width, height, true, juce::SoftwareImageType());
        juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

        // Clamping first keeps values past 1 from wrapping in the byte: 1.2 gives 255, and 0.5
        // gives 128.
        const auto toByte = [] (double v) { return (juce::uint8) std::lround (clamp01 (v) * 255.0); };

        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                const auto& p = at (x, y);
                data.setPixelColour (x, y, juce::Colour (toByte (p.r), toByte (p.g), toByte (p.b), withAlpha ? toByte (p.a) : (juce::uint8) 255));
            }
        }

        return image;
    }

    juce::Image makeLayer (int width, int height)
    {
        return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    }

    float alphaAt (const juce::Image::BitmapData& data, int x, int y) noexcept
    {
        if (x < 0 || y < 0 || x >= data.width || y >= data.height)
            return 0.0f;

        return data.getPixelColour (x, y).getFloatAlpha();
    }
}
