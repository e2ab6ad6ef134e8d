#pragma once

#include "editor/widgets/UiPalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A lamp button (SCOPE, MATCH, AMP, BYPASS): face, lamp lit by the toggle
// state, and its name as the label. The editor's tick writes glow to make it breathe.
class ScopeButton : public juce::Button
{
public:
    explicit ScopeButton (const juce::String& name);

    bool panelStyle = false;
    juce::Colour litColour = UiPalette::get()[43];
    float glow = 0.0f;  // 0..1: how far the face is blended towards amber (by glow × 0.5)

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScopeButton)
};
