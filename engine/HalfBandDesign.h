#pragma once

namespace k36e
{
    /** Modified Bessel function of the first kind, order 0, from the first 32 terms
        of its power series (the Kaiser window's shape).
    */
    double besselI0 (double x) noexcept;

    /** A linear-phase half-band low-pass: a windowed ideal half-band (Kaiser window),
        normalised to unity gain at 0 Hz.

        Only the even-indexed taps are kept; with an odd centre those are exactly the
        non-zero ones. The centre tap is not stored: the filters use it as exactly 0.5.
    */
    struct HalfBandDesign
    {
        static constexpr int maxTaps = 160;
        static constexpr int maxKept = 80;

        /** Designs for an odd tap count with an odd centre, at most maxTaps. */
        void design (int numTaps, double beta) noexcept;

        int taps = 0;
        int centre = 0;     // (taps - 1) / 2: the delay in samples at the higher rate
        int halfCount = 0;  // (taps + 1) / 2: kept coefficients
        int quarter = 0;    // (centre - 1) / 2: where the centre tap sits in the kept ring
        double coeff[maxKept] {};
    };
}
