#include "editor/widgets/ABStrip.h"

#include "editor/widgets/UiPalette.h"

namespace
{
    constexpr int copyFlashMs = 130;
    const juce::Colour darkLetter { 0xFF1A1A16 };

    juce::Rectangle<float> reduced (juce::Rectangle<int> r)
    {
        return juce::Rectangle<int> (r.getX() + 1, r.getY() + 1, juce::jmax (0, r.getWidth() - 2), juce::jmax (0, r.getHeight() - 2))
                   .toFloat();
    }

    juce::Rectangle<int> unionOf (juce::Rectangle<int> a, juce::Rectangle<int> b)
    {
        if (a.isEmpty())
            return b;

        return b.isEmpty() ? a : a.getUnion (b);
    }
}

juce::String ABStrip::copyText (int currentSlot)
{
    return currentSlot == 0 ? juce::String (juce::CharPointer_UTF8 ("A \xe2\x96\xb8 B"))
                            : juce::String (juce::CharPointer_UTF8 ("B \xe2\x96\xb8 A"));
}

void ABStrip::setCurrent (int slot)
{
    if (slot == current)
        return;

    current = slot;
    repaint();
}

void ABStrip::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto cellWidth = juce::roundToInt (h * 1.24);

    cellA = { 0, 0, juce::jmin (w, cellWidth), h };
    const auto rest = w - cellA.getWidth();
    cellB = { cellA.getWidth(), 0, juce::jmin (rest, cellWidth), h };
    const auto rest2 = rest - cellB.getWidth();
    const auto gap = juce::jmin (rest2, juce::roundToInt (h * 0.24));
    copyCell = { cellA.getWidth() + cellB.getWidth() + gap, 0, rest2 - gap, h };
}

void ABStrip::paint (juce::Graphics& g)
{
    const auto& palette = UiPalette::get();
    const auto h = (float) getHeight();
    const auto corner = 0.19f * h;
    const auto outline = 0.057f * h;
    const auto lit = palette[43].withAlpha ((juce::uint8) 0xD9);

    const auto pair = reduced (unionOf (cellA, cellB));
    g.setColour (palette[13]);
    g.fillRoundedRectangle (pair, corner);

    const juce::Rectangle<int> cells[] = { cellA, cellB };
    for (int slot = 0; slot < 2; ++slot)
    {
        auto letterColour = palette[28];

        if (slot == current)
        {
            g.setColour (lit);
            g.fillRoundedRectangle (reduced (cells[slot]), corner);
            letterColour = darkLetter;
        }
        else if (slot == hovered)
        {
            g.setColour (palette[14]);
            g.fillRoundedRectangle (reduced (cells[slot]), corner);
        }

        g.setColour (letterColour);
        g.setFont (juce::Font (0.57f * h, juce::Font::bold));
        g.drawText (slot == 0 ? "A" : "B", cells[slot], juce::Justification::centred, true);
    }

    g.setColour (palette[66]);
    g.drawRoundedRectangle (pair, corner, outline);

    const auto copyArea = reduced (copyCell);
    g.setColour (copyFlash ? lit : (hovered == 2 ? palette[14] : palette[13]));
    g.fillRoundedRectangle (copyArea, corner);
    g.setColour (palette[66]);
    g.drawRoundedRectangle (copyArea, corner, outline);

    g.setColour (copyFlash ? darkLetter : palette[28]);
    g.setFont (juce::Font (0.6f * h, juce::Font::bold));
    g.drawText (copyText (current), copyCell, juce::Justification::centred, true);
}

void ABStrip::setHovered (int cell)
{
    if (cell == hovered)
        return;

    hovered = cell;
    repaint();
}

void ABStrip::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    setHovered (copyCell.contains (p) ? 2 : cellB.contains (p) ? 1 : cellA.contains (p) ? 0 : -1);
}

void ABStrip::mouseExit (const juce::MouseEvent&)
{
    setHovered (-1);
}

void ABStrip::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();

    if (cellA.contains (p) || cellB.contains (p))
    {
        // Either cell leads to the slot that is not current.
        auto slot = cellA.contains (p) ? 0 : 1;

        if (slot == current)
            slot = 1 - current;

        if (onSwitch != nullptr)
            onSwitch (slot);
    }
    else if (copyCell.contains (p))
    {
        copyFlash = true;
        startTimer (copyFlashMs);
        repaint();

        if (onCopy != nullptr)
            onCopy();
    }
}

void ABStrip::timerCallback()
{
    stopTimer();
    copyFlash = false;
    repaint();
}
