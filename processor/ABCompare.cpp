/*
 * Captures the current sound and the plain values once and copies them into both slots, so A and B
 * start identical.
 */
#include "processor/ABCompare.h"
#include "processor/PluginProcessor.h"

void ABCompare::resetBoth (const juce::String& name)
{
    const auto sound = owner->captureCurrentPreset();
    const auto values = owner->getAllPlainValues();

    slotA = sound;
    hasA = true;
    labelA = name;
    allValuesA = values;

    slotB = sound;
    hasB = true;
    labelB = name;
    allValuesB = values;
}
