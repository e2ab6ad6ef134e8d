/*
 * Styles the browser's controls: fonts that scale with the button, outlined buttons that fill
 * while pressed, and glyphs built as paths instead of font characters. The sizes are fractions of
 * the button or box being drawn, so the controls scale without any stored state. Colours come from
 * the shared palette or from the button itself. The two glyph builders only return a path, and the
 * caller decides how to fill or stroke it.
 */
#include "browser/BrowserLookAndFeels.h"

#include "editor/widgets/PaletteLAF.h"
#include "editor/widgets/UiPalette.h"

BankBrowserLAF::BankBrowserLAF()
{
    const auto& p = UiPalette::get();
    // The general widget colours go first, so that the ones set below win where both set the same
    // id.
    PaletteLAF::setWidgetColours (*this);

    setColour (juce::ComboBox::outlineColourId, p[62]);

    setColour (juce::ToggleButton::textColourId, p[23]);
    setColour (juce::ToggleButton::tickColourId, p[43]);
    setColour (juce::ToggleButton::tickDisabledColourId, p[62]);
}

juce::Font BankBrowserLAF::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // There is no upper limit here: a button 40 high gets a 24 point font, where JUCE's version-4
    // look stops at 16.
    return juce::Font (0.6f * (float) buttonHeight);
}

void BankBrowserLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                       bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // For a button 24 high the font is 18 and the tick box 19.8 wide, placed 2.1 from the top; the
    // text then starts at 20 + 10 = 30.
    const auto fontSize = 0.75f * (float) button.getHeight();
    const auto tickWidth = 1.1f * fontSize;

    drawTickBox (g, button, 4.0f, ((float) button.getHeight() - tickWidth) * 0.5f, tickWidth, tickWidth,
                 button.getToggleState(), button.isEnabled(), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (fontSize);

    // This must follow setColour, because it changes the alpha of the current colour and a later
    // setColour would undo it.
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    g.drawFittedText (button.getButtonText(),
                      button.getLocalBounds().withTrimmedLeft (juce::roundToInt (tickWidth) + 10).withTrimmedRight (2),
                      juce::Justification::centredLeft, 10);
}

//==============================================================================
void EdgeButtonLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                          bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The stroke is centred on this edge, so the half pixel inset keeps the button's bounds from
    // cutting it in half. The lower limit of 0 covers a button without a size.
    const auto bounds = juce::Rectangle<float> (0.5f, 0.5f,
                                                juce::jmax (0.0f, (float) button.getWidth() - 1.0f),
                                                juce::jmax (0.0f, (float) button.getHeight() - 1.0f));
    constexpr float corner = 3.0f;

    // Pressed wins over highlighted, as a pressed button usually has the pointer over it too. In
    // neither state only the outline is drawn.
    if (shouldDrawButtonAsDown)
    {
        g.setColour (backgroundColour);
        g.fillRoundedRectangle (bounds, corner);
    }
    else if (shouldDrawButtonAsHighlighted)
    {
        g.setColour (backgroundColour.withAlpha ((juce::uint8) 0x40));
        g.fillRoundedRectangle (bounds, corner);
    }

    g.setColour (backgroundColour);
    g.drawRoundedRectangle (bounds, corner, shouldDrawButtonAsDown ? 1.6f : 1.2f);
}

//==============================================================================
juce::Path GlyphFitLAF::makeStar (juce::Rectangle<float> box)
{
    const auto centre = box.getCentre();
    // The shorter side sets the size, so the star keeps its shape in a wide box: 100 by 50 gives
    // an outer radius of 18 and an inner one of 7.56.
    const auto outer = 0.36f * juce::jmin (box.getWidth(), box.getHeight());
    const auto inner = 0.42f * outer;

    juce::Path star;

    for (int i = 0; i < 10; ++i)
    {
        // Point 0 lies at minus 90 degrees, which is straight up because y grows downwards. Each
        // further point turns 36 degrees clockwise, with even ones on the outer radius.
        const auto angle = ((float) i / 5.0f - 0.5f) * juce::MathConstants<float>::pi;
        const auto radius = (i % 2 == 0) ? outer : inner;
        const juce::Point<float> point (centre.x + radius * std::cos (angle), centre.y + radius * std::sin (angle));

        if (i == 0)
            star.startNewSubPath (point);
        else
            star.lineTo (point);
    }

    star.closeSubPath();
    return star;
}

juce::Path GlyphFitLAF::makeSearchGlyph (juce::Rectangle<float> box)
{
    const auto side = juce::jmin (box.getWidth(), box.getHeight());
    const auto square = box.withSizeKeepingCentre (side, side);
    const auto radius = 0.3f * side;
    const auto centre = square.getTopLeft() + juce::Point<float> (0.4f * side, 0.4f * side);
    // The lens radius times the cosine of 45 degrees puts the handle's start on the rim, so its
    // line does not cross the lens. With a side of 100 the lens spans 10 to 70 and the handle runs
    // from about 61.2 to 95 on both axes.
    const auto rimOffset = radius * juce::MathConstants<float>::sqrt2 * 0.5f;

    juce::Path glyph;
    glyph.addEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
    glyph.startNewSubPath (centre.x + rimOffset, centre.y + rimOffset);
    glyph.lineTo (square.getRight() - 0.05f * side, square.getBottom() - 0.05f * side);
    return glyph;
}

// The button's text is not drawn at all, and hover and press change nothing here; the toggle state
// shows only through the star's colour.
void GlyphFitLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId));
    g.fillPath (makeStar (button.getLocalBounds().toFloat()));
}
