/*
 * Runs a menu drawn inside its parent: show() stores the pages, the anchor and the callback,
 * layout() sizes the current page, and mouse and keys then share one hover row. hover goes back to
 * -1 whenever the page changes or the menu closes. itemAt(), layout() and paint() each step
 * through the rows from margin by getHeight(), so a change to one must be made in the others, or
 * clicks land on the wrong row. A result leaves only through choose(), which closes the menu
 * first.
 */
#include "editor/widgets/InlineMenu.h"

#include "editor/widgets/UiPalette.h"

namespace
{
    juce::Font itemFont()     { return juce::Font (12.0f); }
    juce::Font headingFont()  { return juce::Font (12.0f); }   // dimmer than the items, never smaller: 7 px capitals

    void strokePolyline (juce::Graphics& g, std::initializer_list<juce::Point<float>> points, float thickness)
    {
        juce::Path path;
        auto first = true;

        for (auto p : points)
        {
            // A path that began with lineTo would get an extra line from the origin.
            if (first)
                path.startNewSubPath (p);
            else
                path.lineTo (p);

            first = false;
        }

        g.strokePath (path, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

//==============================================================================
InlineMenuItem::InlineMenuItem (int id, const juce::String& itemText, bool isEnabled, bool isTicked)
    : itemId (id), text (itemText), enabled (isEnabled), ticked (isTicked)
{
}

InlineMenuItem InlineMenuItem::separator()
{
    // Id 0 lies above -100, so the row never counts as a page link.
    InlineMenuItem item (0, {}, false, false);
    item.isSeparator = true;
    return item;
}

InlineMenuItem InlineMenuItem::heading (const juce::String& headingText)
{
    InlineMenuItem item (0, headingText, false, false);
    item.isHeading = true;
    return item;
}

//==============================================================================
void InlineMenu::Backdrop::mouseDown (const juce::MouseEvent&)
{
    if (onClick != nullptr)
        onClick();
}

//==============================================================================
InlineMenu::InlineMenu()
{
    setWantsKeyboardFocus (true);
    setVisible (false);
    backdrop.setVisible (false);
    backdrop.onClick = [this] { dismiss(); };
}

InlineMenu::~InlineMenu()
{
    backdrop.onClick = nullptr;
}

const InlineMenu::Page* InlineMenu::currentPage() const noexcept
{
    // Null once dismiss() has emptied pages, even though pageIndex is then a plain 0; callers have
    // to test for it.
    if (pageIndex < 0 || (size_t) pageIndex >= pages.size())
        return nullptr;

    return &pages[(size_t) pageIndex];
}

// A call while the menu is open replaces its pages and callback, and the old callback never runs.
// A call with no pages leaves an open menu as it was.
void InlineMenu::show (juce::Component& parent, juce::Point<int> anchorPoint, juce::Rectangle<int> areaInParent,
                       Pages newPages, std::function<void (int)> resultCallback)
{
    if (newPages.empty())
        return;

    pages = std::move (newPages);
    onResult = std::move (resultCallback);
    anchor = anchorPoint;
    area = areaInParent;

    if (backdrop.getParentComponent() != &parent)
        parent.addChildComponent (backdrop);

    if (getParentComponent() != &parent)
        parent.addChildComponent (this);

    backdrop.setBounds (area);
    backdrop.setVisible (true);
    // The order matters: with the backdrop in front of the menu, it would take the clicks meant
    // for the rows.
    backdrop.toFront (false);
    toFront (true);

    pageIndex = 0;
    hover = -1;
    layout();
    repaint();
    setVisible (true);
    // Comes after setVisible, since a component that is not showing cannot take the focus
    // keyPressed() depends on.
    grabKeyboardFocus();
}

void InlineMenu::dismiss()
{
    setVisible (false);
    backdrop.setVisible (false);
    pages.clear();
    onResult = nullptr;
    hover = -1;
    pageIndex = 0;
}

// The id is passed by value because dismiss() destroys the row it came from.
void InlineMenu::choose (int itemId)
{
    // Taken into a local because dismiss() clears onResult. Nothing here touches the members after
    // the call, so a menu opened by the callback keeps its own state.
    auto callback = std::move (onResult);
    onResult = nullptr;
    dismiss();

    if (callback != nullptr)
        callback (itemId);
}

// An index out of range leaves the current page up. A row with id -102 links to page 2, which is
// laid out from the same anchor.
void InlineMenu::openPage (int index)
{
    if (index < 0 || (size_t) index >= pages.size())
        return;

    pageIndex = index;
    hover = -1;
    layout();
    repaint();
}

// With a margin of 4, a first item row covers y 4 to 25 and the next row starts at 26. Separators,
// headings and disabled rows take up space but return -1.
int InlineMenu::itemAt (juce::Point<int> p) const
{
    const auto* page = currentPage();

    if (page == nullptr || p.x < 0 || p.y < 0 || p.x >= getWidth() || p.y >= getHeight())
        return -1;

    auto top = margin;

    for (size_t row = 0; row < page->size(); ++row)
    {
        const auto& item = (*page)[row];
        const auto bottom = top + item.getHeight();

        if (p.y >= top && p.y < bottom)
            return item.isSelectable() ? (int) row : -1;

        top = bottom;
    }

    return -1;
}

// Walks in steps of delta to the next selectable row, without wrapping; if there is none, hover
// stays put. From -1, a step of +1 starts at row 0, while -1 starts at -2 and does nothing. A
// delta of 0 would loop forever on an unselectable row.
void InlineMenu::moveHover (int delta)
{
    const auto* page = currentPage();

    if (page == nullptr || delta == 0)
        return;

    for (auto row = hover + delta; row >= 0 && row < (int) page->size(); row += delta)
    {
        if ((*page)[(size_t) row].isSelectable())
        {
            hover = row;
            repaint();
            return;
        }
    }
}

void InlineMenu::layout()
{
    const auto* page = currentPage();

    if (page == nullptr)
        return;

    // Two items and a separator give 8 + 44 + 7 = 59.
    auto height = 2 * margin;
    auto width = minWidth;

    for (const auto& item : *page)
    {
        height += item.getHeight();

        if (! item.isSeparator)
        {
            const auto font = item.isHeading ? headingFont() : itemFont();
            // The 38 is the 22 pixels left of the text plus 16 to its right, the same figures
            // paint() uses. Rounding up keeps a label from being cut by a fraction of a pixel.
            width = juce::jmax (width, (int) std::ceil (font.getStringWidthFloat (item.text)) + 38);
        }
    }

    width = juce::jmin (width, maxWidth);

    auto x = anchor.x;
    if (x + width > area.getRight() - margin)
        x = area.getRight() - margin - width;

    auto y = anchor.y;
    // In an area from 0 to 300, a menu 100 high anchored at 250 would end at 350, past 296, so it
    // opens upwards at 150.
    if (y + height > area.getBottom() - margin)
    {
        // Open above the anchor when it fits there, else push up inside the area.
        y = anchor.y - height >= area.getY() + margin ? anchor.y - height
                                                      : area.getBottom() - height - margin;
    }

    // Applied last, so a menu too big for the area keeps its top left corner inside and runs over
    // the far edges.
    y = juce::jmax (y, area.getY() + margin);
    x = juce::jmax (x, area.getX() + margin);
    setBounds (x, y, width, height);
}

// Moving onto a row that cannot be selected also clears a hover set from the keyboard.
void InlineMenu::mouseMove (const juce::MouseEvent& e)
{
    const auto row = itemAt (e.getPosition());

    if (row != hover)
    {
        hover = row;
        repaint();
    }
}

void InlineMenu::mouseExit (const juce::MouseEvent&)
{
    if (hover >= 0)
    {
        hover = -1;
        repaint();
    }
}

// The row under the pointer at release counts, so a press on one row dragged to another picks the
// second.
void InlineMenu::mouseUp (const juce::MouseEvent& e)
{
    const auto row = itemAt (e.getPosition());

    if (row < 0)
        return;

    // A row of 0 or more proves there is a current page, so the pointer needs no test.
    const auto& item = (*currentPage())[(size_t) row];

    if (item.isPageLink())
        openPage (item.linkedPage());
    else
        choose (item.itemId);
}

// Returning false lets the key travel on to the parent; true consumes it.
bool InlineMenu::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown())
    {
        dismiss();
        return true;
    }

    const auto* page = currentPage();

    if (page == nullptr)
        return false;

    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::upKey)        { moveHover (-1); return true; }
    if (code == juce::KeyPress::downKey)      { moveHover (+1); return true; }

