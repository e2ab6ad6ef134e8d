#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artgen
{
    // A plain PNG encoder: 8-bit RGB or RGBA, one filter (Paeth) for every row,
    // no ancillary chunks. The framework's writer tries every filter on every
    // row, which makes the tall film strips several times slower to write; this
    // one is fast and always gives the same bytes for the same pixels.
    juce::MemoryBlock writePng (const juce::Image& image, bool withAlpha);
}
