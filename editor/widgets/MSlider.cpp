#include "editor/widgets/MSlider.h"

#include <utility>

MSlider::MSlider() = default;

MSlider::~MSlider() = default;

void MSlider::mouseDown (const juce::MouseEvent& e)
{
    frameworkHasRightPress = false;

    if (takePress (e))
        return;

    frameworkHasRightPress = e.mods.isRightButtonDown();
    juce::Slider::mouseDown (e);
}

void MSlider::mouseUp (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        // A right release is never a click; it only closes a right drag the framework began.
        if (std::exchange (frameworkHasRightPress, false))
            juce::Slider::mouseUp (e);

        return;
    }

    if (takeLeftRelease())
        return;

    juce::Slider::mouseUp (e);
}

bool MSlider::hitTest (int, int)
{
    return true;
}

void MSlider::paint (juce::Graphics& g)
{
    // The framework paints through the look-and-feel: the film strip for the rotary style.
    juce::Slider::paint (g);
}

double MSlider::snapValue (double attemptedValue, DragMode)
{
    return attemptedValue;
}
