#pragma once

#include "engine/HalfBandDesign.h"
#include "engine/HalfBandRing.h"

namespace k36e
{
    /** Halves the sample rate through a half-band design (polyphase form).

        The design is not owned; it must outlive the filter. Its delay is the
        design's centre, counted at the higher rate.
    */
    struct HalfBandDownsampler
    {
        /** Re-binds to a design and clears both delay lines. */
        void bind (const HalfBandDesign& newDesign) noexcept;

        /** Two input samples in (earlier first), one output sample out. */
        [[gnu::always_inline]] double process (double x0, double x1) noexcept
        {
            const auto count = design->halfCount;

            halfband::writeDoubled (delayA, reversedA, pos, count, x0);
            delayB[pos] = x1;
            const auto y = halfband::foldedDot (design->coeff, delayA, reversedA, pos, count)
                         + 0.5 * delayB[halfband::wrap (pos - design->quarter - 1, count)];
            pos = pos + 1 == count ? 0 : pos + 1;
            return y;
        }

        const HalfBandDesign* design = nullptr;
        double delayA[2 * HalfBandDesign::maxKept] {};     // a ring kept twice over
        double reversedA[2 * HalfBandDesign::maxKept] {};  // the same, running the other way
        double delayB[HalfBandDesign::maxKept] {};
        int pos = 0;
    };
}
