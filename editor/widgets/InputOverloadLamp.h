#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The amplifier's drive lamp beside the Input knob.
class InputOverloadLamp : public juce::Component
{
public:
    enum State { hidden = 0, unlit = 1, overdriven = 2 };

    InputOverloadLamp() = default;

    int state = hidden;

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InputOverloadLamp)
};
