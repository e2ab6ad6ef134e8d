/*
 * Points the filter at a design and zeroes both copies of its input ring.
 */
#include "engine/HalfBandUpsampler.h"

namespace k36e
{
    void HalfBandUpsampler::bind (const HalfBandDesign& newDesign) noexcept
    {
        design = &newDesign;

        for (auto& d : delay)
            d = 0.0;

        for (auto& d : reversed)
            d = 0.0;

        pos = 0;
    }
}
