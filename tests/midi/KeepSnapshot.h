#pragma once

#include <juce_graphics/juce_graphics.h>

namespace k36test
{
    // For looking at: with K36_SNAPSHOT_DIR set, the pictures a test paints are kept there as PNGs.
    inline void keepSnapshot (const juce::Image& image, const juce::String& name)
    {
        const auto folder = juce::SystemStats::getEnvironmentVariable ("K36_SNAPSHOT_DIR", {});

        if (folder.isEmpty() || ! image.isValid())
            return;

        const auto file = juce::File (folder).getChildFile (name);
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
}
