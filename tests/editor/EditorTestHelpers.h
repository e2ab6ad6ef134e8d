#pragma once

// Helpers for editor tests without a person at the screen: mouse events made
// by hand, components painted into images, pixels read back, and test film
// strips whose frames say which frame they are.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace k36test
{
    namespace Mods
    {
        inline const juce::ModifierKeys left  { juce::ModifierKeys::leftButtonModifier };
        inline const juce::ModifierKeys right { juce::ModifierKeys::rightButtonModifier };

        inline juce::ModifierKeys leftWith (int extraFlags) { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | extraFlags); }
    }

    // A mouse event on a component at a local position, as the framework would deliver it.
    juce::MouseEvent mouseEvent (juce::Component& target, juce::ModifierKeys mods,
                                 juce::Point<float> position = { 4.0f, 4.0f }, int clicks = 1);

    // A press and a release at the same place, delivered straight to the component's handlers.
    void click (juce::Component& target, juce::ModifierKeys mods, juce::Point<float> position = { 4.0f, 4.0f });

    // A press and a release at the centre of a component (or at a point of it) on a desktop
    // window, fed through the window's peer as its X11 press handler does (the window comes
    // to front, then the events): the framework routes it to the component and its mouse
    // listeners as a real click.
    void clickThroughPeer (juce::Component& target, juce::ModifierKeys button = Mods::left,
                           std::optional<juce::Point<int>> localPoint = std::nullopt);

    // Runs the message loop for a while, so that the window manager's answers arrive.
    void settle (int milliseconds = 300);

    // Runs the message loop until the condition holds; false when it still fails after the time given.
    bool settleUntil (const std::function<bool()>& condition, int timeoutMs = 10000);

    // Paints a component and its children at its current size into a new ARGB image (scale 1).
    juce::Image paintToImage (juce::Component& component);

    // The framework's own snapshot (what the About overlay blurs), at a scale.
    juce::Image snapshot (juce::Component& component, float scale = 1.0f);

    // Sizes a component, then paints it.
    juce::Image paintToImage (juce::Component& component, int width, int height);

    juce::Colour pixelAt (const juce::Image& image, int x, int y);

    // Blends may differ by a rounding step between the renderer and Colour's own maths.
    bool coloursClose (juce::Colour a, juce::Colour b, int tolerance = 2);

    // A vertical strip of frames, frame i filled with the colour frameColour (i).
    juce::Image makeNumberedStrip (int width, int frameHeight, int frames);
    juce::Colour frameColour (int frame);

    // True when an X display with a window manager is there. JUCE's window code needs one:
    // on a bare Xvfb it fails on atoms only a window manager creates.
    bool windowManagerIsRunning();

    // The display's pointer in screen pixels, asked and moved through a connection apart from
    // the framework's, which then gets the moves and crossings as events of its own.
    bool queryPointer (int& x, int& y);
    bool warpPointer (int x, int y);

    // The display's one pointer, shared by every test on the display: moved for a test
    // and put back where it was when the test ends, so that the next test finds it where
    // it would have been without this one.
    class DisplayPointer
    {
    public:
        DisplayPointer() = default;
        ~DisplayPointer();

        // Moves it and waits until the display reports it there; false when it never gets there.
        bool moveTo (juce::Point<int> screenPosition);

    private:
        std::optional<juce::Point<int>> original;   // none until it is first moved
        JUCE_DECLARE_NON_COPYABLE (DisplayPointer)
    };

    // Puts a component on the desktop so that the framework treats it as showing: buttons
    // only react to the mouse then. Without a window manager it stays off the desktop and
    // isShowing() is false, so the test can skip.
    class OnDesktop
    {
    public:
        explicit OnDesktop (juce::Component& component);
        ~OnDesktop();

        bool isShowing() const { return component.isShowing(); }

    private:
        juce::Component& component;
        JUCE_DECLARE_NON_COPYABLE (OnDesktop)
    };
}
