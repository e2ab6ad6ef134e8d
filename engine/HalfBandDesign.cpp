#include "engine/HalfBandDesign.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace k36e
{
    double besselI0 (double x) noexcept
    {
        double sum = 1.0;
        double term = 1.0;

        for (int k = 1; k <= 31; ++k)
        {
            const auto ratio = x / (2.0 * k);
            term *= ratio * ratio;
            sum += term;
        }

        return sum;
    }

    void HalfBandDesign::design (int numTaps, double beta) noexcept
    {
        jassert (numTaps > 2 && numTaps <= maxTaps && (numTaps % 2) == 1);
        jassert (((numTaps - 1) / 2) % 2 == 1);   // also makes the kept count even, as the folded filters need

        taps = numTaps;
        centre = (taps - 1) / 2;
        halfCount = (taps + 1) / 2;
        quarter = (centre - 1) / 2;

        double tap[maxTaps] {};
        double sum = 0.0;
        const auto windowNorm = besselI0 (beta);

        for (int i = 0; i < taps; ++i)
        {
            const auto k = i - centre;
            const auto h = k == 0 ? 0.5
                                  : std::sin (k * juce::MathConstants<double>::pi / 2.0)
                                        / (k * juce::MathConstants<double>::pi);
            const auto t = 2.0 * i / (taps - 1) - 1.0;
            const auto w = besselI0 (beta * std::sqrt (1.0 - t * t)) / windowNorm;
            tap[i] = h * w;
        }

        // The window's rounding leaves the two halves some ulps apart; the filters
        // add mirrored entries before multiplying, so make them exactly equal.
        for (int i = centre + 1; i < taps; ++i)
            tap[i] = tap[taps - 1 - i];

        for (int i = 0; i < taps; ++i)
            sum += tap[i];

        for (int i = 0; i < taps; ++i)
            tap[i] /= sum;

        for (int j = 0; j < maxKept; ++j)
            coeff[j] = j < halfCount ? tap[2 * j] : 0.0;
    }
}
