#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// Whether the desktop window holding a component has been put on the screen. Another
// desktop window made before that (while the host is still building and showing its own)
// makes the window manager answer the host's window with its first, smaller size.
class HostWindowWatch : private juce::ComponentListener
{
public:
    explicit HostWindowWatch (juce::Component& ownerToWatch) : owner (ownerToWatch) {}
    ~HostWindowWatch() override;

    // True a moment after the window holding the component was mapped (brought to front),
    // which leaves the window manager time for the host's own resizing; or after a while in
    // that window without being told (it was on the screen already). Off any desktop window
    // it waits as long for one to come, counted from the first question: a component that
    // never gets one has no host window to wait for.
    bool isReady (juce::uint32 nowMs);

    static constexpr juce::uint32 fallbackMs = 1500, afterMappingMs = 500;

private:
    juce::Component& owner;
    juce::Component::SafePointer<juce::Component> watched;
    juce::uint32 watchStartedAt = 0;
    std::optional<juce::uint32> askedAt;
    std::optional<juce::uint32> mappedAt;
    bool mapped = false, ready = false;

    void componentBroughtToFront (juce::Component&) override { mapped = true; }

    JUCE_DECLARE_NON_COPYABLE (HostWindowWatch)
};
