#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace k36e
{
    /** A delay line of a fixed number of samples, sized on the message thread
        (prepare) and run inline on the audio thread. A length of 0 passes the
        signal straight through.
    */
    struct SampleDelay
    {
        std::vector<double> buffer;
        int32_t length = 0;
        int32_t pos = 0;

        /** Sizes the line to delay by the given number of samples and clears it; allocates. */
        void prepare (int samples);

        /** Zeroes the whole buffer and rewinds. */
        void clear() noexcept;

        /** Writes x and returns the sample from length samples ago. */
        double process (double x) noexcept
        {
            if (length <= 0)
                return x;

            const auto out = buffer[static_cast<std::size_t> (pos)];
            buffer[static_cast<std::size_t> (pos)] = x;

            if (++pos >= length)
                pos = 0;

            return out;
        }
    };
}
