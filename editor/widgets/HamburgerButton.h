#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// "MENU": three bars on a panel face.
class HamburgerButton : public juce::Button
{
public:
    HamburgerButton();

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HamburgerButton)
};
