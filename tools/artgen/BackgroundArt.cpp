/*
 * Paints the panel behind the controls in two stages. shadePanel first computes a base colour for
 * every pixel from its position alone; renderBackground then lays the trim, plates, recesses,
 * scales and legends over it through one juce::Graphics. Later drawing covers earlier drawing, so
 * each helper works from its shadow or recess up to its lettering. Coordinates are pixels of the
 * 1818 x 990 image, partly literals here and partly areas from the shared art layout, and
 * lettering goes through Engraver so that its light agrees with the panel's.
 */
#include "tools/artgen/BackgroundArt.h"

#include "resources/ArtCatalogue.h"
#include "resources/ArtLayout.h"
#include "resources/KnobScales.h"
#include "tools/artgen/ArtMath.h"
#include "tools/artgen/Engraving.h"
#include "tools/artgen/PixelCanvas.h"
#include "tools/artgen/ValveArt.h"

namespace artgen
{
    namespace
    {
        using juce::Colour;
        using k36art::ArtRect;

        // shadePanel changes from steel to hammered paint at trimTop, and drawTrim covers the rows
        // down to trimBottom, so the seam lies under the trim's upper edge.
        constexpr float trimTop = 526.0f, trimBottom = 540.0f;

        juce::Rectangle<float> rectOf (ArtRect r) { return { r.x, r.y, r.w, r.h }; }

        // Takes panelFont or condensedFont as a function, so that legends in either face share one
        // height and are bold.
        juce::Font legendFont (juce::Font (*face) (float, bool))
        {
            return face (k36art::legendFontHeight, true);
        }

        const Colour legend (0xffeee3cc);     // cream paint in the engravings
        const Colour legendDim (0xffb9ae98);
        const Colour accent (0xffd9b36a);     // the gold of the bold marks

        // Brushed dark steel above the trim, hammered paint below it, lit from the upper left.
        Rgba shadePanel (double x, double y)
        {
            const auto light = lightDirection();
            // Brightness falls from 1.06 at the upper left corner to 1.06 - 0.16 - 0.10 = 0.80 at
            // the lower right.
            const auto falloff = 1.06 - 0.16 * (x / 1818.0) - 0.10 * (y / 990.0);

            // The top band is a plain vertical blend and returns before any noise or falloff is
            // applied.
            if (y < k36art::topBandHeight)
                return mix (rgb (0x332a24), rgb (0x1e1813), y / k36art::topBandHeight);

            if (y < trimTop)
            {
                // The noise is stretched about 240 times further along x than along y, which turns
                // its blobs into long horizontal brush strokes.
                const auto brush = fractalNoise (x / 220.0, y / 0.9, 11, 4);
                const auto fine = hashUnit ((int) x, (int) y, 5) * 0.012;
                auto c = rgb (0x38322d) * (falloff * (1.0 + 0.07 * brush + fine));
                // Set after the scaling, so the panel is opaque whatever the brightness factor
                // was.
                c.a = 1;
                return c;
            }

            // Hammertone: a dimpled height field whose normals catch the one light.
            const auto h = [] (double u, double v) { return fractalNoise (u / 7.5, v / 7.5, 23, 3); };
            // Slopes of the height field, taken between points 0.7 pixels to either side. The
            // normal leans against the slope, and the factor 2.2 sets how deep the dimples look.
            const auto hx = h (x + 0.7, y) - h (x - 0.7, y);
            const auto hy = h (x, y + 0.7) - h (x, y - 0.7);
            const auto normal = Vec3 { -hx * 2.2, -hy * 2.2, 1.0 }.normalised();
            // Dividing by light.z makes a flat spot exactly 1, so it gets 0.80 + 0.22 = 1.02 times
            // the falloff; dimple walls facing the light get more, those turned away less.
            const auto lit = normal.dot (light) / light.z;
            const auto fleck = hashUnit ((int) x, (int) y, 9) * 0.02;
            auto c = rgb (0x2e2925) * (falloff * (0.80 + 0.22 * lit + fleck));
            c.a = 1;
            return c;
        }

