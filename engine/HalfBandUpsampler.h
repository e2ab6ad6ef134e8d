#pragma once

#include "engine/HalfBandDesign.h"
#include "engine/HalfBandRing.h"

namespace k36e
{
    /** Doubles the sample rate through a half-band design (polyphase form).

        The design is not owned; it must outlive the filter. Its delay is the
        design's centre, counted at the higher rate.
    */
    struct HalfBandUpsampler
    {
        /** Re-binds to a design and clears the delay line. */
        void bind (const HalfBandDesign& newDesign) noexcept;

        /** One input sample in, two output samples out, earlier first. */
        [[gnu::always_inline]] void process (double x, double& first, double& second) noexcept
        {
            const auto count = design->halfCount;

            halfband::writeDoubled (delay, reversed, pos, count, x);
            first = 2.0 * halfband::foldedDot (design->coeff, delay, reversed, pos, count);
            second = delay[pos + count - design->quarter];
            pos = pos + 1 == count ? 0 : pos + 1;
        }

        /** Stores one input without computing outputs (for refilling the line). */
        void push (double x) noexcept
        {
            halfband::writeDoubled (delay, reversed, pos, design->halfCount, x);
            pos = pos + 1 == design->halfCount ? 0 : pos + 1;
        }

        const HalfBandDesign* design = nullptr;
        double delay[2 * HalfBandDesign::maxKept] {};      // a ring kept twice over
        double reversed[2 * HalfBandDesign::maxKept] {};   // the same, running the other way
        int pos = 0;
    };
}
