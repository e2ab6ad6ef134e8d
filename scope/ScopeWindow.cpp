#include "scope/ScopeWindow.h"

#include "scope/ScopeColours.h"

ScopeWindow::ScopeWindow()
    : juce::DocumentWindow ("K36 SCOPE", juce::Colour (ScopeColours::background), juce::DocumentWindow::closeButton, true)
{
    setUsingNativeTitleBar (true);
    setContentNonOwned (&view, false);
    setResizable (true, false);
    setResizeLimits (minWidth, minHeight, maxWidth, maxHeight);

    // The base class put the window on the desktop before this class's style flags existed.
    addToDesktop();
}

ScopeWindow::~ScopeWindow() = default;

void ScopeWindow::resized()
{
    juce::DocumentWindow::resized();
    reportBounds();
}

void ScopeWindow::moved()
{
    juce::DocumentWindow::moved();
    reportBounds();
}

void ScopeWindow::reportBounds()
{
    // While the window is being placed, a report would record the frame's shift.
    if (judgePlacement())
        return;

    if (onBoundsChanged != nullptr)
        onBoundsChanged();
}

void ScopeWindow::beginPlacement (juce::Point<int> topLeft)
{
    wantedTopLeft = topLeft;
    placing = true;
    placementMoves = 0;
    placementEndsAt = juce::Time::getMillisecondCounter() + placementTimeMs;
    placementTimer.startTimer (placementCheckMs);
}

void ScopeWindow::endPlacement()
{
    placing = false;
    placementTimer.stopTimer();
}

bool ScopeWindow::judgePlacement()
{
    if (! placing)
        return false;

    auto* peer = getPeer();
    const auto frame = peer != nullptr ? peer->getFrameSizeIfPresent() : juce::ComponentPeer::OptionalBorderSize {};

    // Until the window manager has framed the window, the framework's own bounds are all there is.
    if (! frame || (frame->getLeft() == 0 && frame->getTop() == 0))
        return true;

    // The window manager put the frame where the window should be, or placed the window
    // by its own policy: the framework knows the frame now and places the window itself.
    // A few answers at most, in case the window manager insists.
    if (getPosition() != wantedTopLeft && placementMoves < maxPlacementMoves)
    {
        ++placementMoves;
        setTopLeftPosition (wantedTopLeft);
    }

    // Until the placement ends, reports would record passing places.
    return true;
}

void ScopeWindow::placementTick()
{
    if (! placing)
    {
        placementTimer.stopTimer();
        return;
    }

    // The frame's size may become known without a move.
    judgePlacement();

    if (placing && (juce::int32) (juce::Time::getMillisecondCounter() - placementEndsAt) >= 0)
    {
        endPlacement();

        if (onBoundsChanged != nullptr)
            onBoundsChanged();
    }
}

void ScopeWindow::showAt (juce::Rectangle<int> bounds)
{
    // Armed after the framework's own synchronous move report, so only the window
    // manager's answer to the showing is judged.
    setBoundsConstrained (bounds);
    beginPlacement (getPosition());
    setVisible (true);
}

void ScopeWindow::setPinned (bool pinned)
{
    if (pinned == isAlwaysOnTop())
        return;

    beginPlacement (getPosition());
    setAlwaysOnTop (pinned);
}

int ScopeWindow::getDesktopWindowStyleFlags() const
{
    // Keys pressed while the scope is in front stay with the host.
    return juce::DocumentWindow::getDesktopWindowStyleFlags() | juce::ComponentPeer::windowIgnoresKeyPresses;
}

void ScopeWindow::closeButtonPressed()
{
    if (onClose != nullptr)
        onClose();
}
