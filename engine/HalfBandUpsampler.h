#pragma once

#include "engine/HalfBandDesign.h"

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
        void process (double x, double& first, double& second) noexcept;

        /** Stores one input without computing outputs (for refilling the line). */
        void push (double x) noexcept;

        const HalfBandDesign* design = nullptr;
        double delay[HalfBandDesign::maxKept] {};
        int pos = 0;
    };
}
