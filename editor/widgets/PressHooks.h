#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The press hooks that the knobs and the power switch share. The owner sets
// them (MIDI learn uses them to arm and forget); a hook that returns true takes
// the mouse event, and only when none did does the framework handle it.
struct PressHooks
{
    std::function<bool()> onLeftPress;
    std::function<void()> afterLeftPress;
    std::function<bool()> onRightPress;

    static bool ask (const std::function<bool()>& hook) { return hook != nullptr && hook(); }

    // True when a hook took the press.
    bool takePress (const juce::MouseEvent& e) const
    {
        if (e.mods.isRightButtonDown())
            return ask (onRightPress);

        if (! ask (onLeftPress))
            return false;

        if (afterLeftPress != nullptr)
            afterLeftPress();

        return true;
    }

    // True when a hook took the release of a left (or middle) button.
    bool takeLeftRelease() const { return ask (onLeftPress); }
};
