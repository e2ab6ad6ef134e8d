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

    if (onBoundsChanged != nullptr)
        onBoundsChanged();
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
