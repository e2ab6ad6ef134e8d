#pragma once

#include "editor/widgets/PressHooks.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The In/Out power switch: a toggle button with the press hooks. Its face is
// the film strip of LAFs::ButtonLAF.
class MToggleButton : public juce::ToggleButton,
                      public PressHooks
{
public:
    MToggleButton();
    ~MToggleButton() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MToggleButton)
};
