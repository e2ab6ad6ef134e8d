/*
 * Paints the valve bay of the panel with vector calls, and the light its valves give off as
 * separate transparent images. Everything uses absolute panel pixels: a valve takes only its
 * horizontal centre from the layout, and its heights are written into the drawing code. The glow
 * renderer repeats the plate and mica positions of the valve painters, so moving an electrode
 * means moving its light too. Painters work from back to front, since later shapes cover earlier
 * ones. The vintage number picks pentodes or triodes and the text of the tag.
 */
#include "tools/artgen/ValveArt.h"

#include "resources/ArtCatalogue.h"
#include "resources/ArtLayout.h"
#include "tools/artgen/ArtMath.h"
#include "tools/artgen/Engraving.h"

namespace artgen
{
    namespace
    {
        using juce::Colour;

        // Vintage 1 alone stands on triodes; 0, 2 and any other number get pentodes.
        bool usesPentodes (int vintage) noexcept { return vintage != 1; }

        float valveCentreX (bool left) noexcept
        {
            return left ? k36art::leftValveZone.centreX() : k36art::rightValveZone.centreX();
        }

        // The glass outline of each valve type: a tall octal bulb or a small noval one with its exhaust tip.
        juce::Path glassPath (float cx, bool pentode)
        {
            juce::Path p;

            if (pentode)
            {
                // Only x follows the valve; the heights are fixed. The outline is 100 wide and
                // runs from 112 to 398, ending 6 below the top of the base that drawPentode puts
                // at 392.
                const float halfWidth = 50, bottom = 398, shoulder = 166, top = 112;
                p.startNewSubPath (cx - halfWidth, bottom);
                p.lineTo (cx - halfWidth, shoulder);
                p.cubicTo (cx - halfWidth, top + 8, cx - 20, top, cx, top);
                p.cubicTo (cx + 20, top, cx + halfWidth, top + 8, cx + halfWidth, shoulder);
                p.lineTo (cx + halfWidth, bottom);
                p.closeSubPath();
            }
            else
            {
                const float halfWidth = 36, bottom = 428, shoulder = 246, top = 210;
                p.startNewSubPath (cx - halfWidth, bottom - 10);
                p.lineTo (cx - halfWidth, shoulder);
                p.cubicTo (cx - halfWidth, top + 6, cx - 12, top, cx - 4, top);
                // The exhaust tip. A quadratic curve passes halfway to its control point, so with
                // its ends at 201 and the control at 198 the glass peaks at 199.5.
                p.lineTo (cx - 3, top - 9);
                p.quadraticTo (cx, top - 12, cx + 3, top - 9);
                p.lineTo (cx + 4, top);
                p.cubicTo (cx + 12, top, cx + halfWidth, top + 6, cx + halfWidth, shoulder);
                p.lineTo (cx + halfWidth, bottom - 10);
                // Two curves round off the bottom and meet on the centre line, so the straight
                // sides stop 10 above it.
                p.quadraticTo (cx + halfWidth, bottom, cx, bottom);
                p.quadraticTo (cx - halfWidth, bottom, cx - halfWidth, bottom - 10);
                p.closeSubPath();
            }

            return p;
        }

        // Both gradient ends share one y, so the shading runs straight across. The brightest band
        // sits at 30 percent of the width, which makes a flat rectangle look rounded.
        void fillMetal (juce::Graphics& g, juce::Rectangle<float> r, Colour light, Colour dark, float corner = 2.0f)
        {
            juce::ColourGradient grad (light, r.getX(), r.getY(), dark, r.getRight(), r.getY(), false);
            grad.addColour (0.3, light.brighter (0.15f));
            g.setGradientFill (grad);
            g.fillRoundedRectangle (r, corner);
        }

        // y is the middle of the disc, seen nearly edge on as an ellipse 8 high.
        void drawMica (juce::Graphics& g, float cx, float y, float halfWidth)
        {
            g.setColour (Colour (0x99c9c3b3));
            g.fillEllipse (cx - halfWidth, y - 4, halfWidth * 2, 8);
            g.setColour (Colour (0x66ffffff));
            g.drawEllipse (cx - halfWidth, y - 4, halfWidth * 2, 8, 0.8f);
        }

