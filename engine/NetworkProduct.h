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
        out = source x v + the sum over c of capColumns[c] x ieq[c], the column
        terms added pairwise. The history currents all arrive at once from the
        last sample, so a tree of sums waits for three additions instead of eight.
    */
    [[gnu::always_inline]] inline void networkProduct (const double* source, const double (*capColumns)[rows],
                                                       const double* ieq, double v, double* out) noexcept
    {
        constexpr int lanes = 4;
        constexpr int blocks = rows / lanes;
        static_assert (rows % lanes == 0 && columns == 8);

        for (int b = 0; b < blocks; ++b)
        {
            NetworkVec4 term[columns];

            for (int c = 0; c < columns; ++c)
                term[c] = loadVec4 (capColumns[c] + lanes * b) * NetworkVec4 { ieq[c], ieq[c], ieq[c], ieq[c] };

            const auto history = ((term[0] + term[1]) + (term[2] + term[3])) + ((term[4] + term[5]) + (term[6] + term[7]));
            storeVec4 (out + lanes * b, loadVec4 (source + lanes * b) * NetworkVec4 { v, v, v, v } + history);
        }
    }
}

#pragma GCC diagnostic pop
