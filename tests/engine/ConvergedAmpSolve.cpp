/*
 * Solves one sample of the amplifier's equations with nested one-dimensional root searches: each
 * trial x runs a full search for y and then one for z, all through amp.evaluate. rootFrom looks
 * for a sign change and hands the bracket to rootInBracket. solveConverged takes its flux and
 * starting points from the model, and processConverged writes the result back and moves the state
 * on, so samples must be run in order.
 */
#include "tests/engine/ConvergedAmpSolve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace k36test
{
    namespace
    {
        constexpr double argumentTolerance = 1e-13;

        // The root of a decreasing function inside [a, b] with f(a) >= 0 >= f(b):
        // regula falsi with the Illinois halving, and a bisection every fourth
        // step so that the bracket always closes.
        template <typename Function>
        double rootInBracket (Function&& f, double a, double fa, double b, double fb)
        {
            auto side = 0;

            // The tolerance is absolute up to |a| = 1 and relative above it, so at a = 300 the
            // search stops at a width of 3e-11. The cap of 400 ends it if rounding keeps the
            // bracket wider.
            for (int i = 0; i < 400 && b - a > argumentTolerance * std::max (1.0, std::abs (a)); ++i)
            {
                auto c = fa != fb ? a + fa * (b - a) / (fa - fb) : 0.5 * (a + b);

                // Rounding can put c on an end of the bracket, which would then stop shrinking;
                // the negated test also sends a NaN to the midpoint.
                if (i % 4 == 3 || ! (c > a && c < b))
                    c = 0.5 * (a + b);

                const auto fc = f (c);

                if (fc == 0.0)
                    return c;

                if (fc > 0.0)
                {
                    a = c;
                    fa = fc;
                    // The same end has moved twice running, so the other end's stored value is
                    // halved to pull the next c towards it. With fa = 3 and fb = -1, c falls at
                    // 0.75 of the width; with fb = -0.5, at about 0.86.
                    if (side == 1)
                        fb *= 0.5;
                    side = 1;
                }
                else
                {
                    b = c;
                    fb = fc;
                    if (side == -1)
                        fa *= 0.5;
                    side = -1;
                }
            }

            return 0.5 * (a + b);
        }

        // Brackets the root of a decreasing function by doubling steps from a start.
        template <typename Function>
        double rootFrom (Function&& f, double start)
        {
            auto a = start, fa = f (a);

            if (fa == 0.0)
                return a;

            auto step = 1.0;
            auto b = a + (fa > 0.0 ? step : -step);
            auto fb = f (b);

            // The last point becomes the near end each time, so from 0 with f positive the trials
            // are 1, 3, 7, 15. This ends only if f does change sign.
            while ((fa > 0.0) == (fb > 0.0) && fb != 0.0)
            {
                step *= 2.0;
                a = b;
                fa = fb;
                b = a + (fa > 0.0 ? step : -step);
                fb = f (b);
            }

            if (a > b)
            {
                std::swap (a, b);
                std::swap (fa, fb);
            }

            return rootInBracket (f, a, fa, b, fb);
        }
    }

    ConvergedSolution solveConverged (k36e::AmpModel& amp, double u)
    {
        const auto flux = amp.flux;

        // The cathode lies above ground and below the drop its resistor carries
        // with the cathode grounded.
        const auto cathodeFor = [&] (double x, double y)
        {
            const auto r2 = [&] (double z) { return amp.evaluate (u, flux, x, y, z).residual[2]; };
            const auto atGround = r2 (0.0);
            return atGround > 0.0 ? rootInBracket (r2, 0.0, atGround, atGround, r2 (atGround)) : 0.0;
        };

        const auto inverterFor = [&] (double x)
        {
            return rootFrom ([&] (double y) { return amp.evaluate (u, flux, x, y, 0.0).residual[1]; }, amp.inverterOut);
        };

        const auto balance = [&] (double x)
        {
            const auto y = inverterFor (x);
            return amp.evaluate (u, flux, x, y, cathodeFor (x, y)).residual[0];
        };

        const auto x = rootFrom (balance, amp.primaryVoltage);
        // The search for x returns x alone, so y and z are solved once more at the final value.
        const auto y = inverterFor (x);
        return { x, y, cathodeFor (x, y) };
    }

    double processConverged (k36e::AmpModel& amp, double u)
    {
        const auto s = solveConverged (amp, u);
        // Evaluated before updateState so that it uses the same flux as the solve.
        amp.solution = amp.evaluate (u, amp.flux, s.x, s.y, s.z);
        amp.updateState();
        amp.lastInput = u;
        return s.x / 25.0;
    }
}
