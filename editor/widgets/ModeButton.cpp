/*
 * Handles the clicks and painting of a lamp button. A press goes to the onPress hook first; when
 * the hook declines, a right press is tracked here and the rest goes to juce::Button. mouseDown
 * and mouseUp share rightPressPending, which links a right press to its release, while setMode
 * stores what paintButton later draws.
 */
#include "editor/widgets/ModeButton.h"

#include "editor/widgets/LampButtonFace.h"
#include "editor/widgets/WidgetColours.h"

ModeButton::ModeButton (const juce::String& name)
    : juce::Button (name)
{
}

ModeButton::~ModeButton() = default;

void ModeButton::setMode (const juce::String& newText, bool isLit, bool isActive)
{
    // Callers can repeat the same state without cost, since only a real change reaches the
    // repaint. dimmed and panelStyle are not compared here, so writing them needs a repaint of its
    // own.
    if (newText == modeText && isLit == lit && isActive == active)
        return;

    modeText = newText;
    lit = isLit;
    active = isActive;
    setMouseCursor (active ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void ModeButton::mouseDown (const juce::MouseEvent& e)
{
    if (pressTakenByHook())
    {
        if (afterPress != nullptr && ! e.mods.isRightButtonDown())
            afterPress();

        rightPressPending = false;
        return;
    }

    if (e.mods.isRightButtonDown())
    {
        rightPressPending = true;
        return;
    }

    rightPressPending = false;
    juce::Button::mouseDown (e);
}

void ModeButton::mouseUp (const juce::MouseEvent& e)
{
    // The hook is asked again on release, so it runs once for the press and once for the release.
    // When it takes the release, neither onRightClick nor the button's click follows.
    if (pressTakenByHook())
        return;

    if (! rightPressPending)
    {
        juce::Button::mouseUp (e);
        return;
    }

    rightPressPending = false;

    // Like a left click, a right click counts only when released over the button (its children lie inside it).
    if (onRightClick != nullptr && getLocalBounds().toFloat().contains (e.getEventRelativeTo (this).position))
        onRightClick();
}

void ModeButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto& palette = UiPalette::get();
    const LampButtonFace face (*this);
    const auto hot = active && highlighted;

    if (panelStyle)
    {
        face.drawFace (g, hot ? palette[14] : palette[13], palette[66]);
        face.drawLamp (g, lit ? litColour : juce::Colour (WidgetColours::unlitLampPanel));
        face.drawLabel (g, modeText, active ? palette[28] : juce::Colour (WidgetColours::inactiveSelectorText));
    }
    else
    {
        face.drawFace (g, juce::Colour (hot ? WidgetColours::lightFaceHighlighted : WidgetColours::lightFace),
                       juce::Colour (WidgetColours::lightOutline));
        face.drawLamp (g, lit ? litColour : juce::Colour (WidgetColours::unlitLampLight));
        face.drawLabel (g, modeText, active ? palette[23] : palette[24]);
    }

    if (dimmed)
        face.drawVeil (g, juce::Colour (WidgetColours::auditionVeil));
}