        void drawPlate (juce::Graphics& g, juce::Rectangle<float> r)
        {
            fillMetal (g, r, Colour (0xff5a5a5c), Colour (0xff1f1f21), 3.0f);

            // Pressed ribs catch the light on their left edges.
            g.setColour (Colour (0x55000000));
            // One groove every 8 pixels, stopping 3 short of the right edge: a plate 58 wide gets
            // seven, at offsets 6 to 54.
            for (float x = r.getX() + 6; x < r.getRight() - 3; x += 8)
                g.fillRect (x, r.getY() + 4, 1.6f, r.getHeight() - 8);

            g.setColour (Colour (0x30ffffff));
            // Starting 1.5 further left keeps each light line beside its groove instead of on it.
            for (float x = r.getX() + 4.5f; x < r.getRight() - 3; x += 8)
                g.fillRect (x, r.getY() + 4, 1.0f, r.getHeight() - 8);
        }

        // y is the centre of the rim. The shadow goes down first, 6 to the right and 4 lower, so
        // the socket covers all but its edge.
        void drawSocket (juce::Graphics& g, float cx, float y, float halfWidth)
        {
            g.setColour (Colour (0x90000000));
            g.fillEllipse (cx - halfWidth + 6, y - 8, halfWidth * 2, 24);

            juce::ColourGradient grad (Colour (0xff4b4440), cx - halfWidth, y - 12, Colour (0xff171412), cx + halfWidth, y + 12, false);
            g.setGradientFill (grad);
            g.fillEllipse (cx - halfWidth, y - 12, halfWidth * 2, 24);
            g.setColour (Colour (0x40ffffff));
            g.drawEllipse (cx - halfWidth, y - 12, halfWidth * 2, 24, 1.0f);
        }

        // Every layer here is translucent, so call this after the electrodes are drawn and they
        // show through. The streaks are fractions of the path's bounds and so fit both bulbs: a
        // width of 100 puts the main streak 14 in from the left and makes it 9 wide.
        void drawGlass (juce::Graphics& g, const juce::Path& glass)
        {
            const auto b = glass.getBounds();

            juce::ColourGradient body (Colour (0x70c8d2d4), b.getX(), 0, Colour (0x58a9b4b8), b.getRight(), 0, false);
            body.addColour (0.18, Colour (0x18dfe8ea));
            body.addColour (0.55, Colour (0x0cdfe8ea));
            body.addColour (0.86, Colour (0x26dfe8ea));
            g.setGradientFill (body);
            g.fillPath (glass);

            // The window's light falls on the upper left of the bulb.
            const auto streak = juce::Rectangle<float> (b.getX() + b.getWidth() * 0.14f, b.getY() + b.getHeight() * 0.08f,
                                                        b.getWidth() * 0.09f, b.getHeight() * 0.78f);
            juce::ColourGradient hi (Colour (0x90ffffff), 0, streak.getY(), Colour (0x00ffffff), 0, streak.getBottom(), false);
            g.setGradientFill (hi);
            g.fillRoundedRectangle (streak, streak.getWidth() * 0.5f);

            g.setColour (Colour (0x35ffffff));
            g.fillRoundedRectangle (b.getRight() - b.getWidth() * 0.13f, b.getY() + b.getHeight() * 0.22f,
                                    b.getWidth() * 0.035f, b.getHeight() * 0.5f, 1.5f);

            g.setColour (Colour (0x60e8f0f2));
            g.strokePath (glass, juce::PathStrokeType (1.2f));
        }

