#pragma once

#include "editor/widgets/PressHooks.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A slider with the press hooks: MIDI learn takes a left press while learn mode
// is on and a right press for its forget menu; otherwise the framework drags.
class MSlider : public juce::Slider,
                public PressHooks
{
public:
    MSlider();
    ~MSlider() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    double snapValue (double attemptedValue, DragMode dragMode) override;

private:
    // A right press the framework handled began a drag (and a host gesture), so its release must end it.
    bool frameworkHasRightPress = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MSlider)
};
