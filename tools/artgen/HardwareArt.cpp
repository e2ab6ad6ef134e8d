/*
 * Renders the power switch strip, the shelf curve symbols and the emblem for the About window as
 * separate images. Each render function takes a cleared image from blank, sized by the art
 * catalogue, and draws on it with fixed coordinates, so a change of catalogue size does not
 * rescale the drawing. Solid parts are layered from shadow to metal to highlight, lit from the
 * upper left like the panel they belong to.
 */
#include "tools/artgen/HardwareArt.h"

#include "resources/ArtCatalogue.h"
#include "tools/artgen/ArtMath.h"
#include "tools/artgen/Engraving.h"

namespace artgen
{
    namespace
    {
        using juce::Colour;

        float smoothStepF (float t) { return (float) smoothStep (0.0, 1.0, t); }

        juce::Image blank (k36art::Art art)
        {
            const auto& e = k36art::entry (art);
            // The true argument clears the pixels, so whatever the drawing leaves untouched stays
            // transparent.
            return juce::Image (juce::Image::ARGB, e.width, e.height, true, juce::SoftwareImageType());
        }

        void drawJewel (juce::Graphics& g, float cx, float cy, bool lit)
        {
            const float bezel = 17, lens = 11;

            if (lit)
            {
                // Both stops share one colour and differ only in alpha, and the gradient reaches
                // zero at radius 40, where the ellipse ends, so the glow has no visible rim. It is
                // drawn before the bezel, which covers its centre.
                juce::ColourGradient halo (Colour (0x90ffb54a), cx, cy, Colour (0x00ffb54a), cx + 40, cy, true);
                g.setGradientFill (halo);
                g.fillEllipse (cx - 40, cy - 40, 80, 80);
            }

            g.setColour (Colour (0x90000000));
            g.fillEllipse (cx - bezel + 1.5f, cy - bezel + 2.5f, bezel * 2, bezel * 2);
            juce::ColourGradient chrome (Colour (0xfff0ebe2), cx - bezel, cy - bezel, Colour (0xff3a3530), cx + bezel, cy + bezel, false);
            chrome.addColour (0.45, Colour (0xffa59f96));
            g.setGradientFill (chrome);
            g.fillEllipse (cx - bezel, cy - bezel, bezel * 2, bezel * 2);

            const auto core = lit ? Colour (0xffffd27a) : Colour (0xff6a3a12);
            const auto rim = lit ? Colour (0xffd0761c) : Colour (0xff2a160a);
            // The radial gradient is centred 2 units up and left and spans about 18.4 units, while
            // the farthest point of the lens is about 13.8 away. The glass therefore gets only
            // about three quarters of the way to the rim colour.
            juce::ColourGradient glass (core, cx - 2, cy - 2, rim, cx + lens, cy + lens, true);
            g.setGradientFill (glass);
            g.fillEllipse (cx - lens, cy - lens, lens * 2, lens * 2);

            // Faceted lens: a few facets catch the light in every state.
            g.setColour (Colour (lit ? 0x70ffffff : 0x40ffffff));
            g.fillEllipse (cx - lens * 0.6f, cy - lens * 0.7f, lens * 0.6f, lens * 0.45f);
            g.setColour (Colour (0x30000000));
            g.drawEllipse (cx - lens, cy - lens, lens * 2, lens * 2, 1.0f);
        }