        // Back to front: socket, base, electrodes, getter, glass, then the lettering, which sits
        // on the outside of the glass and so must come after it.
        void drawPentode (juce::Graphics& g, float cx)
        {
            drawSocket (g, cx, 452, 66);

            // Octal base: black moulding with its key ridge.
            const juce::Rectangle<float> base (cx - 38, 392, 76, 56);
            juce::ColourGradient baseGrad (Colour (0xff3b3532), base.getX(), 0, Colour (0xff0c0a09), base.getRight(), 0, false);
            baseGrad.addColour (0.28, Colour (0xff4a423d));
            g.setGradientFill (baseGrad);
            g.fillRoundedRectangle (base, 7.0f);
            g.setColour (Colour (0x22ffffff));
            g.drawRoundedRectangle (base.reduced (0.5f), 7.0f, 1.0f);

            // Electrode structure inside the bulb.
            g.setColour (Colour (0xff8e8e90));
            g.fillRect (cx - 35, 160.0f, 2.0f, 236.0f);
            g.fillRect (cx + 33, 160.0f, 2.0f, 236.0f);
            // The plate fills 180 to 330, between the mica discs centred on 176 and 336. The core
            // glow in renderValveGlow puts its filament ends at 172 and 340, just beyond the
            // centres of those discs.
            drawPlate (g, { cx - 29, 180, 58, 150 });
            drawMica (g, cx, 176, 44);
            drawMica (g, cx, 336, 44);

            // Getter flash silvers the dome.
            juce::ColourGradient getter (Colour (0xd0303236), cx - 40, 118, Colour (0xa08d9096), cx + 30, 150, false);
            g.setGradientFill (getter);
            g.fillEllipse (cx - 42, 114, 84, 36);

            const auto glass = glassPath (cx, true);
            drawGlass (g, glass);

            g.setColour (Colour (0x9ef4efe6));
            g.setFont (condensedFont (15.0f));
            g.drawText ("SP61", juce::Rectangle<float> (cx - 40, 350, 80, 18), juce::Justification::centred);
        }

        void drawTriode (juce::Graphics& g, float cx)
        {
            drawSocket (g, cx, 446, 54);

            g.setColour (Colour (0xffa4a09a));
            for (int i = 0; i < 9; ++i)
            {
                const auto a = (i / 9.0) * 2.0 * pi;
                const auto x = cx + (float) std::cos (a) * 20.0f;
                // The pins stand on a circle seen from slightly above: cosine places each one
                // sideways and sine changes its length. The first, at angle 0, is 20 right of
                // centre and 14 long; the one at 80 degrees is about 3.5 right and almost 17 long,
                // so it looks nearer.
                g.fillRect (x - 0.8f, 424.0f, 1.6f, 14.0f + (float) std::sin (a) * 3.0f);
            }

            g.setColour (Colour (0xff8e8e90));
            g.fillRect (cx - 31, 262.0f, 1.8f, 160.0f);
            g.fillRect (cx + 29, 262.0f, 1.8f, 160.0f);
            // Two narrow plates, centred 16 either side of cx; the glow code uses the same offset.
            drawPlate (g, { cx - 28, 286, 24, 80 });
            drawPlate (g, { cx + 4, 286, 24, 80 });
            drawMica (g, cx, 280, 32);
            drawMica (g, cx, 372, 32);

            // Ring getter and its mirror on the dome.
            g.setColour (Colour (0xffb4b6ba));
            g.drawEllipse (cx - 14, 244, 28, 8, 2.0f);
            juce::ColourGradient getter (Colour (0xc8303236), cx - 30, 212, Colour (0x909da0a6), cx + 24, 236, false);
            g.setGradientFill (getter);
            g.fillEllipse (cx - 30, 212, 60, 26);

            drawGlass (g, glassPath (cx, false));

            g.setColour (Colour (0x9ef4efe6));
            g.setFont (condensedFont (13.0f));
            g.drawText ("ECC81", juce::Rectangle<float> (cx - 34, 390, 68, 16), juce::Justification::centred);
        }

        juce::String tagText (int vintage)
        {
            // Every number but 0 and 1 reads as the ALT tag, so a further vintage would carry that
            // name until given its own case.
            return vintage == 0 ? "1952" : vintage == 1 ? "1957" : "1957 ALT";
        }

