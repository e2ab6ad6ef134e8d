#pragma once

#include "engine/HalfBandDesign.h"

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
        double process (double x0, double x1) noexcept;

        const HalfBandDesign* design = nullptr;
        double delayA[HalfBandDesign::maxKept] {};
        double delayB[HalfBandDesign::maxKept] {};
        int pos = 0;
    };
}
