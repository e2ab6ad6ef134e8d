/*
 * Points the filter at a design and zeroes its three lines, so that it restarts from silence.
 */
#include "engine/HalfBandDownsampler.h"

namespace k36e
{
    void HalfBandDownsampler::bind (const HalfBandDesign& newDesign) noexcept
    {
        design = &newDesign;

        for (auto& d : delayA)
            d = 0.0;

        for (auto& d : reversedA)
            d = 0.0;

        for (auto& d : delayB)
            d = 0.0;

        pos = 0;
    }
}