        void drawBayShell (juce::Graphics& g, juce::Rectangle<float> bay)
        {
            // Back plate: perforated steel in shadow, lit a little from the window above.
            juce::ColourGradient back (Colour (0xff1d1a18), 0, bay.getY(), Colour (0xff0d0c0b), 0, bay.getBottom(), false);
            g.setGradientFill (back);
            g.fillRoundedRectangle (bay, 10.0f);

            g.saveState();
            // The clip keeps the holes off the edge of the bay. restoreState lifts it again, or
            // the rim drawn below would be cut as well.
            g.reduceClipRegion (bay.reduced (6).toNearestInt());
            for (float y = bay.getY() + 14; y < bay.getBottom() - 40; y += 14)
            {
                // Every other row moves by 7, half the spacing, to stagger the holes. The first
                // row lies 14 down, so its number is 1 and it starts shifted.
                const auto row = (int) ((y - bay.getY()) / 14);
                for (float x = bay.getX() + 12 + (row % 2) * 7.0f; x < bay.getRight() - 8; x += 14)
                {
                    g.setColour (Colour (0xff050404));
                    g.fillEllipse (x - 3.5f, y - 3.5f, 7, 7);
                    g.setColour (Colour (0x1effffff));
                    g.drawEllipse (x - 3.0f, y - 2.4f, 7, 7, 0.8f);
                }
            }
            g.restoreState();

            // Floor of the bay: a brushed shelf the valves stand on.
            const juce::Rectangle<float> floor (bay.getX() + 4, bay.getBottom() - 78, bay.getWidth() - 8, 74);
            juce::ColourGradient floorGrad (Colour (0xff3c3530), 0, floor.getY(), Colour (0xff1a1714), 0, floor.getBottom(), false);
            g.setGradientFill (floorGrad);
            g.fillRoundedRectangle (floor, 6.0f);
            g.setColour (Colour (0x30ffffff));
            g.fillRect (floor.getX() + 6, floor.getY(), floor.getWidth() - 12, 1.2f);

            // Inner shadow of the recess: the rim above and left throws it onto the bay.
            for (int i = 0; i < 14; ++i)
            {
                // Each faint outline sits further in and shifts right and down, so the strokes
                // spread at the upper left and bunch at the lower right. The last is 18.2 in from
                // the left and 20.8 from the top, but 5.2 from the right and 2.6 from the bottom.
                g.setColour (juce::Colours::black.withAlpha (0.07f));
                g.drawRoundedRectangle (bay.reduced ((float) i * 0.9f).translated ((float) i * 0.5f, (float) i * 0.7f), 10.0f, 1.6f);
            }

            // Rim: a chamfered frame, lit on its lower right lip.
            g.setColour (Colour (0xff0a0908));
            g.drawRoundedRectangle (bay, 10.0f, 3.0f);
            g.setColour (Colour (0x40fff4e4));
            juce::Path lip;
            lip.addRoundedRectangle (bay.expanded (2.5f), 12.0f);
            g.strokePath (lip, juce::PathStrokeType (1.0f), juce::AffineTransform::translation (0.8f, 1.0f));
        }

        void drawTag (juce::Graphics& g, int vintage)
        {
            // The circuit's name stands as tall as the panel's legends, the tag round it.
            const auto font = condensedFont (k36art::legendFontHeight);
            const auto text = tagText (vintage);
            // The tag grows with its text and leaves about 10 spare on either side; rounding up
            // keeps the width whole.
            const auto width = (float) std::ceil (font.getStringWidthFloat (text)) + 20.0f;
            const auto tag = juce::Rectangle<float> (width, k36art::legendCapHeight + 8.0f)
                                 .withCentre ({ k36art::valveTagCentreX, k36art::valveTagCentreY });

            juce::ColourGradient brass (Colour (0xffd9b36a), tag.getX(), tag.getY(), Colour (0xff7d5b2a), tag.getRight(), tag.getBottom(), false);
            g.setColour (Colour (0x80000000));
            g.fillRoundedRectangle (tag.translated (2, 3), 3.0f);
            g.setGradientFill (brass);
            g.fillRoundedRectangle (tag, 3.0f);
            g.setColour (Colour (0x80fff0cc));
            g.drawRoundedRectangle (tag.reduced (0.5f), 3.0f, 0.8f);

            Engraver { g, 0.7f }.textCentredOn (text, font, tag.getCentre(), Colour (0xff2a1e10));
        }

        // A soft radial light: full alpha at the centre, none at the rim.
        void fillGlow (juce::Graphics& g, juce::Point<float> centre, float rx, float ry, Colour colour)
        {
            juce::ColourGradient grad (colour, centre.x, centre.y, colour.withAlpha (0.0f), centre.x + rx, centre.y, true);
            // Pulls the falloff below a straight line: at 45 percent of the radius, 45 percent of
            // the alpha is left instead of 55.
            grad.addColour (0.45, colour.withMultipliedAlpha (0.45f));
            g.saveState();
            // JUCE's radial gradients are circles, so the ellipse is a circle of radius rx
            // stretched about its centre: 78 by 132 uses a scale of about 1.69. rx must not be
            // zero. The saved state keeps the transform from reaching later drawing.
            g.addTransform (juce::AffineTransform::scale (1.0f, ry / rx, centre.x, centre.y));
            g.setGradientFill (grad);
            g.fillEllipse (centre.x - rx, centre.y - rx, rx * 2, rx * 2);
            g.restoreState();
        }
    }

