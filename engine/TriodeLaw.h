#pragma once

#include "engine/ValveModels.h"

#include <cmath>

namespace k36e
{
    /** The triode law behind triodeModel, inline so that the tone engine's render
        carries it in its own build; with Curvature it also gives the second
        derivative of the plate current along the voltage direction (dirVgk,
        dirVpk) per unit step, computed beside the currents so that these keep
        exactly the same bits.
    */
    namespace triode
    {
        // Constants: knee voltage squared, kp, 1/mu (mu 76.1985), exponent and kg1.
        constexpr double kvb = 5384.84;
        constexpr double kp = 213.3801;
        constexpr double inverseMu = 0.013123617918987907;
        constexpr double triodeExponent = 1.2565;
        constexpr double kg1 = 0.3771;
        constexpr double milliampsToAmps = 0.001;
        constexpr double currentScale = 2.0 / kg1 * milliampsToAmps;
        constexpr double slopeScale = triodeExponent * currentScale;

        // Above this the soft-plus is its argument to double precision.
        constexpr double softPlusLinearFrom = 30.0;
        constexpr double plainLogFrom = 1e-3;

        template <bool Curvature>
        [[gnu::always_inline]] inline TriodeCurrents law (double vgk, double vpk, double dirVgk, double dirVpk,
                                                          double& curvature) noexcept
        {
            if (! (vpk > 0.0))
            {
                curvature = 0.0;
                return {};
            }

            const auto s = std::sqrt (vpk * vpk + kvb);
            const auto a = kp * (vgk / s + inverseMu);

            double softPlus, sigma;

            if (a > softPlusLinearFrom)
            {
                softPlus = a;
                sigma = 1.0;
            }
            else
            {
                // ln (1 + e^a): above the threshold the plain logarithm of 1 + e^a, which
                // is cheaper than log1p, is within 1e-13 of it; below, log1p.
                const auto ea = std::exp (a);
                const auto onePlus = ea + 1.0;
                softPlus = ea > plainLogFrom ? std::log (onePlus) : std::log1p (ea);
                sigma = ea / onePlus;
            }

            const auto e1 = vpk / kp * softPlus;

            if (! (e1 > 0.0))
            {
                curvature = 0.0;
                return {};
            }

            // E1^1.2565 as E1 x E1^0.2565, so one power serves the current and its slopes.
            // The constant factors are folded into one, so that only a multiplication
            // follows the power on the way to the Newton step.
            const auto e1PowFraction = powerOfPositive (e1, triodeExponent - 1.0);
            const auto q = e1PowFraction * slopeScale;

            TriodeCurrents result;
            result.plateCurrent = (e1 * e1PowFraction) * currentScale;
            result.dIdVgk = sigma * vpk / s * q;
            result.dIdVpk = (softPlus / kp - vpk * vpk * vgk * sigma / (s * s * s)) * q;

            if constexpr (Curvature)
            {
                // Derivatives along the direction: a', a'', then the soft-plus and E1.
                const auto s3 = s * s * s;
                const auto s5 = s3 * s * s;
                const auto da = kp * (dirVgk / s - vgk * vpk * dirVpk / s3);
                const auto d2a = kp * (-2.0 * dirVgk * vpk * dirVpk / s3 - vgk * dirVpk * dirVpk / s3
                                       + 3.0 * vgk * vpk * vpk * dirVpk * dirVpk / s5);
                const auto dL = sigma * da;
                const auto d2L = sigma * (1.0 - sigma) * da * da + sigma * d2a;
                const auto dE1 = (dirVpk * softPlus + vpk * dL) / kp;
                const auto d2E1 = (2.0 * dirVpk * dL + vpk * d2L) / kp;
                curvature = q * ((triodeExponent - 1.0) * dE1 * dE1 / e1 + d2E1);
            }
            else
            {
                (void) dirVgk;
                (void) dirVpk;
                curvature = 0.0;
            }

            return result;
        }
    }
}
