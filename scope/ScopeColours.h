#pragma once

#include <juce_graphics/juce_graphics.h>

// The scope window's own colours (ARGB). It keeps its dark green look apart
// from the editor's palette so that the two can change independently.
namespace ScopeColours
{
    constexpr juce::uint32 background   = 0xFF101210;  // window and view
    constexpr juce::uint32 minorGrid    = 0xFF232823;  // minor lines, outlines, disabled tick box
    constexpr juce::uint32 majorGrid    = 0xFF3A423A;  // decade lines and the 0 dB lines
    constexpr juce::uint32 label        = 0xFF6F7A6F;  // scale labels, button text, "DRY", "OUT"
    constexpr juce::uint32 curve        = 0xFF7FD88F;  // curves, tick box, meter bars, "IN", "MATCH" when on
    constexpr juce::uint32 faintCurve   = 0x4C7FD88F;  // each tone knob on its own
    constexpr juce::uint32 ghostCurve   = 0x8C8A8A90;  // FLAT
    constexpr juce::uint32 hinge        = 0xFFE2564A;
    constexpr juce::uint32 hingeLine    = 0x59E2564A;
    constexpr juce::uint32 readout      = 0xFFFFFFFF;
    constexpr juce::uint32 readoutLine  = 0x24FFFFFF;
    constexpr juce::uint32 readoutHalo  = 0x40FFFFFF;
    constexpr juce::uint32 readoutPlate = 0xD9101210;
    constexpr juce::uint32 buttonPlate  = 0xD1101210;
    constexpr juce::uint32 helpLine     = 0xFFD9B36A;

    // The meter strip.
    constexpr juce::uint32 meterTick      = 0xFF333B33;
    constexpr juce::uint32 meterLabel     = 0xB26F7A6F;
    constexpr juce::uint32 meterBar       = 0xD97FD88F;
    constexpr juce::uint32 matchOffLabel  = 0x806F7A6F;

    inline juce::Colour stripBackground() { return juce::Colour (background).brighter (0.03f); }
    inline juce::Colour meterWell()       { return juce::Colour (background).brighter (0.08f); }
    inline juce::Colour meterPeak()       { return juce::Colour (curve).brighter (0.4f); }
    inline juce::Colour zoomButton()      { return juce::Colour (background).brighter (0.08f); }
    inline juce::Colour minorLevelLine()  { return juce::Colour (minorGrid).withAlpha (0.5f); }
}