    // In panel pixels, x runs from 566 to 1114 and y from 76 to 502. The fixed heights in the
    // valve painters assume this place, so the bay cannot move alone.
    juce::Rectangle<float> valveBayArea()
    {
        return { 566.0f, 76.0f, 548.0f, 426.0f };
    }

    void drawValveBay (juce::Graphics& g, int vintage)
    {
        const auto bay = valveBayArea();
        drawBayShell (g, bay);

        for (const bool left : { true, false })
        {
            if (usesPentodes (vintage))
                drawPentode (g, valveCentreX (left));
            else
                drawTriode (g, valveCentreX (left));
        }

        drawTag (g, vintage);
    }

    juce::Image renderValveOverlay (int vintage)
    {
        // Vintage 1 has its own entry and every other value takes the ALT one, so pass 1 or 2.
        const auto& e = k36art::entry (vintage == 1 ? k36art::Art::valveOverlay1957 : k36art::Art::valveOverlay1957Alt);
        juce::Image image (juce::Image::ARGB, e.width, e.height, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        // The lip of the rim is drawn outside the bay: 2.5 of expansion, half a pixel of stroke
        // and up to 1 of shift make 4, which the clip has to let through.
        g.reduceClipRegion (valveBayArea().expanded (4).toNearestInt());
        drawValveBay (g, vintage);
        return image;
    }

    juce::Image renderValveGlow (int vintage, int slot)
    {
        // Halving the slot range picks the valve, and the remainder picks the layer: slot 3 is the
        // core of the right valve.
        const auto left = slot < 2;
        const auto core = (slot % 2) == 1;
        const auto& e = k36art::entry (k36art::valveGlow (vintage, slot));

        juce::Image image (juce::Image::ARGB, e.width, e.height, true, juce::SoftwareImageType());
        juce::Graphics g (image);

        const auto cx = valveCentreX (left);
        const Colour warm (0xffff7a26), hot (0xffffc47a), filament (0xffffe7b8);

        if (usesPentodes (vintage))
        {
            if (! core)
            {
                // A tall halo round the plate, whose middle is at 255, then a flat one lying on
                // the socket at 452.
                fillGlow (g, { cx, 256 }, 78, 132, warm.withAlpha (0.62f));
                fillGlow (g, { cx, 452 }, 70, 12, warm.withAlpha (0.30f));
            }
            else
            {
                fillGlow (g, { cx, 256 }, 34, 96, hot.withAlpha (0.70f));
                g.setColour (filament);
                for (const float y : { 172.0f, 340.0f })
                    g.fillRoundedRectangle (cx - 12, y - 1.5f, 24, 3, 1.5f);
                fillGlow (g, { cx, 172 }, 22, 6, filament.withAlpha (0.8f));
                fillGlow (g, { cx, 340 }, 22, 6, filament.withAlpha (0.8f));
            }
        }
        else
        {
            if (! core)
            {
                fillGlow (g, { cx, 326 }, 64, 92, warm.withAlpha (0.60f));
                fillGlow (g, { cx, 446 }, 52, 10, warm.withAlpha (0.28f));
            }
            else
            {
                // One light per plate: 16 either side are the plate centres in drawTriode, and 326
                // is their middle height. The bright bars at 281 and 369 peep out past the plate
                // ends at 286 and 366.
                for (const float dx : { -16.0f, 16.0f })
                {
                    fillGlow (g, { cx + dx, 326 }, 16, 48, hot.withAlpha (0.75f));
                    g.setColour (filament);
                    g.fillRoundedRectangle (cx + dx - 6, 281, 12, 2.4f, 1.2f);
                    g.fillRoundedRectangle (cx + dx - 6, 369, 12, 2.4f, 1.2f);
                }
            }
        }

        return image;
    }
}
