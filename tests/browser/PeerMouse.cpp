/*
 * Turns mouse actions given in a component's coordinates into events on the window's peer, with a
 * clock of its own. Moves, presses, releases and drags all go through send(), which adds a fixed
 * time step and converts the position; wheel() does the same for itself. What an event means
 * follows from the buttons held compared with the event before, so the order of calls matters:
 * press, then drag, then release.
 */
#include "tests/browser/PeerMouse.h"

namespace k36test
{
    namespace
    {
        // Small enough for a double click: each click sends a move, a press and a release, so two
        // presses are 3 x 30 = 90 ms apart.
        constexpr int stepMs = 30;
    }

    PeerMouse::PeerMouse (juce::Component& w)
        : window (w), time (juce::Time::currentTimeMillis())
    {
    }

    void PeerMouse::send (juce::Component& target, juce::Point<int> local, juce::ModifierKeys mods)
    {
        auto* peer = window.getPeer();

        // Without a peer the event is dropped and the clock stands still; isReady() tells a test
        // beforehand.
        if (peer == nullptr)
            return;

        time += stepMs;
        const auto inWindow = window.getLocalPoint (&target, local).toFloat();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inWindow, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                time);
    }

    void PeerMouse::moveTo (juce::Component& target, juce::Point<int> local)
    {
        send (target, local, {});
    }

    void PeerMouse::press (juce::Component& target, juce::Point<int> local, bool rightButton)
    {
        // The move comes first, so the component is already under the mouse when the button goes
        // down.
        moveTo (target, local);
        send (target, local, juce::ModifierKeys (rightButton ? juce::ModifierKeys::rightButtonModifier
                                                             : juce::ModifierKeys::leftButtonModifier));
        leftDown = ! rightButton;
    }

    void PeerMouse::release (juce::Component& target, juce::Point<int> local, bool)
    {
        // No button in the modifiers is what tells the framework that the button was let go.
        send (target, local, {});
        leftDown = false;
    }

    void PeerMouse::dragTo (juce::Component& target, juce::Point<int> local)
    {
        // A move with the left button still held is a drag, so a press must have come before it.
        send (target, local, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    }

    void PeerMouse::click (juce::Component& target, juce::Point<int> local, bool rightButton)
    {
        press (target, local, rightButton);
        release (target, local, rightButton);
    }

    void PeerMouse::doubleClick (juce::Component& target, juce::Point<int> local)
    {
        click (target, local);
        click (target, local);
    }

    void PeerMouse::wheel (juce::Component& target, juce::Point<int> local, float deltaY)
    {
        auto* peer = window.getPeer();

        if (peer == nullptr)
            return;

        time += stepMs;
        juce::MouseWheelDetails details;
        details.deltaX = 0.0f;
        details.deltaY = deltaY;
        details.isReversed = false;
        details.isSmooth = false;
        details.isInertial = false;
        peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, window.getLocalPoint (&target, local).toFloat(),
                                time, details);
    }

    void PeerMouse::pause()
    {
        // Only the simulated clock jumps; the test does not wait. Two seconds is well past the
        // double click time.
        time += 2000;
    }

    juce::Point<int> rowCentre (const juce::ListBox& list, int row, int x)
    {
        // With true, the row's position allows for scrolling and is relative to the list itself. A
        // row scrolled out of view gives a point outside the list, so scroll to it first. A
        // negative x means the middle of the row: bounds from y 40 to 60 give y 50.
        const auto bounds = list.getRowPosition (row, true);
        return { x >= 0 ? x : bounds.getCentreX(), bounds.getCentreY() };
    }
}
