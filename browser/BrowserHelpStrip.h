#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The help and status strip below the browser's lists. Its text is wrapped at
// one legible font size; a text longer than the strip's two lines grows the
// strip upwards over the lists for as long as it shows. The component spans
// the whole height the strip may take and paints only the strip. Where the
// strip is, it takes the mouse, so a row hidden under it takes no click and no
// drop; elsewhere the mouse goes through to the lists, and the wheel scrolls
// them even over the strip.
class BrowserHelpStrip : public juce::Component
{
public:
    BrowserHelpStrip();

    std::function<juce::String()> text;   // asked at every paint

    // Sizes in units of the browser's design width.
    void setScale (float newScale);

    static constexpr float fontHeight = 11.5f;
    static constexpr float normalHeight = 38.0f;
    static constexpr float textPadX = 10.0f, textPadY = 4.0f;

    // Height of the strip as it paints the given text, at most the component's height.
    int stripHeightFor (const juce::String&) const;
    juce::Rectangle<int> stripArea() const;

    void paint (juce::Graphics&) override;
    bool hitTest (int x, int y) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    juce::TextLayout layoutFor (const juce::String&) const;
    int heightForLayout (const juce::TextLayout&, int limit) const;
    int scaled (float v) const   { return juce::roundToInt (v * scale); }

    float scale = 1.0f;

    // The last height asked for, by text and width: hit tests come with every mouse move.
    mutable juce::String measuredText;
    mutable int measuredWidth = -1, measuredHeight = 0;
    mutable float measuredScale = 0.0f;
};

// Draws text wrapped into the area at the font's own size (never squeezed or
// shrunk): the justification places the block of lines.
void drawWrappedText (juce::Graphics&, const juce::String& text, const juce::Font&, juce::Colour,
                      juce::Rectangle<float> area, juce::Justification);
