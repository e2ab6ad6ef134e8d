/*
 * Turns text and lines into paths and paints them as grooves cut into the panel. Each of the
 * drawing methods ends in Engraver::fill, which lays down a shadow, a highlight and the paint, so
 * a change there alters every engraved mark.
 */
#include "tools/artgen/Engraving.h"

namespace artgen
{
    namespace
    {
        juce::Font fontFrom (const char* name, float height, bool bold)
        {
            return juce::Font (name, height, bold ? juce::Font::bold : juce::Font::plain);
        }
    }

    juce::Font panelFont (float height, bool bold)     { return fontFrom ("DejaVu Sans", height, bold); }
    juce::Font condensedFont (float height, bool bold) { return fontFrom ("DejaVu Sans Condensed", height, bold); }

    void Engraver::fill (const juce::Path& path, juce::Colour infill) const
    {
        // The infill comes last and covers the middle of both shifted copies, leaving only thin
        // rims: dark at the upper left, light at the lower right. depth scales their width.
        g.setColour (juce::Colours::black.withAlpha (0.75f));
        g.fillPath (path, juce::AffineTransform::translation (-0.6f * depth, -0.6f * depth));
        g.setColour (juce::Colours::white.withAlpha (0.16f));
        g.fillPath (path, juce::AffineTransform::translation (0.7f * depth, 0.8f * depth));
        g.setColour (infill);
        g.fillPath (path);
    }

    void Engraver::text (const juce::String& s, const juce::Font& font, juce::Rectangle<float> area,
                         juce::Justification justification, juce::Colour infill) const
    {
        juce::GlyphArrangement glyphs;
        // One line at most and a minimum horizontal scale of 1, so the letters are never squeezed
        // to fit the area.
        glyphs.addFittedText (font, s, area.getX(), area.getY(), area.getWidth(), area.getHeight(), justification, 1, 1.0f);
        juce::Path path;
        glyphs.createPath (path);
        fill (path, infill);
    }

    void Engraver::textCentredOn (const juce::String& s, const juce::Font& font, juce::Point<float> centre, juce::Colour infill) const
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, s, 0.0f, 0.0f);
        juce::Path path;
        glyphs.createPath (path);
        // The starting position does not matter, since the finished outline is moved by its own
        // centre.
        path.applyTransform (juce::AffineTransform::translation (centre - path.getBounds().getCentre()));
        fill (path, infill);
    }

    void Engraver::line (juce::Line<float> l, float thickness, juce::Colour infill) const
    {
        juce::Path path;
        path.addLineSegment (l, thickness);
        fill (path, infill);
    }
}
