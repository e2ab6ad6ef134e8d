#include "editor/widgets/MToggleButton.h"

MToggleButton::MToggleButton()
{
    setWantsKeyboardFocus (false);
}

MToggleButton::~MToggleButton() = default;

void MToggleButton::mouseDown (const juce::MouseEvent& e)
{
    if (takePress (e))
        return;

    juce::ToggleButton::mouseDown (e);
}

void MToggleButton::mouseUp (const juce::MouseEvent& e)
{
    // A right release never reaches the framework, so a right-click never toggles the switch.
    if (e.mods.isRightButtonDown() || takeLeftRelease())
        return;

    juce::ToggleButton::mouseUp (e);
}

bool MToggleButton::hitTest (int, int)
{
    return true;
}

void MToggleButton::paint (juce::Graphics& g)
{
    // paintButton with highlighted = over or down, down = down.
    juce::ToggleButton::paint (g);
}
