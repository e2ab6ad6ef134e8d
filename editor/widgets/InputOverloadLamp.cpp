/*
 * Fills a centred circle half as wide as the shorter side; any state but hidden and overdriven
 * gets the unlit colour.
 */
#include "editor/widgets/InputOverloadLamp.h"

#include "editor/widgets/WidgetColours.h"

void InputOverloadLamp::paint (juce::Graphics& g)
{
    if (state == hidden)
        return;

    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto d = juce::jmin (w, h) / 2.0f;
    g.setColour (juce::Colour (state == overdriven ? WidgetColours::overloadRed : WidgetColours::unlitLampLight));
    g.fillEllipse ((w - d) / 2.0f, (h - d) / 2.0f, d, d);
}
