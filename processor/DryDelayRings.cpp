/*
 * Delays each channel with a circular buffer as long as the latency, where one visit to a slot
 * takes out the old sample and puts in the new one. exchange leaves the shared position alone, so
 * a caller steps its own with advance and stores it through setPosition; delayInPlace does all of
 * this itself.
 */
#include "processor/DryDelayRings.h"

#include <algorithm>
#include <cmath>
#include <juce_core/juce_core.h>

void DryDelayRings::prepare (int numChannels, int latencySamples)
{
    latency = std::max (0, latencySamples);
    // At least one slot, so that the wrap and the position stay valid without latency.
    length = std::max (1, latency);
    rings.assign ((std::size_t) std::max (0, numChannels), std::vector<float> ((std::size_t) length, 0.0f));
    position = 0;
}

void DryDelayRings::clear() noexcept
{
    for (auto& ring : rings)
        std::fill (ring.begin(), ring.end(), 0.0f);

    position = 0;
}

void DryDelayRings::setPosition (int newPosition) noexcept
{
    jassert (newPosition >= 0 && newPosition < length);
    position = newPosition;
}

float DryDelayRings::exchange (int channel, int atPosition, float x) noexcept
{
    if (! isDelaying())
        return x;

    // With a latency of 3, a sample written at position 0 comes out when the position returns to
    // 0, three samples later.
    auto& slot = rings[(std::size_t) channel][(std::size_t) atPosition];
    const float delayed = slot;
    slot = x;
    return delayed;
}

int DryDelayRings::advance (int fromPosition) const noexcept
{
    const int next = fromPosition + 1;
    return next >= length ? 0 : next;
}

void DryDelayRings::delayInPlace (float* const* channels, int numChannels, int numSamples) noexcept
{
    if (! isDelaying())
        return;

    const int count = std::min (numChannels, getNumChannels());
    // Stays at the shared position if there is no channel to process.
    int end = position;

    for (int c = 0; c < count; ++c)
    {
        // Every channel starts from the same position; moving the shared one inside the loop would
        // shift the later channels.
        int pos = position;
        for (int i = 0; i < numSamples; ++i)
        {
            // The rings also feed the In/Out crossfade's dry signal after the
            // bypass ends, so what goes in must be as clean as the dry copy.
            const float x = channels[c][i];
            channels[c][i] = exchange (c, pos, std::isfinite (x) ? x : 0.0f);
            pos = advance (pos);
        }
        end = pos;
    }

    position = end;
}
