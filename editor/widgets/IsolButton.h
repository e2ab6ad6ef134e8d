#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// "ISOL": lit only while on and applicable (a MID, SIDE, L or R instance);
// while it breathes, face, outline and lamp swell with breath. Clicking toggles it.
class IsolButton : public juce::Button
{
public:
    IsolButton();

    bool panelStyle = false;
    bool breathing = false;
    float breath = 0.0f;   // 0..1, written by the editor's tick
    bool applicable = false;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IsolButton)
};
