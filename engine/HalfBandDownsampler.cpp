#include "engine/HalfBandDownsampler.h"

#include "engine/HalfBandRing.h"

#include <juce_core/juce_core.h>

namespace k36e
{
    void HalfBandDownsampler::bind (const HalfBandDesign& newDesign) noexcept
    {
        design = &newDesign;

        for (int i = 0; i < HalfBandDesign::maxKept; ++i)
            delayA[i] = delayB[i] = 0.0;

        pos = 0;
    }

    double HalfBandDownsampler::process (double x0, double x1) noexcept
    {
        jassert (design != nullptr);
        const auto count = design->halfCount;

        delayA[pos] = x0;
        delayB[pos] = x1;
        const auto y = halfband::ringDot (design->coeff, delayA, pos, count)
                     + 0.5 * delayB[halfband::wrap (pos - design->quarter - 1, count)];
        pos = pos + 1 == count ? 0 : pos + 1;
        return y;
    }
}
