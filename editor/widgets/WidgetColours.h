/*
 * Keeps colours as packed 0xAARRGGBB integers, alpha in the top byte, which the juce::Colour
 * constructor takes as they are.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

// Fixed colours of the own widgets besides the palette.
namespace WidgetColours
{
    inline constexpr juce::uint32 lightFace            = 0xFFA8A8A2;
    // lightFace with 13 added to each of R, G and B (A8 becomes B5), so change both together.
    inline constexpr juce::uint32 lightFaceHighlighted = 0xFFB5B5AF;
    inline constexpr juce::uint32 lightOutline         = 0xFF5C5C56;
    inline constexpr juce::uint32 unlitLampLight       = 0xFF6A6456;  // on a light face
    inline constexpr juce::uint32 unlitLampPanel       = 0xFF55524A;  // on a panel face
    inline constexpr juce::uint32 glowAmber            = 0xFFD8A04A;
    inline constexpr juce::uint32 glowOutline          = 0xFF7A4F10;
    inline constexpr juce::uint32 lampBreathingWhite   = 0xFFFFF0C8;
    inline constexpr juce::uint32 inactiveSelectorText = 0xFF8A8A82;
    inline constexpr juce::uint32 inapplicableIsolText = 0xFF85857D;
    // The only translucent entry: alpha 9E is 158 of 255, about 62 %, where FF would hide what
    // lies beneath.
    inline constexpr juce::uint32 auditionVeil         = 0x9E9A9A94;
    inline constexpr juce::uint32 overloadRed          = 0xFFD55E00;
}