        void drawToggle (juce::Graphics& g, float cx, float cy, bool up)
        {
            // Hex nut and threaded bushing.
            juce::Path nut;
            nut.addPolygon ({ cx, cy }, 6, 24.0f, 0.0f);
            g.setColour (Colour (0x90000000));
            g.fillPath (nut, juce::AffineTransform::translation (2.0f, 3.0f));
            juce::ColourGradient steel (Colour (0xffe9e3d9), cx - 24, cy - 24, Colour (0xff3d3833), cx + 24, cy + 24, false);
            steel.addColour (0.5, Colour (0xff9a948b));
            g.setGradientFill (steel);
            g.fillPath (nut);
            g.setColour (Colour (0x50ffffff));
            g.strokePath (nut, juce::PathStrokeType (0.8f));

            juce::ColourGradient bushing (Colour (0xffcfc9bf), cx - 13, cy - 13, Colour (0xff2e2a26), cx + 13, cy + 13, false);
            g.setGradientFill (bushing);
            g.fillEllipse (cx - 13, cy - 13, 26, 26);
            g.setColour (Colour (0xff1a1715));
            g.fillEllipse (cx - 7, cy - 7, 14, 14);

            // The bat lever, foreshortened: it leans towards the viewer's top or bottom.
            const auto tipY = up ? cy - 72.0f : cy + 72.0f;
            const auto tipRadius = 11.0f;
            juce::Path lever;
            // The lever widens from 5.5 either side of the centre at the hub to 9.35 at the tip,
            // as if it came towards the viewer. The ball of radius 11 drawn at the tip later hides
            // its square end.
            lever.startNewSubPath (cx - 5.5f, cy);
            lever.lineTo (cx - tipRadius * 0.85f, tipY);
            lever.lineTo (cx + tipRadius * 0.85f, tipY);
            lever.lineTo (cx + 5.5f, cy);
            lever.closeSubPath();

            g.setColour (Colour (0x70000000));
            // The offset is larger than the nut's 2 and 3, which makes the lever appear to stand
            // higher above the plate.
            g.fillPath (lever, juce::AffineTransform::translation (5.0f, 8.0f));
            g.fillEllipse (cx - tipRadius + 5.0f, tipY - tipRadius + 8.0f, tipRadius * 2, tipRadius * 2);

            // Both ends share the same y, so the shading runs only across the lever and serves the
            // up and down positions alike.
            juce::ColourGradient chrome (Colour (0xff5b5650), cx - tipRadius, 0, Colour (0xff2b2724), cx + tipRadius, 0, false);
            chrome.addColour (0.3, Colour (0xfff5f0e8));
            chrome.addColour (0.55, Colour (0xffa39d94));
            g.setGradientFill (chrome);
            g.fillPath (lever);

            juce::ColourGradient ball (Colour (0xffffffff), cx - 4, tipY - 4, Colour (0xff4a4540), cx + tipRadius, tipY + tipRadius, true);
            g.setGradientFill (ball);
            g.fillEllipse (cx - tipRadius, tipY - tipRadius, tipRadius * 2, tipRadius * 2);
        }

