#include "engine/HalfBandUpsampler.h"

#include "engine/HalfBandRing.h"

#include <juce_core/juce_core.h>

namespace k36e
{
    void HalfBandUpsampler::bind (const HalfBandDesign& newDesign) noexcept
    {
        design = &newDesign;

        for (auto& d : delay)
            d = 0.0;

        pos = 0;
    }

    void HalfBandUpsampler::process (double x, double& first, double& second) noexcept
    {
        jassert (design != nullptr);
        const auto count = design->halfCount;

        delay[pos] = x;
        first = 2.0 * halfband::ringDot (design->coeff, delay, pos, count);
        second = delay[halfband::wrap (pos - design->quarter, count)];
        pos = pos + 1 == count ? 0 : pos + 1;
    }

    void HalfBandUpsampler::push (double x) noexcept
    {
        jassert (design != nullptr);
        delay[pos] = x;
        pos = pos + 1 == design->halfCount ? 0 : pos + 1;
    }
}
