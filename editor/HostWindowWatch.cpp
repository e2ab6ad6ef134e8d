/*
 * Judges, from clock readings the caller passes in, when the owner's desktop window has been up
 * long enough. Each poll moves the listener to the current window and notes the times the waits
 * run from. Once true, the answer stays true.
 */
#include "editor/HostWindowWatch.h"

HostWindowWatch::~HostWindowWatch()
{
    if (auto* component = watched.getComponent())
        component->removeComponentListener (this);
}

bool HostWindowWatch::isReady (juce::uint32 nowMs)
{
    if (ready)
        return true;

    if (! askedAt.has_value())
        askedAt = nowMs;

    // The signed difference stays right when the millisecond counter wraps round to 0.
    const auto since = [nowMs] (juce::uint32 t) { return (juce::int32) (nowMs - t); };

    // A host may attach the view after the first ticks: its window does not exist yet.
    auto* peer = owner.getPeer();
    if (peer == nullptr)
    {
        ready = since (*askedAt) >= (juce::int32) fallbackMs;
        return ready;
    }

    auto* window = &peer->getComponent();

    if (window != watched.getComponent())
    {
        if (auto* previous = watched.getComponent())
            previous->removeComponentListener (this);

        watched = window;
        window->addComponentListener (this);
        watchStartedAt = nowMs;
    }

    // The callback has no clock, so the wait runs from the first poll that sees the flag.
    if (mapped && ! mappedAt.has_value())
        mappedAt = nowMs;

    ready = since (watchStartedAt) >= (juce::int32) fallbackMs
         || (mappedAt.has_value() && since (*mappedAt) >= (juce::int32) afterMappingMs);
    return ready;
}