        void drawTrim (juce::Graphics& g)
        {
            // Both ends have x = 0, so the gradient runs straight down. The bright stop a quarter
            // of the way, at y = 529.5, makes the strip look rounded.
            juce::ColourGradient chrome (Colour (0xff9c968e), 0, trimTop, Colour (0xff2a2622), 0, trimBottom, false);
            chrome.addColour (0.25, Colour (0xffe4ddd2));
            chrome.addColour (0.55, Colour (0xff6d665f));
            g.setGradientFill (chrome);
            g.fillRect (0.0f, trimTop, 1818.0f, trimBottom - trimTop);
            // Two bands below the trim, 2 pixels dark and then 3 pixels lighter, step its shadow
            // out onto the paint.
            g.setColour (Colour (0x90000000));
            g.fillRect (0.0f, trimBottom, 1818.0f, 2.0f);
            g.setColour (Colour (0x50000000));
            g.fillRect (0.0f, trimBottom + 2.0f, 1818.0f, 3.0f);
        }

        // Draws the shadow, the head and then the slot; slotAngle is in radians, clockwise from
        // horizontal.
        void drawScrew (juce::Graphics& g, float cx, float cy, float radius, float slotAngle)
        {
            g.setColour (Colour (0x90000000));
            g.fillEllipse (cx - radius + 1.2f, cy - radius + 1.8f, radius * 2, radius * 2);

            juce::ColourGradient head (Colour (0xffd8d2c8), cx - radius, cy - radius, Colour (0xff4a4540), cx + radius, cy + radius, false);
            g.setGradientFill (head);
            g.fillEllipse (cx - radius, cy - radius, radius * 2, radius * 2);

            juce::Path slot;
            // Built around the origin, because the rotation below turns about the origin; only
            // then is the slot moved to the screw's centre.
            slot.addRectangle (-radius * 0.8f, -radius * 0.14f, radius * 1.6f, radius * 0.28f);
            slot.applyTransform (juce::AffineTransform::rotation (slotAngle).translated (cx, cy));
            g.setColour (Colour (0xff1c1916));
            g.fillPath (slot);
            g.setColour (Colour (0x60ffffff));
            g.strokePath (slot, juce::PathStrokeType (0.6f), juce::AffineTransform::translation (0.5f, 0.6f));
        }

        // A recess cut into the panel: dark inside, its upper-left wall in shadow, its lower-right lip catching the light.
        void drawRecess (juce::Graphics& g, juce::Rectangle<float> r, float corner, Colour inside)
        {
            g.setColour (inside);
            g.fillRoundedRectangle (r, corner);

            // Each outline shrinks by 0.7 and shifts right and down, so the left edge moves in
            // 1.15 per step but the right edge only 0.25. After the last step that is about 8
            // pixels against 1.75: a wide soft shadow on the upper left, a thin line opposite.
            for (int i = 0; i < 8; ++i)
            {
                g.setColour (juce::Colours::black.withAlpha (0.09f));
                g.drawRoundedRectangle (r.reduced ((float) i * 0.7f).translated ((float) i * 0.45f, (float) i * 0.6f), corner, 1.4f);
            }

            juce::Path lip;
            // The corner grows along with the rectangle so that the lip stays roughly parallel to
            // the recess.
            lip.addRoundedRectangle (r.expanded (1.2f), corner + 1.0f);
            g.setColour (Colour (0x38fff2dc));
            g.strokePath (lip, juce::PathStrokeType (1.0f), juce::AffineTransform::translation (0.6f, 0.9f));
        }

        Colour figureColour (k36art::FigureInk ink)
        {
            return ink == k36art::FigureInk::norm  ? accent.brighter (0.25f)
                 : ink == k36art::FigureInk::limit ? Colour (0xffe8a83c)
                                                   : legend;
        }

        // Angles run clockwise from twelve o'clock, as y grows downwards: 0 lies above the centre
        // and pi / 2 to its right.
        juce::Point<float> polar (juce::Point<float> centre, float radius, double angle)
        {
            return centre + juce::Point<float> ((float) std::sin (angle), -(float) std::cos (angle)) * radius;
        }

