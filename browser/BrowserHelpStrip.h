#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The help and status strip below the browser's lists. Its text is wrapped at
// one legible font size; a text longer than the strip's two lines grows the
// strip upwards over the lists for as long as it shows. The component spans
// the whole height the strip may take, paints only the strip and lets the
// mouse through to the lists under it.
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

private:
    juce::TextLayout layoutFor (const juce::String&) const;
    int heightForLayout (const juce::TextLayout&) const;
    int scaled (float v) const   { return juce::roundToInt (v * scale); }

    float scale = 1.0f;
};

// Draws text wrapped into the area at the font's own size (never squeezed or
// shrunk): the justification places the block of lines.
void drawWrappedText (juce::Graphics&, const juce::String& text, const juce::Font&, juce::Colour,
                      juce::Rectangle<float> area, juce::Justification);
