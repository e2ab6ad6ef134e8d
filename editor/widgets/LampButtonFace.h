#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The face shared by the lamp buttons (SCOPE and its kin, ISOL, the selectors,
// MENU and MIDI LEARN): a rounded face with an outline, and for most of them a
// round lamp and a bold label to its right. All sizes follow the button's
// height so the buttons scale with the window.
struct LampButtonFace
{
    explicit LampButtonFace (const juce::Component& button) noexcept;

    float w, h;  // the face size: the bounds less one pixel each side, never negative

    juce::Rectangle<float> faceArea() const noexcept { return { 1.0f, 1.0f, w, h }; }
    float cornerSize() const noexcept                { return 0.19f * h; }

    void drawFace (juce::Graphics& g, juce::Colour face, juce::Colour outline, float outlineThickness) const;
    void drawFace (juce::Graphics& g, juce::Colour face, juce::Colour outline) const { drawFace (g, face, outline, 0.057f * h); }
    void drawLamp (juce::Graphics& g, juce::Colour lamp) const;
    void drawLabel (juce::Graphics& g, const juce::String& text, juce::Colour colour) const;
    void drawVeil (juce::Graphics& g, juce::Colour veil) const;
};
