#pragma once

#include <limits>

namespace k36e
{
    /** The pentode drive function shared by both valve types of the power
        amplifier: a smooth blend of a linear and a soft-knee law of the grid,
        screen and plate voltages, with its partial derivatives.
    */
    struct PentodeDrive
    {
        double value = 0.0;
        double dGrid = 0.0;
        double dPlate = 0.0;
    };

    struct PentodeConstants
    {
        double p0, p1, p2, p3;

        // Reciprocals, so that the per-sample law multiplies instead of dividing.
        double inverseP0, inverseP1, inverseP3;

        static constexpr PentodeConstants make (double p0, double p1, double p2, double p3) noexcept
        {
            return { p0, p1, p2, p3, 1.0 / p0, 1.0 / p1, 1.0 / p3 };
        }
    };

    /** The part of the drive function that the screen and plate voltages fix,
        so that a valve whose screen and plate hold still within a sample works
        it out once.
    */
    struct PentodeDriveBias
    {
        double plateTerm = 0.0, a = 0.0, inverseA1 = 1.0, linearOffset = 0.0, softScale = 0.0;

        static PentodeDriveBias at (double vs, double vp, const PentodeConstants& p) noexcept;
    };

    PentodeDrive pentodeDrive (double vg, const PentodeDriveBias& bias, const PentodeConstants& p) noexcept;
    PentodeDrive pentodeDrive (double vg, double vs, double vp, const PentodeConstants& p) noexcept;

    /** The small pentode of the voltage amplifier and the phase inverter (mA, mA/V). */
    struct SmallPentodeCurrents
    {
        double plate = 0.0;
        double cathode = 0.0;
        double dPlateDGrid = 0.0;
        double dPlateDPlate = 0.0;
    };

    /** The small pentode's law with its screen and plate voltages worked in. */
    struct SmallPentodeBias
    {
        // As given, before limiting; none at first, so the first use works it out.
        double screen = std::numeric_limits<double>::quiet_NaN();
        double plate = std::numeric_limits<double>::quiet_NaN();
        PentodeDriveBias drive;
        double knee = 0.0, plateFactor = 0.0;

        static SmallPentodeBias at (double vs, double vp) noexcept;

        /** Bias for (vs, vp), worked out again only when either has moved. */
        static const SmallPentodeBias& refreshed (SmallPentodeBias& bias, double vs, double vp) noexcept
        {
            if (! (bias.screen == vs && bias.plate == vp))
                bias = at (vs, vp);

            return bias;
        }
    };

    SmallPentodeCurrents smallPentode (double vg, const SmallPentodeBias& bias) noexcept;
    SmallPentodeCurrents smallPentode (double vg, double vs, double vp) noexcept;

    /** One valve of the push-pull power pair (mA, mA/V), before the pair's
        1.03 / 0.97 mismatch is applied.
    */
    struct PowerPentodeCurrents
    {
        double cathode = 0.0;
        double plate = 0.0;
        double dCathodeDGrid = 0.0;
        double dCathodeDPlate = 0.0;
        double dPlateDGrid = 0.0;
        double dPlateDPlate = 0.0;

        double screen() const noexcept { return cathode - plate; }

        PowerPentodeCurrents scaled (double factor) const noexcept
        {
            return { cathode * factor, plate * factor,
                     dCathodeDGrid * factor, dCathodeDPlate * factor,
                     dPlateDGrid * factor, dPlateDPlate * factor };
        }
    };

    PowerPentodeCurrents powerPentode (double vg, double vs, double vp) noexcept;
}
