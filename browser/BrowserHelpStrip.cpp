/*
 * Wraps a text at a fixed font size and paints it in a strip along the component's bottom edge.
 * Painting, the reported height and hit testing share one layout helper and one height rule, so
 * the area that takes the mouse is the area that is filled. The height is kept between calls for
 * the hit tests, while painting lays the text out anew. The free drawing function uses the same
 * wrapping for text in other areas.
 */
#include "browser/BrowserHelpStrip.h"

#include "editor/widgets/UiPalette.h"

#include <limits>

namespace
{
    juce::TextLayout wrappedLayout (const juce::String& text, const juce::Font& font, juce::Colour colour,
                                    float width, juce::Justification justification)
    {
        juce::AttributedString attributed;
        attributed.setWordWrap (juce::AttributedString::byWord);
        attributed.setJustification (justification);
        attributed.append (text, font, colour);

        juce::TextLayout layout;
        // At least one pixel, because a component narrower than its padding gives a zero or
        // negative width.
        layout.createLayout (attributed, juce::jmax (1.0f, width));
        return layout;
    }
}

void drawWrappedText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                      juce::Rectangle<float> area, juce::Justification justification)
{
    const auto layout = wrappedLayout (text, font, colour, area.getWidth(), justification);
    const auto height = juce::jmin (area.getHeight(), layout.getHeight());
    const auto vertical = justification.getOnlyVerticalFlags();

    auto block = area.withHeight (height);

    if (vertical == juce::Justification::bottom)
        block = block.withY (area.getBottom() - height);
    else if (vertical == juce::Justification::verticallyCentred)
        block = area.withSizeKeepingCentre (area.getWidth(), height);

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (area.getSmallestIntegerContainer());
    // The layout gets its full height even where the block is lower, so its first line stays at
    // the block's top and the clip cuts the end. With an area 30 high and a layout of 50, every
    // vertical placement starts at the area's top and the last 20 are cut.
    layout.draw (g, block.withHeight (layout.getHeight()));
}

//==============================================================================
BrowserHelpStrip::BrowserHelpStrip()
{
    setOpaque (false);
}

void BrowserHelpStrip::setScale (float newScale)
{
    scale = newScale;
    repaint();
}

juce::TextLayout BrowserHelpStrip::layoutFor (const juce::String& t) const
{
    return wrappedLayout (t, juce::Font (fontHeight * scale), UiPalette::get()[27],
                          (float) (getWidth() - 2 * scaled (textPadX)), juce::Justification::topLeft);
}

int BrowserHelpStrip::heightForLayout (const juce::TextLayout& layout, int limit) const
{
    // At scale 1 a layout 13 high needs 13 + 8 = 21 and gets the normal 38, while one of 40.2
    // needs 41 + 8 = 49. The limit is applied last, so it wins even over the normal height.
    const auto needed = (int) std::ceil (layout.getHeight()) + 2 * scaled (textPadY);
    return juce::jmin (limit, juce::jmax (scaled (normalHeight), needed));
}

int BrowserHelpStrip::stripHeightFor (const juce::String& t) const
{
    // The component's height is no part of the key: the text is measured without a limit and the
    // result cut on return, so a change of height alone needs no new layout.
    if (t != measuredText || getWidth() != measuredWidth || scale != measuredScale)
    {
        measuredText = t;
        measuredWidth = getWidth();
        measuredScale = scale;
        measuredHeight = heightForLayout (layoutFor (t), std::numeric_limits<int>::max());
    }

    return juce::jmin (getHeight(), measuredHeight);
}

juce::Rectangle<int> BrowserHelpStrip::stripArea() const
{
    return getLocalBounds().removeFromBottom (stripHeightFor (text != nullptr ? text() : juce::String()));
}

void BrowserHelpStrip::paint (juce::Graphics& g)
{
    const auto layout = layoutFor (text != nullptr ? text() : juce::String());
    const auto strip = getLocalBounds().removeFromBottom (heightForLayout (layout, getHeight()));

    g.setColour (UiPalette::get()[8]);
    g.fillRoundedRectangle (strip.toFloat(), 4.0f * scale);

    // Lines beyond the whole height the strip may take are cut, never shrunk.
    const auto textArea = strip.reduced (scaled (textPadX), scaled (textPadY)).toFloat();
    g.reduceClipRegion (textArea.getSmallestIntegerContainer());
    layout.draw (g, textArea.withHeight (juce::jmax (textArea.getHeight(), layout.getHeight())));
}

bool BrowserHelpStrip::hitTest (int x, int y)
{
    // This runs the text callback as well, so it is called on hit tests and not just at paint.
    return stripArea().contains (x, y);
}

void BrowserHelpStrip::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;

    // The siblings' bounds are in the parent's coordinates, so the pointer has to be too.
    const auto position = e.getEventRelativeTo (parent).getPosition();

    // The sibling under the strip at that point, the one drawn just below it first.
    for (auto i = parent->getIndexOfChildComponent (this); --i >= 0;)
    {
        auto* below = parent->getChildComponent (i);

        if (below->isVisible() && below->getBounds().contains (position))
        {
            below->mouseWheelMove (e.getEventRelativeTo (below), wheel);
            return;
        }
    }

    // No visible sibling lies there, so the base class passes the wheel up to the parent.
    Component::mouseWheelMove (e, wheel);
}
