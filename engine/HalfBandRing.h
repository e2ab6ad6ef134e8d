#pragma once

namespace k36e::halfband
{
    /** index mod count for an index in [-count, 2 count). */
    inline int wrap (int index, int count) noexcept
    {
        return index < 0 ? index + count : (index >= count ? index - count : index);
    }

    /** sum over k < count of coeff[k] x ring[(newest - k) mod count]: the filter's dot
        product over a ring whose newest entry sits at newest. Runs as two contiguous
        stretches with four partial sums, so that it vectorises without wrap-around
        arithmetic in the loop.
    */
    inline double ringDot (const double* coeff, const double* ring, int newest, int count) noexcept
    {
        double acc[4] {};

        // k = 0 .. newest reads ring[newest - k]; k = newest + 1 .. count - 1 reads
        // ring[newest - k + count]. Both run backwards through the ring.
        const auto run = [&acc] (const double* c, const double* r, int n) noexcept
        {
            int k = 0;

            for (; k + 4 <= n; k += 4)
            {
                acc[0] += c[k]     * r[-k];
                acc[1] += c[k + 1] * r[-k - 1];
                acc[2] += c[k + 2] * r[-k - 2];
                acc[3] += c[k + 3] * r[-k - 3];
            }

            for (; k < n; ++k)
                acc[0] += c[k] * r[-k];
        };

        run (coeff, ring + newest, newest + 1);
        run (coeff + newest + 1, ring + count - 1, count - newest - 1);

        return (acc[0] + acc[1]) + (acc[2] + acc[3]);
    }
}
