#pragma once

#include "engine/NetworkKernels.h"

#include <cstring>

// The four-wide vectors live only inside always-inlined helpers, never across a call.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace k36e::kernels
{
    /** Four doubles; the baseline build carries them in two SSE2 registers. */
    using NetworkVec4 = double __attribute__ ((vector_size (32)));

    [[gnu::always_inline]] inline NetworkVec4 loadVec4 (const double* p) noexcept
    {
        NetworkVec4 v;
        std::memcpy (&v, p, sizeof (v));
        return v;
    }

    [[gnu::always_inline]] inline void storeVec4 (double* p, NetworkVec4 v) noexcept
    {
        std::memcpy (p, &v, sizeof (v));
    }

    /** The network product of networkVoltages, inlined into the caller's build:
        out = source x v + sum over c of capColumns[c] x ieq[c], in that order.
    */
    [[gnu::always_inline]] inline void networkProduct (const double* source, const double (*capColumns)[size],
                                                       const double* ieq, double v, double* out) noexcept
    {
        constexpr int lanes = 4;
        constexpr int blocks = size / lanes;
        NetworkVec4 acc[blocks];

        for (int b = 0; b < blocks; ++b)
            acc[b] = loadVec4 (source + lanes * b) * NetworkVec4 { v, v, v, v };

        for (int c = 0; c < columns; ++c)
        {
            const auto w = ieq[c];

            for (int b = 0; b < blocks; ++b)
                acc[b] = acc[b] + loadVec4 (capColumns[c] + lanes * b) * NetworkVec4 { w, w, w, w };
        }

        for (int b = 0; b < blocks; ++b)
            storeVec4 (out + lanes * b, acc[b]);
    }
}

#pragma GCC diagnostic pop
