#pragma once

#include <cmath>

namespace k36e
{
    /** x^p for x > 0, as e^(p ln x): the valve laws' fractional powers, within
        a few units in the last place of std::pow for their exponents and ranges
        and quicker on the solve's path (the two calls cost less than one pow).
    */
    inline double powerOfPositive (double x, double p) noexcept
    {
        return std::exp (p * std::log (x));
    }

    /** The result of the triode model at one bias point. */
    struct TriodeCurrents
    {
        double plateCurrent = 0.0;  // A
        double dIdVgk = 0.0;        // A/V
        double dIdVpk = 0.0;        // A/V
    };

    /** Triode plate current and its two slopes at grid-to-cathode voltage vgk and
        plate-to-cathode voltage vpk (volts). All zero when the plate is at or below
        the cathode, or in deep cut-off.
    */
    TriodeCurrents triodeModel (double vgk, double vpk) noexcept;

    /** The same currents and slopes, bit for bit, plus the plate current's second
        derivative along the voltage direction (dirVgk, dirVpk) per unit step.
    */
    TriodeCurrents triodeModel (double vgk, double vpk, double dirVgk, double dirVpk, double& curvature) noexcept;

    /** The pentode law: cathode current against the effective control voltage. */
    namespace pentode
    {
        constexpr double perveance = 0.0018859;
        constexpr double exponent = 1.895;
        constexpr double plateShare = 0.773;     // of the cathode current; the rest feeds the screen
        constexpr double screenShare = 0.227;
        constexpr double screenOhms = 220000.0;
        constexpr double screenToGrid = 79.5;
        constexpr double controlOffset = 1.5;

        /** Cathode current (A) at effective control voltage e; 0 for e <= 0. */
        inline double cathodeCurrent (double e) noexcept
        {
            return e > 0.0 ? perveance * std::pow (e, exponent) : 0.0;
        }

        /** Effective control voltage at rest for supply V, cathode current ik and
            cathode resistor rk; evaluated as is, even where it is not positive.
        */
        inline double restControlVoltage (double supply, double ik, double rk) noexcept
        {
            return (supply - screenShare * ik * screenOhms) / screenToGrid - ik * rk + controlOffset;
        }

        /** Plate current deviation from rest, and its slope against the grid voltage,
            for a grid-to-cathode signal vgk around the rest point (restBias, restCurrent).
        */
        inline double plateCurrentDeviation (double restBias, double restCurrent, double vgk, double& slope) noexcept
        {
            const auto e = restBias + vgk;

            if (! (e > 0.0))
            {
                slope = 0.0;
                return plateShare * (0.0 - restCurrent);
            }

            // e^1.895 as e x e^0.895: one power for the current and its slope.
            const auto ePowFraction = powerOfPositive (e, exponent - 1.0);
            slope = plateShare * exponent * perveance * ePowFraction;
            return plateShare * (perveance * ePowFraction * e - restCurrent);
        }

        /** The slope's own derivative against the grid voltage times e, from the slope at e > 0. */
        inline double slopeCurvatureTimesE (double slope) noexcept
        {
            return slope * (exponent - 1.0);
        }
    }
}
