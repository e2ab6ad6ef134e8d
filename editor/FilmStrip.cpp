#include "editor/FilmStrip.h"

namespace FilmStrip
{
    std::vector<juce::Image> slice (const juce::Image& strip, int frameCount)
    {
        std::vector<juce::Image> frames;

        if (! strip.isValid() || frameCount < 1)
            return frames;

        const auto frameHeight = strip.getHeight() / frameCount;
        if (frameHeight < 1)
            return frames;

        frames.reserve ((size_t) frameCount);

        for (int i = 0; i < frameCount; ++i)
        {
            // A copy, not a clipped view: a view would keep the whole strip as its backing image.
            juce::Image frame (strip.getFormat(), strip.getWidth(), frameHeight, true, juce::SoftwareImageType());
            juce::Graphics g (frame);
            g.drawImageAt (strip, 0, -i * frameHeight);
            frames.push_back (frame);
        }

        return frames;
    }
}
