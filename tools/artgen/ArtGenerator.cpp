/*
 * Turns an image id into pixels by choosing the renderer that draws it, and turns finished pixels
 * into PNG bytes. renderArt tests for the knob range first, then the glow range, then the single
 * images by name. Both range tests and the glow numbering rest on the order of the Art
 * enumerators, so moving one can change what gets drawn. The catalogue entry supplies the knob
 * strips' dimensions and the alpha choice for encoding.
 */
#include "tools/artgen/ArtGenerator.h"

#include "tools/artgen/BackgroundArt.h"
#include "tools/artgen/HardwareArt.h"
#include "tools/artgen/KnobArt.h"
#include "tools/artgen/PngWriter.h"
#include "tools/artgen/ValveArt.h"

namespace artgen
{
    namespace
    {
        using k36art::Art;

        KnobStyle knobStyleFor (Art art)
        {
            const auto silver = rgb (0xB9B6AF), brass = rgb (0xB58B4C), black = rgb (0x1C1A19);
            const auto cream = rgb (0xF1E6CF), amber = rgb (0xE8A83C);

            const auto ink = rgb (0x1A1512);

            if (art == Art::knobShelf)
                return { brass, black, rgb (0x2A2623), cream, ink, 30, false, 0.80 };

            if (art == Art::knobSource)
                return { silver, black, rgb (0xA9A59D), amber, ink, 36, true, 0.82 };

            if (art == Art::knobInput || art == Art::knobOutput)
                return { rgb (0x2A2725), rgb (0x9C9890), black, cream, cream, 40, false, 0.78 };

            // Any knob not named above gets this style, so a new one needs its own branch to look
            // different.
            return { silver, black, rgb (0xB3AFA7), ink, ink, 24, true, 0.80 };
        }

        bool isKnob (Art art) noexcept
        {
            // Both ends are included, so every enumerator from knobBass to knobOutput is drawn as
            // a knob.
            return (int) art >= (int) Art::knobBass && (int) art <= (int) Art::knobOutput;
        }

        bool isGlow (Art art) noexcept
        {
            return (int) art >= (int) Art::glow1952LeftA && (int) art <= (int) Art::glow1957AltRightB;
        }

        juce::Image renderKnob (Art art)
        {
            const auto& e = k36art::entry (art);
            // The catalogue height covers the whole strip and must be a multiple of the frame
            // count. A height of 100 with 3 frames would give frames of 33, 99 rows in all.
            const auto frameHeight = e.height / e.frames;
            return renderKnobStrip (knobStyleFor (art), e.width, frameHeight, e.frames);
        }
    }

    juce::Image renderArt (Art art)
    {
        if (isKnob (art))
            return renderKnob (art);

        if (isGlow (art))
        {
            const auto index = (int) art - (int) Art::glow1952LeftA;
            // Glows come in consecutive groups of four: index 6 is group 1, position 2.
            return renderValveGlow (index / 4, index % 4);
        }

        if (art == Art::background)          return renderBackground();
        if (art == Art::shelfSymbols)        return renderShelfSymbols();
        if (art == Art::valveOverlay1957)    return renderValveOverlay (1);
        if (art == Art::valveOverlay1957Alt) return renderValveOverlay (2);
        if (art == Art::powerSwitch)         return renderPowerSwitch();
        if (art == Art::aboutLogo)           return renderAboutLogo();

        // Reached by an id that has no renderer. A release build skips the assertion and returns a
        // null image.
        jassertfalse;
        return {};
    }

    juce::MemoryBlock encodePng (k36art::Art art, const juce::Image& image)
    {
        // Alpha is decided by the catalogue, not by the format of the image passed in.
        return writePng (image, k36art::entry (art).hasAlpha);
    }
}
