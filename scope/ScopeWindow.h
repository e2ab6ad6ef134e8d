#pragma once

#include "scope/ScopeView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The "K36 SCOPE" window: a resizable desktop window around a ScopeView that
    never takes the keyboard focus from the host.

    Its owner positions it, shows and hides it and remembers its state; the window
    only reports its close button and its moves and resizes.
*/
class ScopeWindow : public juce::DocumentWindow
{
public:
    ScopeWindow();
    ~ScopeWindow() override;

    ScopeView view;

    std::function<void()> onClose;          // the close button; the window neither hides nor deletes itself
    std::function<void()> onBoundsChanged;  // moved or resized

    static constexpr int minWidth = 420, minHeight = 260;
    static constexpr int maxWidth = 4000, maxHeight = 3000;

    // Shows the window with its own top-left (not its frame's) at the bounds' position,
    // within the size limits. A window manager that puts the frame there instead, or the
    // window somewhere of its own choosing, is answered by moving the window again, so
    // shows never drift.
    void showAt (juce::Rectangle<int> bounds);

    // PIN: always on top. The framework makes a new desktop window for that here, which
    // is placed again like a show.
    void setPinned (bool pinned);

    bool isBeingPlaced() const noexcept { return placing; }

    void resized() override;
    void moved() override;
    int getDesktopWindowStyleFlags() const override;
    void closeButtonPressed() override;

private:
    struct PlacementTimer : juce::Timer
    {
        explicit PlacementTimer (ScopeWindow& w) : window (w) {}
        void timerCallback() override { window.placementTick(); }
        ScopeWindow& window;
    };

    // How long after a show the window manager's placement is awaited, and how often looked at.
    static constexpr juce::uint32 placementTimeMs = 600;
    static constexpr int placementCheckMs = 25;
    static constexpr int maxPlacementMoves = 4;

    juce::Point<int> wantedTopLeft;
    bool placing = false;
    int placementMoves = 0;
    juce::uint32 placementEndsAt = 0;
    PlacementTimer placementTimer { *this };

    void beginPlacement (juce::Point<int> topLeft);
    void endPlacement();
    // True while the window is still being placed (its bounds are not to be reported
    // until the placement ends); moves it back where it belongs when the window manager
    // put it elsewhere (shifted by the frame, or by its own placement policy).
    bool judgePlacement();
    void placementTick();
    void reportBounds();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScopeWindow)
};
