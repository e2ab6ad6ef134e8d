#pragma once

#include "editor/widgets/UiPalette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A selector (Circuit, Channel Mode, Load): a lamp and the current mode as its
// label. A left click fires the button's click, a right click onRightClick; a
// hook that returns true from onPress takes either instead (MIDI learn).
class ModeButton : public juce::Button
{
public:
    explicit ModeButton (const juce::String& name);
    ~ModeButton() override;

    std::function<void()> onRightClick;
    bool dimmed = false;       // the audition veil over the face
    bool panelStyle = false;
    std::function<bool()> onPress;
    std::function<void()> afterPress;
    juce::Colour litColour = UiPalette::get()[43];
    juce::String modeText { "STEREO" };
    bool lit = false;
    bool active = true;

    // Stores a new mode and repaints; nothing happens when nothing changed.
    void setMode (const juce::String& newText, bool isLit, bool isActive);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    bool rightPressPending = false;

    bool pressTakenByHook() const { return onPress != nullptr && onPress(); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModeButton)
};
