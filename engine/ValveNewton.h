#pragma once

#include <cmath>

namespace k36e
{
    /** One evaluation of a valve law at a trial current: the current it gives, its
        slope against the trial current, a bound on the curvature (as curvature /
        curvatureDivisor, to keep a division off the solve) for steps that move vgk
        by less than vgkReach and vpk by less than vpkReach volts, and the law's
        voltages (signal parts).
    */
    struct ValveLawPoint
    {
        double current, slope, curvature, curvatureDivisor, vgkReach, vpkReach;
        double vgk, vpk, dIdVgk, dIdVpk;
    };

    /** Newton's method for the valve current i = law (i).current, kept inside a
        bracket that shrinks towards the root; stops after a fixed number of steps
        and keeps the last estimate. Taken one step at a time, so that two solves
        can run side by side; the last evaluated point stays in last.
    */
    struct ValveNewton
    {
        // The valve current deviation is kept inside this bracket (A).
        static constexpr double lowestCurrent = -0.02;
        static constexpr double highestCurrent = 0.06;
        static constexpr int iterations = 12;
        static constexpr double tolerance = 1e-12;

        // A step is taken without a confirming law evaluation when the residual it
        // leaves, estimated from the law's curvature, is this far below the tolerance:
        // that evaluation would only have stopped the loop on the same current. The
        // estimate's own error is a few percent within each law's reach.
        static constexpr double unconfirmedResidual = 0.25 * tolerance;

        double i, lo, hi;
        int iteration;
        bool done;
        ValveLawPoint last;   // set by the first step

        /** A new solve from the current i. */
        [[gnu::always_inline]] inline void start (double current) noexcept
        {
            i = current;
            lo = lowestCurrent;
            hi = highestCurrent;
            iteration = 0;
            done = false;
        }

        /** One iteration; sets done when the solve has stopped. dVgk and dVpk are the
            voltage changes per ampere of valve current.
        */
        template <typename Law>
        [[gnu::always_inline]] inline void step (double dVgk, double dVpk, Law&& law) noexcept
        {
            last = law (i);
            const auto r = last.current - i;
            done = ++iteration == iterations;

            if (std::abs (r) < tolerance)
            {
                done = true;
                return;
            }

            (r > 0.0 ? lo : hi) = i;
            const auto change = r * (1.0 / (last.slope - 1.0));   // the reciprocal is ready as soon as the slope is
            i -= change;

            if (! (i > lo && i < hi))
            {
                i = (lo + hi) / 2.0;
                return;
            }

            if (std::abs (change * dVgk) < last.vgkReach && std::abs (change * dVpk) < last.vpkReach
                && 0.5 * std::abs (last.curvature) * change * change < unconfirmedResidual * last.curvatureDivisor)
                done = true;
        }
    };
}
