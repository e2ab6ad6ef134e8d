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
        below position newest + count; and into a copy that runs the other way, so
        that the same entries also lie newest first from count - 1 - newest on.
        Both directions read forwards keeps the folded dot product free of shuffles.
    */
    [[gnu::always_inline]] inline void writeDoubled (double* line, double* reversed, int newest, int count, double x) noexcept
    {
        line[newest] = x;
        line[newest + count] = x;
        const auto mirrored = count - 1 - newest;
        reversed[mirrored] = x;
        reversed[mirrored + count] = x;
    }

    /** sum over k < count of coeff[k] x (k-th newest entry) for the two lines that
        writeDoubled keeps. The design is symmetric (coeff[k] equals
        coeff[count - 1 - k], count even), so mirrored entries are added before one
        multiply; eight partial sums keep the vector adds from waiting on each other.
    */
    [[gnu::always_inline]] inline double foldedDot (const double* coeff, const double* line, const double* reversed, int newest, int count) noexcept
    {
        const auto* recent = reversed + (count - 1 - newest);   // recent[k]: the k-th newest
        const auto* oldest = line + newest + 1;                 // oldest[k]: its mirror, the (count - 1 - k)-th newest
        const auto pairs = count / 2;
        double acc[8] {};
        int k = 0;

        for (; k + 8 <= pairs; k += 8)
            for (int l = 0; l < 8; ++l)
                acc[l] += coeff[k + l] * (recent[k + l] + oldest[k + l]);

        for (; k + 4 <= pairs; k += 4)
            for (int l = 0; l < 4; ++l)
                acc[l] += coeff[k + l] * (recent[k + l] + oldest[k + l]);

        for (; k < pairs; ++k)
            acc[0] += coeff[k] * (recent[k] + oldest[k]);

        return ((acc[0] + acc[4]) + (acc[1] + acc[5])) + ((acc[2] + acc[6]) + (acc[3] + acc[7]));
    }
}
