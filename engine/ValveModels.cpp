/*
 * Compiles the two instantiations of the inline triode law into ordinary functions, without and
 * with the curvature along a direction.
 */
#include "engine/ValveModels.h"
#include "engine/TriodeLaw.h"

namespace k36e
{
    TriodeCurrents triodeModel (double vgk, double vpk) noexcept
    {
        double unused;
        return triode::law<false> (vgk, vpk, 0.0, 0.0, unused);
    }

    TriodeCurrents triodeModel (double vgk, double vpk, double dirVgk, double dirVpk, double& curvature) noexcept
    {
        return triode::law<true> (vgk, vpk, dirVgk, dirVpk, curvature);
    }
}
