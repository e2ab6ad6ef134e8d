/*
 * Paints the toggle state together with the public fields, which are read afresh on each paint, so
 * a changed field shows only after a repaint.
 */
#include "editor/widgets/IsolButton.h"

#include "editor/widgets/LampButtonFace.h"
#include "editor/widgets/UiPalette.h"
#include "editor/widgets/WidgetColours.h"

IsolButton::IsolButton()
    : juce::Button ("ISOL")
{
    // A click flips the state even while the button is not applicable; only the painting holds the
    // light back.
    setClickingTogglesState (true);
}

void IsolButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto& palette = UiPalette::get();
    const LampButtonFace face (*this);

    const auto lit = getToggleState() && applicable;
    // Stops at 0.5, so face and outline go at most halfway to their glow colours, while the lamp
    // follows the full breath.
    const auto g05 = lit && breathing ? breath * 0.5f : 0.0f;
    const auto hot = applicable && highlighted;

    const auto base = panelStyle ? (hot ? palette[14] : palette[13])
                                 : juce::Colour (hot ? WidgetColours::lightFaceHighlighted : WidgetColours::lightFace);
    const auto outline = panelStyle ? palette[66] : juce::Colour (WidgetColours::lightOutline);

    // The outline swells from 0.057 to 0.086 of the face height at full breath.
    face.drawFace (g, base.interpolatedWith (juce::Colour (WidgetColours::glowAmber), g05),
                   outline.interpolatedWith (juce::Colour (WidgetColours::glowOutline), g05),
                   (0.057f + 2.0f * 0.029f * g05) * face.h);

    face.drawLamp (g, lit ? palette[43].interpolatedWith (juce::Colour (WidgetColours::lampBreathingWhite), breathing ? breath : 0.0f)
                          : juce::Colour (WidgetColours::unlitLampLight));

    const auto label = panelStyle ? (applicable ? palette[28] : juce::Colour (WidgetColours::inapplicableIsolText))
                                  : (applicable ? palette[23] : palette[24]);
    face.drawLabel (g, getName(), label);
}
