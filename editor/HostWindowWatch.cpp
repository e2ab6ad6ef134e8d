/*
 * Decides when the owner's desktop window has settled, by listening for it to come to front and
 * comparing times at each isReady() call. Once true for a window, the answer stays true.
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

    auto* peer = owner.getPeer();
    if (peer == nullptr)
        return true;

    auto* window = &peer->getComponent();

    if (window != watched.getComponent())
    {
        if (auto* previous = watched.getComponent())
            previous->removeComponentListener (this);

        watched = window;
        window->addComponentListener (this);
        watchStartedAt = nowMs;
    }

    // The callback only sets a flag, so the delay runs from the first call that sees it.
    if (mapped && ! mappedAt.has_value())
        mappedAt = nowMs;

    // Unsigned subtraction survives the millisecond counter wrapping: from 0xFFFFFFFB to 5 gives
    // 10.
    const auto since = [nowMs] (juce::uint32 t) { return (juce::int32) (nowMs - t); };
    ready = since (watchStartedAt) >= (juce::int32) fallbackMs
         || (mappedAt.has_value() && since (*mappedAt) >= (juce::int32) afterMappingMs);
    return ready;
}
