#include "engine/HalfBandDownsampler.h"

namespace k36e
{
    void HalfBandDownsampler::bind (const HalfBandDesign& newDesign) noexcept
    {
        design = &newDesign;

        for (int i = 0; i < HalfBandDesign::maxKept; ++i)
            delayA[i] = delayB[i] = 0.0;

        pos = 0;
    }
}