        // Plots curve over t from 0 to 1, where 0 is the bottom of the box and 1 the top. Nothing
        // clamps the result, so values outside that range leave the box. In a box 14 high, 0.5
        // lies 7 units above the bottom.
        void drawCurveIcon (juce::Graphics& g, juce::Rectangle<float> box, const std::function<float (float)>& curve)
        {
            juce::Path p;
            for (int i = 0; i <= 40; ++i)
            {
                const auto t = i / 40.0f;
                const auto x = box.getX() + t * box.getWidth();
                const auto y = box.getBottom() - curve (t) * box.getHeight();
                if (i == 0) p.startNewSubPath (x, y); else p.lineTo (x, y);
            }

            g.setColour (Colour (0x90000000));
            // The shadow stroke is a little wider than the cream one over it, so a dark edge
            // remains and the symbol stays legible on lighter grounds.
            g.strokePath (p, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                          juce::AffineTransform::translation (0.6f, 0.8f));
            g.setColour (Colour (0xffeee3cc));
            g.strokePath (p, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
    }

    juce::Image renderPowerSwitch()
    {
        auto image = blank (k36art::Art::powerSwitch);
        const auto& e = k36art::entry (k36art::Art::powerSwitch);
        // Frames are stacked vertically and the division is in whole pixels: 524 over two frames
        // gives 262 each. The height should divide evenly by the frame count.
        const auto frameHeight = (float) (e.height / e.frames);

        juce::Graphics g (image);
        for (int frame = 0; frame < e.frames; ++frame)
        {
            const auto top = frame * frameHeight;
            const auto on = frame == 1;
            // Jewel and lever have to fit one frame, since nothing clips them to it. The glow
            // starts 8 units below the frame top, the raised ball at 152 - 72 - 11 = 69 just
            // clears the bezel ending at 65, and the lowered ball's shadow ends at 243.
            drawJewel (g, e.width * 0.5f, top + 48.0f, on);
            drawToggle (g, e.width * 0.5f, top + 152.0f, on);
        }

        return image;
    }

    juce::Image renderShelfSymbols()
    {
        auto image = blank (k36art::Art::shelfSymbols);
        juce::Graphics g (image);

        // The boxes leave 6 units at either side of the 147-wide image; the second row reuses them
        // 20 units lower.
        const juce::Rectangle<float> left (6, 3, 30, 14), right (111, 3, 30, 14);
        // The square term makes the slope grow all the way, from 0.1 to 0.95, whereas shelving
        // flattens out at 0.7.
        const auto climbing = [] (float t) { return 0.1f + 0.85f * t * t; };
        const auto shelving = [] (float t) { return 0.1f + 0.6f * smoothStepF (t); };

        // 1952: counter-clockwise the lift keeps climbing, clockwise it corners into a shelf.
        drawCurveIcon (g, left, climbing);
        drawCurveIcon (g, right, shelving);

        // 1957: counter-clockwise the top stays open, clockwise the whole top shelves down.
        drawCurveIcon (g, left.translated (0, 20), [] (float) { return 0.5f; });
        // Falls from 0.75 to 0.15, level at both ends.
        drawCurveIcon (g, right.translated (0, 20), [] (float t) { return 0.75f - 0.6f * smoothStepF (t); });

        return image;
    }

    juce::Image renderAboutLogo()
    {
        auto image = blank (k36art::Art::aboutLogo);
        juce::Graphics g (image);
        // The medallion is centred across the 348-wide image and ends at 168 + 150 = 318, just
        // above the title box at 322.
        const auto cx = 174.0f, cy = 168.0f, r = 150.0f;

        // A brass medallion with a triode symbol, the product's mark.
        juce::ColourGradient rim (Colour (0xfff2d596), cx - r, cy - r, Colour (0xff6a4a1e), cx + r, cy + r, false);
        rim.addColour (0.5, Colour (0xffb48a45));
        g.setGradientFill (rim);
        g.fillEllipse (cx - r, cy - r, r * 2, r * 2);

        juce::ColourGradient face (Colour (0xff2e2722), cx - r, cy - r, Colour (0xff120f0d), cx + r, cy + r, false);
        g.setGradientFill (face);
        g.fillEllipse (cx - r + 12, cy - r + 12, (r - 12) * 2, (r - 12) * 2);

        const Colour ink (0xffe8a83c);
        g.setColour (ink);
        // The envelope's centre is 14 units above the medallion's, so it ends at cy + 64 and
        // leaves room for the lettering at cy + 70.
        g.drawEllipse (cx - 78, cy - 92, 156, 156, 5.0f);
        // Anode, grid and cathode of the triode.
        g.fillRect (cx - 38, cy - 56, 76.0f, 7.0f);
        // The lead runs from the top of the envelope down to the upper edge of the anode plate.
        g.fillRect (cx - 3.5f, cy - 92, 7.0f, 36.0f);
        // Gives six dashes 8 wide, starting at cx - 40 and ending at cx + 38, roughly the width of
        // the plate above.
        for (float x = cx - 40; x <= cx + 34; x += 14)
            g.fillRect (x, cy - 18, 8.0f, 5.0f);
        juce::Path cathode;
        // The path is left open, so the stroke forms a bar with two short legs and no line along
        // the bottom.
        cathode.startNewSubPath (cx - 40, cy + 36);
        cathode.lineTo (cx - 40, cy + 22);
        cathode.lineTo (cx + 40, cy + 22);
        cathode.lineTo (cx + 40, cy + 36);
        g.strokePath (cathode, juce::PathStrokeType (6.0f));

        auto title = juce::Font ("DejaVu Serif", 66.0f, juce::Font::bold);
        g.setColour (Colour (0xffeee3cc));
        g.setFont (title);
        g.drawText ("K36", juce::Rectangle<float> (0, 322, 348, 66), juce::Justification::centred);

        auto sub = panelFont (20.0f);
        sub.setExtraKerningFactor (0.3f);
        g.setColour (ink);
        g.setFont (sub);
        // withY replaces the literal y, so this line follows cy, here 168 + 70 = 238, while the
        // title above keeps its fixed position.
        g.drawText ("ORLECANT", juce::Rectangle<float> (0, 238, 348, 26).withY (cy + 70), juce::Justification::centred);

        return image;
    }
}
