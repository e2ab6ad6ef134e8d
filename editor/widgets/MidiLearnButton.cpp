/*
 * Paints the shared face and fills one icon path over it, whose colour follows the toggle state.
 */
#include "editor/widgets/MidiLearnButton.h"

#include "editor/widgets/LampButtonFace.h"
#include "editor/widgets/UiPalette.h"

MidiLearnButton::MidiLearnButton()
    : juce::Button ("MIDI LEARN")
{
    setClickingTogglesState (true);
}

juce::Path MidiLearnButton::createConnectorIcon (float w, float h)
{
    const auto cx = 1.0f + w / 2.0f, cy = 1.0f + h / 2.0f, r = 0.34f * h;

    juce::Path icon;
    icon.addEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
    // Starts just above the top of the circle, so the notch cuts right through the rim.
    icon.addRectangle (cx - 0.21f * r, cy - r - 0.0552f * r, 0.42f * r, 0.46f * r);

    // y grows downwards, so these pins sit in the lower half.
    for (const auto degrees : { 0.0f, 45.0f, 90.0f, 135.0f, 180.0f })
    {
        const auto a = juce::degreesToRadians (degrees);
        const auto px = cx + 0.55f * r * std::cos (a), py = cy + 0.55f * r * std::sin (a);
        // Pins reach 0.55 + 0.145 = 0.695 of the radius, so they stay inside the body and clear of
        // each other.
        const auto pin = 0.145f * r;
        icon.addEllipse (px - pin, py - pin, 2.0f * pin, 2.0f * pin);
    }

    // Even-odd filling turns the notch and pins into holes where they lie over the body; non-zero
    // winding could fill them in.
    icon.setUsingNonZeroWinding (false);
    return icon;
}

void MidiLearnButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto& palette = UiPalette::get();
    const LampButtonFace face (*this);
    face.drawFace (g, highlighted ? palette[14] : palette[13], palette[66]);

    g.setColour (getToggleState() ? palette[43] : palette[28]);
    g.fillPath (createConnectorIcon (face.w, face.h));
}
