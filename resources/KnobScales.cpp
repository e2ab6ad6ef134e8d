/*
 * Holds the table of knob scales and turns its figures and titles into placed outlines. Distances
 * build outward from the face's centre: arc radius, end of the long ticks, then the figures, and
 * the title goes above whatever reaches highest. Text is shaped at the origin first, measured,
 * then moved, so a change of font or text shifts the layout with it.
 */
#include "resources/KnobScales.h"

#include <algorithm>
#include <cmath>

namespace k36art
{
    namespace
    {
        // The marks that matter stand a little larger than the rest.
        constexpr float emphasisScale = 1.15f;

        // The condensed face narrowed a little more, so that the side figures of neighbouring knobs keep apart.
        constexpr float figureWidthScale = 0.9f;

        // Bare panel between a title and the highest figure under it.
        constexpr float titleGap = 22.0f;

        // UTF-8 for the minus sign U+2212. It stays a literal of its own because a hex escape
        // takes in every hex digit after it: written as one literal, the 10 of "10" would join
        // \x92.
        #define K36_MINUS "\xe2\x88\x92"

        juce::Path outlineOf (const char* text, const juce::Font& font)
        {
            juce::GlyphArrangement glyphs;
            glyphs.addLineOfText (font, juce::String::fromUTF8 (text), 0.0f, 0.0f);
            juce::Path path;
            glyphs.createPath (path);
            return path;
        }

        juce::Path centredOn (juce::Path path, juce::Point<float> centre)
        {
            // Centres the bounds of the ink, not the baseline, so the origin used in outlineOf
            // drops out.
            path.applyTransform (juce::AffineTransform::translation (centre - path.getBounds().getCentre()));
            return path;
        }
    }

    const std::vector<KnobScale>& knobScales()
    {
        static const std::vector<ScaleFigure> tone { { 0, K36_MINUS "10" }, { 5, K36_MINUS "5" }, { 10, "0" }, { 15, "+5" }, { 20, "+10" } };

        // Tick numbers count from 0, so the last figure may name at most ticks - 1. The tone
        // scales step 1 per tick (tick 5 is 5 below zero), Input steps 2 (tick 3 is 6 below).
        static const std::vector<KnobScale> scales {
            { bassKnobFace,   0.80, "BASS",   21, tone },
            { trebleKnobFace, 0.80, "TREBLE", 21, tone },
            { shelfKnobFace,  0.80, "SHELF",  21, { { 0, "0" }, { 4, "2" }, { 8, "4" }, { 12, "6" }, { 16, "8" }, { 20, "10" } } },
            // The breakpoints of the source impedance map: 600 is the norm, 10k the limit.
            { sourceKnobFace, 0.82, "SOURCE \xce\xa9", 10, { { 0, "0" }, { 2, "600", FigureInk::norm }, { 4, "2.5k" }, { 6, "10k", FigureInk::limit },
                                                              { 7, "39k" }, { 8, "125k" }, { 9, "250k" } } },
            { inputKnobFace,  0.78, "INPUT",  13, { { 0, K36_MINUS "12" }, { 3, K36_MINUS "6" }, { 6, "0" }, { 9, "+6" }, { 12, "+12" } } },
            { outputKnobFace, 0.78, "OUTPUT", 13, { { 0, K36_MINUS "24" }, { 3, K36_MINUS "12" }, { 6, "0" }, { 9, "+12" }, { 12, "+24" } } },
        };

        return scales;
    }

    #undef K36_MINUS

    juce::Font scaleFigureFont (FigureInk ink)
    {
        const auto height = legendFontHeight * (ink == FigureInk::plain ? 1.0f : emphasisScale);
        juce::Font font ("DejaVu Sans Condensed", height, juce::Font::bold);
        font.setHorizontalScale (figureWidthScale);
        return font;
    }

    juce::Font scaleTitleFont()
    {
        juce::Font font ("DejaVu Sans", legendFontHeight, juce::Font::bold);
        font.setExtraKerningFactor (0.14f);
        return font;
    }

    juce::Point<float> scaleCentre (const KnobScale& s) noexcept  { return { s.face.centreX(), s.face.centreY() }; }
    // For Bass: 0.80 * 0.5 * 123 + 6 = 55.2, which puts the long ticks' ends at 66.2.
    float scaleArcRadius (const KnobScale& s) noexcept             { return (float) (s.knobRadiusFraction * 0.5 * std::min (s.face.w, s.face.h)) + 6.0f; }
    float scaleMajorTickEnd (const KnobScale& s) noexcept          { return scaleArcRadius (s) + 11.0f; }

    double scaleTickAngle (const KnobScale& s, int tick) noexcept
    {
        jassert (s.ticks > 1 && tick >= 0 && tick < s.ticks);
        const auto span = juce::degreesToRadians (knobTravelDegrees);
        // With 21 ticks, tick 0 gives -135 degrees, tick 5 gives -67.5 and tick 10 gives 0. A
        // single tick would divide by zero.
        return -0.5 * span + span * tick / (s.ticks - 1);
    }

    juce::Path scaleFigureOutline (const KnobScale& s, const ScaleFigure& f)
    {
        const auto outline = outlineOf (f.text, scaleFigureFont (f.ink));
        const auto size = outline.getBounds();
        const auto a = scaleTickAngle (s, f.tick);
        // Half the box's extent along the tick is half its width times |sin| plus half its height
        // times |cos|. Straight up only the height counts; sideways the width dominates. Screen y
        // grows downwards, hence -cosA below.
        const auto sinA = (float) std::sin (a), cosA = (float) std::cos (a);

        // The outline's nearest reach towards the centre, along the tick's direction.
        const auto distance = scaleMajorTickEnd (s) + scaleFigureClearance
                            + 0.5f * size.getWidth() * std::abs (sinA) + 0.5f * size.getHeight() * std::abs (cosA);

        return centredOn (outline, scaleCentre (s) + juce::Point<float> (sinA, -cosA) * distance);
    }

    juce::Path scaleTitleOutline (const KnobScale& s)
    {
        // Starting from the tick ends keeps the title clear even of a scale without figures.
        auto top = scaleCentre (s).y - scaleMajorTickEnd (s);
        for (const auto& f : s.figures)
            top = std::min (top, scaleFigureOutline (s, f).getBounds().getY());

        const auto outline = outlineOf (s.title, scaleTitleFont());
        return centredOn (outline, { scaleCentre (s).x, top - titleGap - 0.5f * outline.getBounds().getHeight() });
    }
}
