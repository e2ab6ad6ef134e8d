/*
 * Draws a lamp button in separate layers, placed by fractions of the face height. The face has to
 * come first, as its fill would cover the lamp and label.
 */
#include "editor/widgets/LampButtonFace.h"

LampButtonFace::LampButtonFace (const juce::Component& button) noexcept
    : w (juce::jmax (0.0f, (float) button.getWidth() - 2.0f)),
      h (juce::jmax (0.0f, (float) button.getHeight() - 2.0f))
{
}

void LampButtonFace::drawFace (juce::Graphics& g, juce::Colour face, juce::Colour outline, float outlineThickness) const
{
    g.setColour (face);
    g.fillRoundedRectangle (faceArea(), cornerSize());
    g.setColour (outline);
    g.drawRoundedRectangle (faceArea(), cornerSize(), outlineThickness);
}

void LampButtonFace::drawLamp (juce::Graphics& g, juce::Colour lamp) const
{
    // At h = 20 the lamp spans x 6.6 to 13.2, and the label area starts at 16.4.
    const auto d = 0.33f * h;
    g.setColour (lamp);
    g.fillEllipse (1.0f + 0.28f * h, 1.0f + 0.5f * h - d / 2.0f, d, d);
}

void LampButtonFace::drawLabel (juce::Graphics& g, const juce::String& text, juce::Colour colour) const
{
    // Capitals 7 px tall at the smallest window, kept off the lamp and the rim; a long label
    // ("BYPASS", "1957 ALT") is narrowed a little rather than cut short.
    const auto left = 0.67f * h, inset = 0.1f * h;
    juce::GlyphArrangement glyphs;
    // Keeps to one line, squeezed to no less than 75% of its width; a very narrow face gives a
    // width of 0, not a negative one.
    glyphs.addFittedText (juce::Font (0.62f * h, juce::Font::bold), text, 1.0f + left + inset, 1.0f, juce::jmax (0.0f, w - left - 2.0f * inset), h,
                          juce::Justification::centred, 1, 0.75f);
    g.setColour (colour);
    glyphs.draw (g);
}

void LampButtonFace::drawVeil (juce::Graphics& g, juce::Colour veil) const
{
    g.setColour (veil);
    // Uses the face's own area and corners, so the veil matches its shape.
    g.fillRoundedRectangle (faceArea(), cornerSize());
}
