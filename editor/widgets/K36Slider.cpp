/*
 * Sets the drag rate at each press before MSlider handles it, and filters attempted values in
 * snapValue().
 */
#include "editor/widgets/K36Slider.h"

#include "editor/widgets/WidgetColours.h"

#include <cmath>

K36Slider::K36Slider (const juce::String& parameterId)
{
    setName (parameterId);
}

K36Slider::~K36Slider() = default;

void K36Slider::mouseDown (const juce::MouseEvent& e)
{
    // Alt alone drags eight times finer; Ctrl+Alt is the audition chord and drags at the plain rate.
    const auto fine = e.mods.isAltDown() && ! e.mods.isCtrlDown();
    // The figure is the pixels of travel for the full range, so larger is finer. Setting it on
    // every press stops a fine rate carrying over.
    setMouseDragSensitivity (fine ? fineDragPixels : plainDragPixels);
    MSlider::mouseDown (e);
}

void K36Slider::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (isEnabled())
        juce::Slider::mouseDoubleClick (e);

    // Runs after the base handling and does not depend on isEnabled().
    if (onShiftDoubleClick != nullptr && e.mods.isShiftDown())
        onShiftDoubleClick();
}

void K36Slider::paintOverChildren (juce::Graphics& g)
{
    if (! highlight)
        return;

    g.setColour (juce::Colour (WidgetColours::auditionVeil));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) getWidth(), (float) getHeight(), 0.09f * (float) getHeight());
}

double K36Slider::snapValue (double attemptedValue, DragMode)
{
    // For NaN or infinity the current value is returned, so the knob stays where it is.
    return std::isfinite (attemptedValue) ? attemptedValue : getValue();
}
