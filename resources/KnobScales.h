#pragma once

// The scales engraved around the knobs: their ticks, figures and titles, and
// where each lands in the 1818 x 990 space of the background. The generator
// draws them from here, and the tests find them here to measure them.

#include "resources/ArtLayout.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace k36art
{
    // The paint of a figure: the legends' cream, or the bold gold and amber of the marks that matter.
    enum class FigureInk { plain, norm, limit };

    struct ScaleFigure
    {
        int tick;            // the tick it names, 0 at the start of the travel
        const char* text;    // UTF-8
        FigureInk ink = FigureInk::plain;
    };

    struct KnobScale
    {
        ArtRect face;
        double knobRadiusFraction;   // the knob's radius over half the face's smaller side
        const char* title;           // UTF-8
        int ticks;                   // spread evenly over the travel; every named one is major
        std::vector<ScaleFigure> figures;
    };

    // Bass, Treble, Shelf, Source, Input, Output.
    const std::vector<KnobScale>& knobScales();

    // Figures and titles stand as tall as the legends.
    juce::Font scaleFigureFont (FigureInk);
    juce::Font scaleTitleFont();

    juce::Point<float> scaleCentre (const KnobScale&) noexcept;
    float scaleArcRadius (const KnobScale&) noexcept;        // the arc the ticks hang from
    float scaleMajorTickEnd (const KnobScale&) noexcept;     // how far out the long ticks reach
    double scaleTickAngle (const KnobScale&, int tick) noexcept;   // clockwise from straight up, radians

    // The outline of a figure or title, placed where it is engraved. Each figure stands out
    // along its tick's direction just far enough that its outline keeps clear of the ticks;
    // the title sits centred above the highest figure.
    juce::Path scaleFigureOutline (const KnobScale&, const ScaleFigure&);
    juce::Path scaleTitleOutline (const KnobScale&);

    // The bare panel kept between a figure's outline and the ends of the ticks.
    inline constexpr float scaleFigureClearance = 7.0f;
}
