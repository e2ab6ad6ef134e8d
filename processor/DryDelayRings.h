#pragma once

#include <vector>

// The dry signal delayed by the engine latency, one ring per channel with a
// shared position, so that the In/Out crossfade and the bypass line up with
// the processed signal. The bypass and the In/Out crossfade run through the
// same rings, so engaging either never shifts the signal in time.
class DryDelayRings
{
public:
    // Allocates: preparation only.
    void prepare (int numChannels, int latencySamples);
    void clear() noexcept;

    int getNumChannels() const noexcept  { return (int) rings.size(); }
    bool isDelaying() const noexcept     { return latency > 0; }

    int getPosition() const noexcept     { return position; }
    void setPosition (int newPosition) noexcept;

    // Puts x into the ring of the channel at the given position and returns
    // the sample written there one latency ago. A ring that does not delay
    // returns x.
    float exchange (int channel, int atPosition, float x) noexcept;

    // The position after the given one, wrapping at the ring length.
    int advance (int fromPosition) const noexcept;

    // Delays whole channels in place from the shared position and stores
    // the position reached; a non-finite sample is stored as silence.
    // Channels beyond the rings are left alone.
    void delayInPlace (float* const* channels, int numChannels, int numSamples) noexcept;

private:
    std::vector<std::vector<float>> rings;
    int latency = 0;
    int length = 1;
    int position = 0;
};
