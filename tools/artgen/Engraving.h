#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artgen
{
    // Engraved marks on a panel lit from the upper left: a dark groove wall
    // above and to the left, a faint lit lip below and to the right, then the
    // paint infill. Scale factor = pixels per artwork unit.
    struct Engraver
    {
        juce::Graphics& g;
        float depth = 1.1f;

        void fill (const juce::Path& path, juce::Colour infill) const;
        void text (const juce::String& text, const juce::Font& font, juce::Rectangle<float> area,
                   juce::Justification justification, juce::Colour infill) const;
        void line (juce::Line<float> line, float thickness, juce::Colour infill) const;

        // One line of text whose outline, not its font's line box, is centred on a point.
        void textCentredOn (const juce::String& text, const juce::Font& font, juce::Point<float> centre, juce::Colour infill) const;
    };

    juce::Font panelFont (float height, bool bold = true);
    juce::Font condensedFont (float height, bool bold = true);
}