    if (code == juce::KeyPress::homeKey)
    {
        // Starting before row 0 lets the search test row 0 as well. With nothing selectable, hover
        // stays at -1.
        hover = -1;
        moveHover (+1);
        return true;
    }

    if (code == juce::KeyPress::endKey)
    {
        // Starts one past the last row so that row is tested too. If nothing is selectable, hover
        // would be left out of range, hence the restore.
        const auto previous = hover;
        hover = (int) page->size();
        moveHover (-1);

        if (hover == (int) page->size())
            hover = previous;

        return true;
    }

    if (code == juce::KeyPress::leftKey)
    {
        if (pageIndex == 0)
            return false;

        // Goes to page 0 from any page, not to the one visited before.
        openPage (0);
        return true;
    }

    if (code == juce::KeyPress::returnKey || code == juce::KeyPress::rightKey)
    {
        // itemAt() and moveHover() only set hover to selectable rows, so enabled is not tested
        // again.
        if (hover < 0 || hover >= (int) page->size())
            return false;

        const auto item = (*page)[(size_t) hover];

        if (item.isPageLink())
        {
            openPage (item.linkedPage());
            return true;
        }

        // The right key only follows links; a plain item needs Return.
        if (code == juce::KeyPress::rightKey)
            return false;

        choose (item.itemId);
        return true;
    }