        void drawScale (juce::Graphics& g, const k36art::KnobScale& scale)
        {
            const Engraver engrave { g, 1.0f };
            const auto centre = k36art::scaleCentre (scale);
            const auto inner = k36art::scaleArcRadius (scale);

            // The travel arc the ticks hang from.
            juce::Path arc;
            // addCentredArc also measures clockwise from twelve o'clock, so the tick angles fit
            // both the arc and polar. The arc ends exactly on the first and last tick.
            arc.addCentredArc (centre.x, centre.y, inner, inner, 0.0f,
                               (float) k36art::scaleTickAngle (scale, 0), (float) k36art::scaleTickAngle (scale, scale.ticks - 1), true);
            // Engraver::fill only fills shapes, so the open arc is first turned into the outline
            // of its stroke.
            juce::Path arcStroke;
            juce::PathStrokeType (1.6f).createStrokedPath (arcStroke, arc);
            engrave.fill (arcStroke, legendDim);

            for (int tick = 0; tick < scale.ticks; ++tick)
            {
                // A tick that has a figure becomes a major one: longer, thicker and in the
                // figure's ink. Without a match named is the end iterator, so it may be read only
                // where major is true.
                const auto named = std::find_if (scale.figures.begin(), scale.figures.end(), [tick] (const auto& f) { return f.tick == tick; });
                const auto major = named != scale.figures.end();
                const auto a = k36art::scaleTickAngle (scale, tick);
                const auto outer = major ? k36art::scaleMajorTickEnd (scale) : inner + 6.5f;
                engrave.line ({ polar (centre, inner, a), polar (centre, outer, a) }, major ? 2.6f : 1.7f,
                              major ? figureColour (named->ink) : legend);
            }

            for (const auto& figure : scale.figures)
                engrave.fill (k36art::scaleFigureOutline (scale, figure), figureColour (figure.ink));

            engrave.fill (k36art::scaleTitleOutline (scale), legend);
        }

        void drawNameplate (juce::Graphics& g)
        {
            const juce::Rectangle<float> plate (60, 118, 440, 330);
            drawRecess (g, plate, 14.0f, Colour (0xff1f1b18));

            const Engraver engrave { g, 1.3f };
            auto big = juce::Font ("DejaVu Serif", 150.0f, juce::Font::bold);
            engrave.text ("K36", big, { plate.getX(), plate.getY() + 30, plate.getWidth(), 150 }, juce::Justification::centred, legend);

            auto name = panelFont (40.0f);
            // Extra kerning is a fraction of the font height: 0.32 of 40 adds 12.8 pixels after
            // each letter.
            name.setExtraKerningFactor (0.32f);
            engrave.text ("ORLECANT", name, { plate.getX(), plate.getY() + 186, plate.getWidth(), 46 }, juce::Justification::centred, accent);

            engrave.line ({ plate.getX() + 70, plate.getY() + 246, plate.getRight() - 70, plate.getY() + 246 }, 1.6f, legendDim);

            auto sub = legendFont (panelFont);
            sub.setExtraKerningFactor (0.22f);
            engrave.text ("VALVE TONE NETWORK", sub, rectOf (k36art::taglineLegend), juce::Justification::centred, legend);
            auto maker = legendFont (panelFont);
            maker.setExtraKerningFactor (0.16f);
            engrave.text ("TERVOSS", maker, rectOf (k36art::makerLegend), juce::Justification::centred, legendDim);

            for (const auto& p : { juce::Point<float> (plate.getX() + 18, plate.getY() + 18), { plate.getRight() - 18, plate.getY() + 18 },
                                   { plate.getX() + 18, plate.getBottom() - 18 }, { plate.getRight() - 18, plate.getBottom() - 18 } })
                drawScrew (g, p.x, p.y, 6.5f, 0.6f);
        }

        void drawLouvres (juce::Graphics& g)
        {
            for (int row = 0; row < 7; ++row)
            {
                // The tops run from 132 to 372 in steps of 40, so the last slot ends at 388, clear
                // of the warning line at 430. A corner of 8 is half the slot's height and gives
                // round ends.
                const juce::Rectangle<float> slot (1190, 132.0f + row * 40.0f, 560, 16);
                drawRecess (g, slot, 8.0f, Colour (0xff080706));
            }

            const Engraver engrave { g, 0.9f };
            auto warn = panelFont (13.0f);
            warn.setExtraKerningFactor (0.18f);
            // The two escaped bytes are a middle dot in UTF-8, which a juce::String made straight
            // from a char pointer would not decode.
            engrave.text (juce::String::fromUTF8 ("HIGH VOLTAGE INSIDE  \xc2\xb7  NO USER SERVICEABLE PARTS"), warn, { 1190, 430, 560, 18 }, juce::Justification::centred, legendDim);
        }

