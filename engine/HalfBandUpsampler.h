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
        void process (double x, double& first, double& second) noexcept
        {
            const auto count = design->halfCount;

            delay[pos] = x;
            first = 2.0 * halfband::ringDot (design->coeff, delay, pos, count);
            second = delay[halfband::wrap (pos - design->quarter, count)];
            pos = pos + 1 == count ? 0 : pos + 1;
        }

        /** Stores one input without computing outputs (for refilling the line). */
        void push (double x) noexcept
        {
            delay[pos] = x;
            pos = pos + 1 == design->halfCount ? 0 : pos + 1;
        }

        const HalfBandDesign* design = nullptr;
        double delay[HalfBandDesign::maxKept] {};
        int pos = 0;
    };
}
