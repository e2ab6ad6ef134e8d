/*
 * Paints a lamp button whose face can be tinted towards amber. The toggle state picks the lamp
 * colour, panelStyle picks between two colour sets, and glow sets the strength of the tint;
 * writing these public fields does not repaint by itself.
 */
#include "editor/widgets/ScopeButton.h"

#include "editor/widgets/LampButtonFace.h"
#include "editor/widgets/WidgetColours.h"

ScopeButton::ScopeButton (const juce::String& name)
    : juce::Button (name)
{
}

void ScopeButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto& palette = UiPalette::get();
    const LampButtonFace face (*this);
    const auto amber = juce::Colour (WidgetColours::glowAmber);

    const auto base = panelStyle ? (highlighted ? palette[14] : palette[13])
                                 : juce::Colour (highlighted ? WidgetColours::lightFaceHighlighted : WidgetColours::lightFace);

    // A glow of 1 mixes in half amber and 0 leaves the base colour unchanged; hovering changes the
    // base, so it still shows under the glow.
    face.drawFace (g, base.interpolatedWith (amber, glow * 0.5f),
                   panelStyle ? palette[66] : juce::Colour (WidgetColours::lightOutline));
    face.drawLamp (g, getToggleState() ? litColour
                                       : juce::Colour (panelStyle ? WidgetColours::unlitLampPanel : WidgetColours::unlitLampLight));
    face.drawLabel (g, getName(), panelStyle ? palette[28] : palette[23]);
}
