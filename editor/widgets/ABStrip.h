#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The A/B compare strip: cells A and B and a copy cell. It only shows which
// slot is current and reports clicks; the slots live in the processor and the
// editor does the switching and copying behind onSwitch and onCopy.
class ABStrip : public juce::Component,
                private juce::Timer
{
public:
    ABStrip() = default;

    std::function<void (int)> onSwitch;   // 0 = A, 1 = B: the slot to switch to
    std::function<void()> onCopy;         // copy the current slot over the other

    // Repaints only when the slot changed.
    void setCurrent (int slot);
    int getCurrent() const noexcept             { return current; }
    int getHovered() const noexcept             { return hovered; }
    bool isCopyFlashing() const noexcept        { return copyFlash; }

    juce::Rectangle<int> getCellA() const noexcept    { return cellA; }
    juce::Rectangle<int> getCellB() const noexcept    { return cellB; }
    juce::Rectangle<int> getCopyCell() const noexcept { return copyCell; }

    // The copy cell's text for a current slot: "A ▸ B" or "B ▸ A".
    static juce::String copyText (int currentSlot);

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    void timerCallback() override;
    void setHovered (int cell);

    int current = 0;
    int hovered = -1;        // -1 none, 0 A, 1 B, 2 copy
    bool copyFlash = false;
    juce::Rectangle<int> cellA, cellB, copyCell;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ABStrip)
};
