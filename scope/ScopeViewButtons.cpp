/*
 * Turns a right press on a text button into a callback of its own, and lays out a toggle's label
 * above its tick box. The press sets a flag that the matching release reads and clears, so the two
 * mouse handlers must change together. The toggle drawing keeps no state.
 */
#include "scope/ScopeView.h"

//==============================================================================
void ScopeView::CycleTextButton::mouseDown (const juce::MouseEvent& e)
{
    // A right press is kept from the button's own handling, so it never clicks.
    if (e.mods.isRightButtonDown())
    {
        rightPressed = true;
        return;
    }

    juce::TextButton::mouseDown (e);
}

void ScopeView::CycleTextButton::mouseUp (const juce::MouseEvent& e)
{
    if (! rightPressed)
    {
        juce::TextButton::mouseUp (e);
        return;
    }

    rightPressed = false;
    // The release arrives here even after the mouse has left the button, and then counts as
    // cancelled.
    const auto stillOver = getLocalBounds().toFloat().contains (e.position);

    // A drag during the right press may have drawn the button as held down.
    setState (stillOver ? buttonOver : buttonNormal);

    if (stillOver && onRightClick != nullptr)
        onRightClick();
}

//==============================================================================
void ScopeView::StackedToggleLNF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                                    bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto width = button.getWidth();

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (juce::Font (13.0f));
    g.drawText (button.getButtonText(), juce::Rectangle<int> (0, 0, width, 15), juce::Justification::centred, true);

    // In a button 40 pixels wide the box spans x 12 to 28, and it ends 1 pixel above the bottom
    // edge.
    drawTickBox (g, button, (float) width / 2.0f - 8.0f, (float) button.getHeight() - 17.0f, 16.0f, 16.0f,
                 button.getToggleState(), button.isEnabled(), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}
