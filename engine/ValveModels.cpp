#include "engine/ValveModels.h"

#include <cmath>

namespace k36e
{
    namespace
    {
        // Triode constants: knee voltage squared, kp, 1/mu (mu 76.1985), exponent and kg1.
        constexpr double kvb = 5384.84;
        constexpr double kp = 213.3801;
        constexpr double inverseMu = 0.013123617918987907;
        constexpr double triodeExponent = 1.2565;
        constexpr double kg1 = 0.3771;
        constexpr double milliampsToAmps = 0.001;

        // Above this the soft-plus is its argument to double precision.
        constexpr double softPlusLinearFrom = 30.0;
    }

    TriodeCurrents triodeModel (double vgk, double vpk) noexcept
    {
        if (! (vpk > 0.0))
            return {};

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
            const auto ea = std::exp (a);
            softPlus = std::log1p (ea);
            sigma = ea / (ea + 1.0);
        }

        const auto e1 = vpk / kp * softPlus;

        if (! (e1 > 0.0))
            return {};

        // E1^1.2565 as E1 x E1^0.2565, so one power serves the current and its slopes.
        const auto e1PowFraction = std::pow (e1, triodeExponent - 1.0);
        const auto q = 2.0 * triodeExponent * e1PowFraction / kg1 * milliampsToAmps;

        TriodeCurrents result;
        result.plateCurrent = 2.0 * e1 * e1PowFraction / kg1 * milliampsToAmps;
        result.dIdVgk = sigma * vpk / s * q;
        result.dIdVpk = (softPlus / kp - vpk * vpk * vgk * sigma / (s * s * s)) * q;
        return result;
    }
}