    return false;
}

void InlineMenu::paint (juce::Graphics& g)
{
    const auto& palette = UiPalette::get();
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.setColour (palette[6]);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 6.0f);
    g.setColour (palette[62]);
    // The inset of 0.7 is half the 1.4 stroke, which keeps the whole outline within the bounds.
    g.drawRoundedRectangle (0.7f, 0.7f, juce::jmax (0.0f, w - 1.4f), juce::jmax (0.0f, h - 1.4f), 6.0f, 1.4f);

    const auto* page = currentPage();

    if (page == nullptr)
        return;

    const auto width = getWidth();
    auto y = margin;

    for (size_t row = 0; row < page->size(); ++row)
    {
        const auto& item = (*page)[row];

        if (item.isSeparator)
        {
            g.setColour (palette[63]);
            // The line sits on the middle pixel of the 7-pixel row, with 3 above and 3 below.
            g.fillRect (10, y + 3, width - 20, 1);
        }
        else if (item.isHeading)
        {
            g.setColour (palette[24]);
            g.setFont (headingFont());
            g.drawText (item.text, 22, y, width - 38, 18, juce::Justification::centredLeft, true);
        }
        else
        {
            const auto fy = (float) y;

            if ((int) row == hover)
            {
                g.setColour (palette[49]);
                g.fillRect (2, y, width - 4, 22);
            }

            g.setColour (item.enabled ? palette[23] : palette[25]);
            g.setFont (itemFont());
            g.drawText (item.text, 22, y, width - 38, 22, juce::Justification::centredLeft, true);

            if (item.ticked)
            {
                g.setColour (palette[42]);
                strokePolyline (g, { { 7.0f, fy + 11.0f }, { 10.5f, fy + 14.5f }, { 16.0f, fy + 7.0f } }, 1.8f);
            }

            // Only links to a later page get the arrow; a link from page 2 back to page 0 shows
            // none.
            if (item.isPageLink() && item.linkedPage() > pageIndex)
            {
                g.setColour (palette[24]);
                strokePolyline (g, { { w - 13.5f, fy + 7.0f }, { w - 9.0f, fy + 11.0f }, { w - 13.5f, fy + 15.0f } }, 1.5f);
            }
        }

        y += item.getHeight();
    }
}
