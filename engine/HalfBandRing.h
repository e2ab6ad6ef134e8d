#pragma once

namespace k36e::halfband
{
    /** index mod count for an index in [-count, 2 count). */
    inline int wrap (int index, int count) noexcept
    {
        return index < 0 ? index + count : (index >= count ? index - count : index);
    }

    /** Writes x as the newest entry of a ring of count entries that is kept twice
        over (entry i also at i + count), so the whole ring always lies contiguously
        below position newest + count.
    */
    inline void writeDoubled (double* line, int newest, int count, double x) noexcept
    {
        line[newest] = x;
        line[newest + count] = x;
    }

    /** sum over k < count of coeff[k] x (k-th newest entry) for a doubled ring whose
        newest entry sits at newest. The design is symmetric (coeff[k] equals
        coeff[count - 1 - k], count even), so mirrored entries are added before one
        multiply; four partial sums let it vectorise.
    */
    inline double foldedDot (const double* coeff, const double* line, int newest, int count) noexcept
    {
        const auto* recent = line + newest + count;   // recent[-k]: the k-th newest
        const auto* oldest = line + newest + 1;       // oldest[k]: its mirror, the (count - 1 - k)-th newest
        const auto pairs = count / 2;
        double acc[4] {};
        int k = 0;

        for (; k + 4 <= pairs; k += 4)
        {
            acc[0] += coeff[k]     * (recent[-k]     + oldest[k]);
            acc[1] += coeff[k + 1] * (recent[-k - 1] + oldest[k + 1]);
            acc[2] += coeff[k + 2] * (recent[-k - 2] + oldest[k + 2]);
            acc[3] += coeff[k + 3] * (recent[-k - 3] + oldest[k + 3]);
        }

        for (; k < pairs; ++k)
            acc[0] += coeff[k] * (recent[-k] + oldest[k]);

        return (acc[0] + acc[1]) + (acc[2] + acc[3]);
    }
}
