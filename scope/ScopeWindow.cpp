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

    if (onBoundsChanged != nullptr)
        onBoundsChanged();
}

void ScopeWindow::moved()
{
    juce::DocumentWindow::moved();

    if (correctPlacement())
        return;

    if (onBoundsChanged != nullptr)
        onBoundsChanged();
}

void ScopeWindow::beginPlacement (juce::Point<int> topLeft)
{
    wantedTopLeft = topLeft;
    placing = true;
}

bool ScopeWindow::correctPlacement()
{
    if (! placing)
        return false;

    auto* peer = getPeer();
    const auto frame = peer != nullptr ? peer->getFrameSizeIfPresent() : juce::ComponentPeer::OptionalBorderSize {};

    // Until the window manager has framed the window, the framework's own bounds are all there is.
    if (! frame || (frame->getLeft() == 0 && frame->getTop() == 0))
        return false;

    placing = false;
    const auto position = getPosition();

    if (position != wantedTopLeft + juce::Point<int> (frame->getLeft(), frame->getTop()))
        return false;

    // The frame was put where the window should be: the framework now knows the frame
    // and places the window itself there.
    setTopLeftPosition (wantedTopLeft);
    return true;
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
