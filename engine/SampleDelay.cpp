/*
 * Sizes and zeroes a circular sample buffer, keeping one element even when the delay length is 0.
 */
#include "engine/SampleDelay.h"

#include <algorithm>

namespace k36e
{
    void SampleDelay::prepare (int samples)
    {
        length = std::max (samples, 0);
        buffer.assign (static_cast<size_t> (std::max (length, 1)), 0.0);
        pos = 0;
    }

    void SampleDelay::clear() noexcept
    {
        std::fill (buffer.begin(), buffer.end(), 0.0);
        pos = 0;
    }
}
