#pragma once

#include "editor/widgets/MSlider.h"

// The editor's knob: fine drag with Alt, the audition veil, a Shift-double-click
// hook, and no way for a non-finite value to move it.
class K36Slider : public MSlider
{
public:
    // The parameter ID the knob is attached to; it becomes the component's name.
    explicit K36Slider (const juce::String& parameterId);
    ~K36Slider() override;

    bool highlight = false;                     // audition veil over the knob
    std::function<void()> onShiftDoubleClick;   // called on a double-click with Shift held

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paintOverChildren (juce::Graphics& g) override;
    double snapValue (double attemptedValue, DragMode dragMode) override;

    static constexpr int plainDragPixels = 250;
    static constexpr int fineDragPixels = 2000;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (K36Slider)
};
