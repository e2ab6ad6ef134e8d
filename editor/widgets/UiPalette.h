#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// The one colour table every window of the plug-in draws with. Entries are
// read by number (other code names them "UiPalette 43" and so on); the table
// is built once, on first use, and never changes afterwards.
class UiPalette
{
public:
    static constexpr int numEntries = 75;

    static const UiPalette& get();

    const juce::Colour& operator[] (int index) const noexcept
    {
        jassert (index >= 0 && index < numEntries);
        return colours[(size_t) juce::jlimit (0, numEntries - 1, index)];
    }

    // Each of R, G and B moved towards white: 255 - (255 - c) / (1 + k), truncated; alpha kept.
    static juce::Colour brighter (juce::Colour c, float k) noexcept;
    // Each of R, G and B moved towards black: c / (1 + k), truncated; alpha kept.
    static juce::Colour darker (juce::Colour c, float k) noexcept;

private:
    UiPalette();

    std::array<juce::Colour, numEntries> colours;

    JUCE_DECLARE_NON_COPYABLE (UiPalette)
};

// Lamp colours of the Circuit selector by circuit vintage 0, 1, 2.
extern const std::array<juce::Colour, 3> vintageLampColours;

// Lamp colours of the Channel Mode selector: STEREO (and any other), MID and SIDE, L and R.
extern const std::array<juce::Colour, 3> modeLampColours;
