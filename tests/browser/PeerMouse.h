#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace k36test
{
    // Drives the mouse through a desktop window's peer, as the window system
    // would: the framework itself then counts clicks, makes double clicks and
    // starts drags. The window must be on the desktop (see OnDesktop).
    class PeerMouse
    {
    public:
        explicit PeerMouse (juce::Component& window);

        bool isReady() const { return window.getPeer() != nullptr; }

        void moveTo (juce::Component& target, juce::Point<int> local);
        void press (juce::Component& target, juce::Point<int> local, bool rightButton = false);
        void release (juce::Component& target, juce::Point<int> local, bool rightButton = false);
        void dragTo (juce::Component& target, juce::Point<int> local);

        void click (juce::Component& target, juce::Point<int> local, bool rightButton = false);
        void doubleClick (juce::Component& target, juce::Point<int> local);

        // One notch of a mouse wheel: a negative delta scrolls down.
        void wheel (juce::Component& target, juce::Point<int> local, float deltaY);

        // The next press counts as a new click, not part of a double click.
        void pause();

    private:
        void send (juce::Component& target, juce::Point<int> local, juce::ModifierKeys mods);

        juce::Component& window;
        juce::int64 time;
        bool leftDown = false;
    };

    // The middle of a row of a list box, in the list's own coordinates.
    juce::Point<int> rowCentre (const juce::ListBox&, int row, int x = -1);
}
