#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// "MIDI LEARN": a five-pin connector icon, lit while learn mode is on. Clicking toggles it.
class MidiLearnButton : public juce::Button
{
public:
    MidiLearnButton();

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    // The connector icon for a face of w x h: body, key notch and five pins, filled even-odd.
    static juce::Path createConnectorIcon (float w, float h);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiLearnButton)
};
