#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The bank browser's own look, set on the browser so every child inherits it.
class BankBrowserLAF : public juce::LookAndFeel_V4
{
public:
    BankBrowserLAF();

    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

    // The version-4 toggle button, with a font that keeps growing with the button.
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

// Buttons of the inline panels: an outline that fills in while pressed.
class EdgeButtonLAF : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

// The starred-only button: a five-pointed star in the text colour instead of
// a font glyph, so it fills the button whatever fonts the system has.
class GlyphFitLAF : public juce::LookAndFeel_V4
{
public:
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    // The star filling a box: ten points, the inner ones at 0.42 of the outer radius.
    static juce::Path makeStar (juce::Rectangle<float> box);

    // A magnifying glass filling a box, as an outline to stroke: the lens in
    // the upper left, the handle to the lower right corner.
    static juce::Path makeSearchGlyph (juce::Rectangle<float> box);
};