        void drawSwitchPlate (juce::Graphics& g)
        {
            const auto area = k36art::powerSwitchArea;
            // Wider on the right, where the legends stand clear of the lever.
            const juce::Rectangle<float> plate (area.x + 16, area.y + 12, area.w - 16, area.h - 24);

            g.setColour (Colour (0x90000000));
            g.fillRoundedRectangle (plate.translated (2.5f, 3.5f), 10.0f);
            juce::ColourGradient metal (Colour (0xff5f5a54), plate.getX(), plate.getY(), Colour (0xff24211e), plate.getRight(), plate.getBottom(), false);
            metal.addColour (0.35, Colour (0xff45403b));
            g.setGradientFill (metal);
            g.fillRoundedRectangle (plate, 10.0f);

            // Brushing across the plate.
            for (float y = plate.getY() + 2; y < plate.getBottom() - 2; y += 1.0f)
            {
                // The hash depends on the row alone, so a streak keeps one shade across the plate
                // and comes out the same on every run. Its sign picks white or black, its size the
                // strength, up to 5 percent.
                const auto n = (float) hashUnit ((int) y, 3, 77);
                g.setColour ((n > 0 ? juce::Colours::white : juce::Colours::black).withAlpha (std::abs (n) * 0.05f));
                g.fillRect (plate.getX() + 3, y, plate.getWidth() - 6, 1.0f);
            }

            g.setColour (Colour (0x48fff6e6));
            g.drawRoundedRectangle (plate.reduced (0.6f), 10.0f, 1.0f);

            const Engraver engrave { g, 0.9f };
            const Colour ink (0xffeee3cc);
            auto f = legendFont (condensedFont);
            f.setExtraKerningFactor (0.02f);
            engrave.text ("IN", f, rectOf (k36art::inLegend), juce::Justification::centredLeft, ink);
            engrave.text ("OUT", f, rectOf (k36art::outLegend), juce::Justification::centredLeft, ink);

            // One screw below the lever; the jewel takes the top of the plate.
            drawScrew (g, area.centreX(), plate.getBottom() - 12, 5.0f, 0.3f);
        }

        void drawLampBezel (juce::Graphics& g)
        {
            const auto a = k36art::inputLampArea;
            const auto cx = a.centreX(), cy = a.centreY();

            g.setColour (Colour (0x90000000));
            g.fillEllipse (cx - 13 + 1.5f, cy - 13 + 2.0f, 26, 26);
            juce::ColourGradient chrome (Colour (0xffeae4da), cx - 13, cy - 13, Colour (0xff3b3631), cx + 13, cy + 13, false);
            g.setGradientFill (chrome);
            g.fillEllipse (cx - 13, cy - 13, 26, 26);

            // This gradient runs from dark to light, the reverse of the chrome ring's, so under
            // the same light the ring reads as raised and the well as sunken.
            juce::ColourGradient well (Colour (0xff060505), cx - 8, cy - 8, Colour (0xff2d2823), cx + 8, cy + 8, false);
            g.setGradientFill (well);
            g.fillEllipse (cx - 8.5f, cy - 8.5f, 17, 17);

            const Engraver engrave { g, 0.8f };
            engrave.text ("DRIVE", legendFont (condensedFont), rectOf (k36art::driveLegend), juce::Justification::centredLeft, legendDim);
        }

        void drawStatusWindow (juce::Graphics& g)
        {
            const auto s = k36art::statusStrip;
            drawRecess (g, { s.x, s.y, s.w, s.h }, 16.0f, Colour (0xff191613));
        }

        void drawFaceplateDetails (juce::Graphics& g)
        {
            // Each screw sits 34 pixels in from the edges of the faceplate, whose top is
            // trimBottom: 540 + 34 = 574, 990 - 34 = 956 and 1818 - 34 = 1784.
            for (const auto& p : { juce::Point<float> (34, 574), { 1784, 574 }, { 34, 956 }, { 1784, 956 } })
                drawScrew (g, p.x, p.y, 8.0f, 0.35f);
        }
    }

    juce::Image renderBackground()
    {
        const auto& e = k36art::entry (k36art::Art::background);

        PixelCanvas canvas (e.width, e.height);
        canvas.shade (1, shadePanel);
        // The shading fills the whole canvas with opaque colour, so the image needs no alpha
        // channel.
        auto image = canvas.toImage (false);

        {
            // The block ends the Graphics before the image is returned, so that its drawing
            // context is gone by then.
            juce::Graphics g (image);
            drawTrim (g);
            drawValveBay (g, 0);
            drawNameplate (g);
            drawLouvres (g);
            drawFaceplateDetails (g);

            for (const auto& scale : k36art::knobScales())
                drawScale (g, scale);

            drawSwitchPlate (g);
            drawLampBezel (g);
            drawStatusWindow (g);
        }

        return image;
    }
}
