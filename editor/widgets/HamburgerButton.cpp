/*
 * Paints the shared lamp-button face, then three bars sized as fractions of that face, so they
 * scale with the button.
 */
#include "editor/widgets/HamburgerButton.h"

#include "editor/widgets/LampButtonFace.h"
#include "editor/widgets/UiPalette.h"

HamburgerButton::HamburgerButton()
    : juce::Button ("MENU")
{
}

void HamburgerButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto& palette = UiPalette::get();
    const LampButtonFace face (*this);
    face.drawFace (g, highlighted ? palette[14] : palette[13], palette[66]);

    const auto barHeight = 0.09f * face.h;
    g.setColour (palette[28]);

    // Each 1.0f skips the one-pixel margin: on a face 100 high the bars centre on y 33, 51 and 69.
    for (const auto centre : { 0.32f, 0.5f, 0.68f })
        g.fillRoundedRectangle (1.0f + face.w / 4.0f, 1.0f + centre * face.h - barHeight / 2.0f,
                                face.w / 2.0f, barHeight, 0.4f * barHeight);
}
