// The per-sample solve of the power amplifier: predictor, damped Newton with
// a line search, and the scalar fallback on the primary voltage.

#include "engine/AmpModel.h"
#include "engine/PowerAmpValves.h"

#include <algorithm>
#include <cmath>

namespace k36e
{
    namespace
    {
        constexpr double firstGridBias = 0.8233280644938643;
        constexpr double feedbackDivider = 0.0125;
        constexpr double platePullUpKilohms = 47.0;
        constexpr double gridLeakMilliampsPerVolt = 1000.0 / 150000.0;
        constexpr double cathodeKilohms = 0.147;
        constexpr double restPlateVolts = 300.0;
        constexpr double minimumPlateVolts = 0.1;
        constexpr double inversePrimaryTurnsArea = 1.0 / 2.5541059213204638;
        constexpr double turnsRatio = 25.0;
        constexpr double inverseTurnsRatio = 1.0 / turnsRatio;
        constexpr double fixedPrimaryLoadMilliampsPerVolt = 1000.0 / 9375.0;
        constexpr double mismatchA = 1.03;
        constexpr double mismatchB = 0.97;

        constexpr double inverseInverterScale = 1e5;
        constexpr double inverseCathodeScale = 1e8;
        constexpr double maximumStepVolts = 400.0;

        // At full scale in the treble the primary swings by 650 V from one sample
        // to the next, and the drive sensitivity predicts that well; the plates
        // themselves cannot swing further than twice their 0 .. 600 V.
        constexpr double maximumPredictedStepVolts = 1200.0;
        constexpr int newtonBudget = 16;
        constexpr int lineSearchTrials = 5;
        constexpr int cathodeSteps = 24;
        constexpr int inverterSteps = 24;

        // The inner solves of the fallback go well past the outer scales (1e-5 V
        // and 1e-8 V), so that the primary balance they feed is smooth down to its
        // own tolerance and the bracket can close on it.
        constexpr double innerInverterTolerance = 1e-9;
        constexpr double innerCathodeTolerance = 1e-11;

        struct Inverse3
        {
            double m[3][3] {};
            double determinant = 0.0;
        };

        // Inverts by cofactors. For a determinant near zero or NaN the matrix stays zero, so
        // callers must check determinant before relying on it.
        Inverse3 invert (const double (&j)[3][3]) noexcept
        {
            Inverse3 result;
            const auto c00 = j[1][1] * j[2][2] - j[1][2] * j[2][1];
            const auto c01 = j[1][2] * j[2][0] - j[1][0] * j[2][2];
            const auto c02 = j[1][0] * j[2][1] - j[1][1] * j[2][0];
            result.determinant = j[0][0] * c00 + j[0][1] * c01 + j[0][2] * c02;

            if (! (std::abs (result.determinant) > 1e-30))
                return result;

            const auto inv = 1.0 / result.determinant;
            // The cofactors of row 0 go into column 0, because the inverse takes the transposed
            // cofactor matrix.
            result.m[0][0] = c00 * inv;
            result.m[1][0] = c01 * inv;
            result.m[2][0] = c02 * inv;
            result.m[0][1] = (j[0][2] * j[2][1] - j[0][1] * j[2][2]) * inv;
            result.m[1][1] = (j[0][0] * j[2][2] - j[0][2] * j[2][0]) * inv;
            result.m[2][1] = (j[0][1] * j[2][0] - j[0][0] * j[2][1]) * inv;
            result.m[0][2] = (j[0][1] * j[1][2] - j[0][2] * j[1][1]) * inv;
            result.m[1][2] = (j[0][2] * j[1][0] - j[0][0] * j[1][2]) * inv;
            result.m[2][2] = (j[0][0] * j[1][1] - j[0][1] * j[1][0]) * inv;
            return result;
        }

        // -J^-1 v
        void negatedSolve (const Inverse3& inverse, const double (&v)[3], double (&out)[3]) noexcept
        {
            // Serves two purposes: given the residual it yields the Newton step, given
            // residualByInput the sensitivity of the solution to the drive.
            for (int r = 0; r < 3; ++r)
                out[r] = -(inverse.m[r][0] * v[0] + inverse.m[r][1] * v[1] + inverse.m[r][2] * v[2]);
        }

        double stepLength (const double (&d)[3]) noexcept
        {
            // The primary swings over far more volts than y and z, so it counts a tenth: 10 V of x
            // weigh as much as 1 V of y.
            return std::sqrt (0.01 * d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        }

        double sign (double v) noexcept  { return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0); }

        // The Newton step in x and y with the cathode held where it is: the first
        // two rows of J d = -r with dz = 0.
        bool pinnedCathodeStep (const AmpModel::Evaluation& at, const double (&residual)[3], double (&d)[3]) noexcept
        {
            const auto& j = at.jacobian;
            const auto determinant = j[0][0] * j[1][1] - j[0][1] * j[1][0];

            if (! (std::abs (determinant) > 1e-30))
                return false;

            d[0] = (j[0][1] * residual[1] - j[1][1] * residual[0]) / determinant;
            d[1] = (j[1][0] * residual[0] - j[0][0] * residual[1]) / determinant;
            d[2] = 0.0;
            return true;
        }

        struct PowerPlates
        {
            double a, b, dA, dB;
        };

        // The primary voltage splits evenly between the plates: x = 100 gives 250 V and 350 V.
        // Beyond about 599.8 V either way one plate is held at 0.1 V.
        PowerPlates powerPlates (double x) noexcept
        {
            PowerPlates p { restPlateVolts - x * 0.5, restPlateVolts + x * 0.5, -0.5, 0.5 };

            // The derivative goes to zero with the clamp so that the Jacobian matches the
            // function; the negated test also catches NaN.
            if (! (p.a >= minimumPlateVolts)) { p.a = minimumPlateVolts; p.dA = 0.0; }
            if (! (p.b >= minimumPlateVolts)) { p.b = minimumPlateVolts; p.dB = 0.0; }

            return p;
        }
    }

    //==============================================================================
    double AmpModel::scaledNorm (const double (&r)[3]) const noexcept
    {
        // The largest residual in units of its own tolerance; below 1 all three equations are met.
        return std::max ({ std::abs (r[0]) * inverseResidualTolerance,
                           std::abs (r[1]) * inverseInverterScale,
                           std::abs (r[2]) * inverseCathodeScale });
    }

    void AmpModel::updateDerivativeEstimate (const double (&j)[3][3]) noexcept
    {
        if (! (std::abs (j[1][1]) > 1e-12 && std::abs (j[2][2]) > 1e-12))
            return;

        // Eliminates y through row 1 and then z through row 2. This relies on j[1][2] being zero,
        // as evaluate sets it.
        const auto d = j[0][0] - j[0][1] * j[1][0] / j[1][1]
                     - j[0][2] * (j[2][0] - j[2][1] * j[1][0] / j[1][1]) / j[2][2];

        // The primary balance should fall as x rises. A flat or rising slope would send the
        // fallback's first step the wrong way or too far, so the old estimate stays.
        if (d < -1e-6)
            derivativeEstimate = d;
    }

    AmpModel::Point AmpModel::predict (double u) const noexcept
    {
        PastSolution from { lastInput, primaryVoltage, inverterOut, outputCathode,
                            { sensitivity[0], sensitivity[1], sensitivity[2] }, sensitivityValid };

        // In the treble a few samples make a cycle, and a solution from one cycle
        // back often had a drive much nearer this one than the last sample had.
        auto nearest = 0.25 * std::abs (u - lastInput);

        for (const auto& past : pastSolutions)
        {
            if (past.valid && std::abs (u - past.u) < nearest)
            {
                from = past;
                nearest = std::abs (u - past.u);
            }
        }

        const auto du = u - from.u;
        Point p { from.x, from.y, from.z };

        if (from.valid)
        {
            p.x += du * from.sensitivity[0];
            p.y += du * from.sensitivity[1];
            p.z += du * from.sensitivity[2];
        }
        else if (const auto feedback = feedbackScale * feedbackDivider; feedback > 0.0)
        {
            // Without a linearisation, assume the feedback holds the first grid still.
            p.x -= du / feedback;
        }

        // A linearisation that moves x further than the plates can swing is
        // broken; the feedback's rough guess goes no further than Newton's
        // longest step.
        const auto limit = from.valid ? maximumPredictedStepVolts : maximumStepVolts;

        if (! (std::abs (p.x - from.x) < limit))
            p.x = from.x;

        p.z = std::max (p.z, 0.0);
        return p;
    }

    AmpModel::Evaluation AmpModel::evaluate (double u, double previousFlux, double x, double y, double z) noexcept
    {
        ++evaluationCount;

        Evaluation e;
        e.x = x;
        e.y = y;
        e.z = z;
        e.flux = previousFlux + x * period * inversePrimaryTurnsArea;

        const auto feedback = feedbackScale * feedbackDivider;
        const auto driver = smallPentode (u - firstGridBias + feedback * x,
                                          SmallPentodeBias::refreshed (driverBias, driverScreen, driverPlate));
        e.driverPlate = driverSupply - platePullUpKilohms * (driver.plate + (driverPlate - driverCoupling) * gridLeakMilliampsPerVolt);
        e.driverOut = e.driverPlate - driverCoupling;

        const auto driverOutByGrid = -platePullUpKilohms * driver.dPlateDGrid;
        const auto driverOutByX = driverOutByGrid * feedback;

        const auto inverter = smallPentode ((e.driverOut + y) * 0.5 - inverterCathode,
                                            SmallPentodeBias::refreshed (inverterBias, inverterScreen, inverterPlate));
        e.inverterPlate = driverSupply - platePullUpKilohms * (inverter.plate + (inverterPlate - inverterCoupling) * gridLeakMilliampsPerVolt);
        e.inverterCathodeCurrent = inverter.cathode;
        const auto inverterOutByGrid = -platePullUpKilohms * inverter.dPlateDGrid;

        const auto plates = powerPlates (x);
        const auto valveA = powerPentode (e.driverOut - z, screenSupply, plates.a).scaled (mismatchA);
        const auto valveB = powerPentode (y - z, screenSupply, plates.b).scaled (mismatchB);
        e.plateCurrentA = valveA.plate;
        e.plateCurrentB = valveB.plate;
        e.screenCurrentA = valveA.screen();
        e.screenCurrentB = valveB.screen();

        const auto core = TransformerCore::magnetisingCurrent (*fieldTable, play, e.flux);

        double loadCurrent, loadSlope;

        if (theveninResistance > 0.0)
        {
            const auto milliampsPerSecondaryVolt = 1000.0 * inverseTurnsRatio / theveninResistance;
            loadCurrent = (x * inverseTurnsRatio - theveninVoltage) * milliampsPerSecondaryVolt;
            loadSlope = milliampsPerSecondaryVolt * inverseTurnsRatio;
        }
        else
        {
            loadCurrent = x * fixedPrimaryLoadMilliampsPerVolt;
            loadSlope = fixedPrimaryLoadMilliampsPerVolt;
        }

        e.residual[0] = (valveA.plate - valveB.plate) * 0.5 - core.current - loadCurrent;
        e.residual[1] = e.inverterPlate - inverterCoupling - y;
        e.residual[2] = cathodeKilohms * (valveA.cathode + valveB.cathode) - z;

        auto& j = e.jacobian;
        j[0][0] = 0.5 * (valveA.dPlateDGrid * driverOutByX + valveA.dPlateDPlate * plates.dA)
                - 0.5 * valveB.dPlateDPlate * plates.dB
                - core.slope * period * inversePrimaryTurnsArea
                - loadSlope;
        j[0][1] = -0.5 * valveB.dPlateDGrid;
        j[0][2] = 0.5 * (valveB.dPlateDGrid - valveA.dPlateDGrid);

        j[1][0] = inverterOutByGrid * 0.5 * driverOutByX;
        j[1][1] = inverterOutByGrid * 0.5 - 1.0;
        j[1][2] = 0.0;

        j[2][0] = cathodeKilohms * (valveA.dCathodeDGrid * driverOutByX + valveA.dCathodeDPlate * plates.dA
                                    + valveB.dCathodeDPlate * plates.dB);
        j[2][1] = cathodeKilohms * valveB.dCathodeDGrid;
        j[2][2] = -cathodeKilohms * (valveA.dCathodeDGrid + valveB.dCathodeDGrid) - 1.0;

        // The drive reaches the residuals only through the first stage's output.
        e.residualByInput[0] = 0.5 * valveA.dPlateDGrid * driverOutByGrid;
        e.residualByInput[1] = 0.5 * inverterOutByGrid * driverOutByGrid;
        e.residualByInput[2] = cathodeKilohms * valveA.dCathodeDGrid * driverOutByGrid;

        e.norm = scaledNorm (e.residual);
        return e;
    }

    bool AmpModel::solveNewton (double u, Point start) noexcept
    {
        auto current = evaluate (u, flux, start.x, start.y, start.z);

        // A predicted inverter output that leaves the inverter cut off where it
        // should conduct makes Newton jump to the cut-off output and back; the
        // inverter alone is solved first instead.
        if (current.jacobian[1][1] > -1.001 && current.residual[1] > 1.0)
            current = evaluate (u, flux, start.x, solveInverter (current.driverOut, start.y).y, start.z);

        auto best = current;
        auto inverse = invert (current.jacobian);

        const auto fail = [this, &best]
        {
            solution = best;
            primaryVoltage = best.x;
            outputCathode = best.z;
            inverterOut = best.y;
            sensitivityValid = false;
            updateDerivativeEstimate (best.jacobian);
            return false;
        };

        while (! (current.norm < 1.0))
        {
            if (evaluationCount >= newtonBudget || ! (std::abs (inverse.determinant) > 1e-30))
                return fail();

            double d[3];
            negatedSolve (inverse, current.residual, d);

            auto lambda = std::abs (d[0]) > maximumStepVolts ? std::min (1.0, maximumStepVolts / std::abs (d[0])) : 1.0;

            // The cathode never goes below ground. A step that would take it there
            // is shortened to land on it; once it sits there, Newton goes on in the
            // primary and the inverter alone, which turns the cathode back inward.
            auto pinned = false;

            if (d[2] < 0.0 && current.z + lambda * d[2] < 0.0)
            {
                lambda = std::min (lambda, -current.z / d[2]);

                if (! (lambda > 0.001))
                {
                    if (! pinnedCathodeStep (current, current.residual, d))
                        return fail();

                    pinned = true;
                    lambda = std::abs (d[0]) > maximumStepVolts ? std::min (1.0, maximumStepVolts / std::abs (d[0])) : 1.0;
                }
            }

            const auto fullLength = stepLength (d);

            for (int trial = 1;; ++trial)
            {
                auto candidate = evaluate (u, flux, current.x + lambda * d[0], current.y + lambda * d[1], current.z + lambda * d[2]);

                if (candidate.norm < best.norm)
                    best = candidate;

                double next[3];

                if (! pinned)
                    negatedSolve (inverse, candidate.residual, next);
                else if (! pinnedCathodeStep (current, candidate.residual, next))
                    return fail();

                lambda *= 0.5;

                // Where the simplified Newton correction misjudges a strongly bent
                // step, a trial that lowers the scaled residual by as much is taken too.
                if (candidate.norm < 1.0 || (1.0 - lambda) * fullLength >= stepLength (next)
                    || candidate.norm <= (1.0 - lambda) * current.norm)
                {
                    current = candidate;
                    break;
                }

                if (evaluationCount >= newtonBudget || trial == lineSearchTrials)
                    return fail();
            }

            inverse = invert (current.jacobian);
        }

        solution = current;
        primaryVoltage = current.x;
        inverterOut = current.y;
        updateDerivativeEstimate (current.jacobian);

        sensitivityValid = std::abs (inverse.determinant) > 1e-30;

        if (sensitivityValid)
            negatedSolve (inverse, current.residualByInput, sensitivity);

        return true;
    }

    //==============================================================================
    double AmpModel::scalarResidual (double u, double x) noexcept
    {
        ++evaluationCount;

        Evaluation e;
        e.x = x;
        e.flux = flux + x * period * inversePrimaryTurnsArea;

        const auto feedback = feedbackScale * feedbackDivider;
        const auto driver = smallPentode (u - firstGridBias + feedback * x,
                                          SmallPentodeBias::refreshed (driverBias, driverScreen, driverPlate));
        e.driverPlate = driverSupply - platePullUpKilohms * (driver.plate + (driverPlate - driverCoupling) * gridLeakMilliampsPerVolt);
        e.driverOut = e.driverPlate - driverCoupling;
        const auto driverOutByX = -platePullUpKilohms * driver.dPlateDGrid * feedback;

        // The inner solves start where the last trial's solution moves to along
        // its tangent; their brackets keep a poor start safe.
        auto y = inverterOut;
        auto z = std::max (outputCathode, 0.0);

        if (scalarTangent.valid)
        {
            const auto dx = x - scalarTangent.x;
            y += scalarTangent.inverterByPrimary * dx;
            z = std::max (z + scalarTangent.cathodeByPrimary * dx, 0.0);
        }

        const auto inverter = solveInverter (e.driverOut, y);
        y = inverter.y;
        inverterOut = y;
        e.y = y;
        e.inverterPlate = inverter.plate;
        e.inverterCathodeCurrent = inverter.cathodeCurrent;

        const auto plates = powerPlates (x);
        const auto valvesAt = [&] (double cathode)
        {
            return std::pair { powerPentode (e.driverOut - cathode, screenSupply, plates.a).scaled (mismatchA),
                               powerPentode (y - cathode, screenSupply, plates.b).scaled (mismatchB) };
        };

        // f(z) = g(z) - z, with g the resistor's drop, which falls as the cathode
        // rises: every point tried bounds the cathode between itself and g there.
        // The root lies above ground and below the drop the valves would carry
        // with the cathode grounded, so no limit of its own is needed.
        auto lo = 0.0, hi = std::numeric_limits<double>::infinity();
        auto valves = valvesAt (z);

        for (int step = 0; step < cathodeSteps; ++step)
        {
            const auto f = cathodeKilohms * (valves.first.cathode + valves.second.cathode) - z;

            if (std::abs (f) < innerCathodeTolerance)
                break;

            if (f > 0.0) { lo = std::max (lo, z); hi = std::min (hi, z + f); }
            else         { hi = std::min (hi, z); lo = std::max (lo, z + f); }

            const auto slope = -cathodeKilohms * (valves.first.dCathodeDGrid + valves.second.dCathodeDGrid) - 1.0;
            const auto previous = z;
            z = slope < -1e-12 ? z - f / slope : (lo + hi) * 0.5;

            if (! (z >= lo && z <= hi))
                z = (lo + hi) * 0.5;

            // The bracket has closed to rounding: every further step lands here.
            if (z == previous)
                break;

            valves = valvesAt (z);
        }

        outputCathode = z;
        e.z = z;
        const auto& valveA = valves.first;
        const auto& valveB = valves.second;
        e.plateCurrentA = valveA.plate;
        e.plateCurrentB = valveB.plate;
        e.screenCurrentA = valveA.screen();
        e.screenCurrentB = valveB.screen();

        const auto core = TransformerCore::magnetisingCurrent (*fieldTable, play, e.flux);
        const auto loadSlope = theveninResistance > 0.0 ? 1000.0 * inverseTurnsRatio * inverseTurnsRatio / theveninResistance
                                                        : fixedPrimaryLoadMilliampsPerVolt;
        const auto loadCurrent = theveninResistance > 0.0
                                   ? (x * inverseTurnsRatio - theveninVoltage) * 1000.0 * inverseTurnsRatio / theveninResistance
                                   : x * fixedPrimaryLoadMilliampsPerVolt;

        e.residual[0] = (e.plateCurrentA - e.plateCurrentB) * 0.5 - core.current - loadCurrent;

        // How the inner solution and the balance move with x, from the partial
        // derivatives at the solved point (the inverter does not see the cathode).
        const auto inverterByPrimary = -(inverter.slope + 1.0) * driverOutByX / inverter.slope;
        const auto cathodeByX = cathodeKilohms * (valveA.dCathodeDGrid * driverOutByX + valveA.dCathodeDPlate * plates.dA
                                                  + valveB.dCathodeDPlate * plates.dB);
        const auto cathodeByInverter = cathodeKilohms * valveB.dCathodeDGrid;
        const auto cathodeSlope = -cathodeKilohms * (valveA.dCathodeDGrid + valveB.dCathodeDGrid) - 1.0;
        const auto cathodeByPrimary = -(cathodeByX + cathodeByInverter * inverterByPrimary) / cathodeSlope;

        scalarTangent.x = x;
        scalarTangent.inverterByPrimary = inverterByPrimary;
        scalarTangent.cathodeByPrimary = cathodeByPrimary;
        scalarTangent.slope = 0.5 * (valveA.dPlateDGrid * driverOutByX + valveA.dPlateDPlate * plates.dA)
                            - 0.5 * valveB.dPlateDPlate * plates.dB
                            - core.slope * period * inversePrimaryTurnsArea
                            - loadSlope
                            - 0.5 * valveB.dPlateDGrid * inverterByPrimary
                            + 0.5 * (valveB.dPlateDGrid - valveA.dPlateDGrid) * cathodeByPrimary;
        scalarTangent.valid = std::isfinite (inverterByPrimary) && std::isfinite (cathodeByPrimary);

        solution = e;
        return e.residual[0];
    }

    AmpModel::InverterSolution AmpModel::solveInverter (double driverOut, double y) noexcept
    {
        const auto inverterAt = [&] (double output)
        {
            const auto grid = (driverOut + output) * 0.5 - inverterCathode;
            const auto valve = smallPentode (grid, SmallPentodeBias::refreshed (inverterBias, inverterScreen, inverterPlate));
            InverterSolution s;
            s.y = output;
            s.plate = driverSupply - platePullUpKilohms * (valve.plate + (inverterPlate - inverterCoupling) * gridLeakMilliampsPerVolt);
            s.residual = s.plate - inverterCoupling - output;
            s.slope = 0.5 * (-platePullUpKilohms * valve.dPlateDGrid) - 1.0;
            s.cathodeCurrent = valve.cathode;
            return s;
        };

        // q(y) = a2(y) - y, with the inverter's output a2 falling as its grid
        // rises: like the cathode in scalarResidual, each point tried bounds y
        // between itself and a2 there (the root itself when the inverter is cut
        // off), and Newton steps that leave those bounds bisect them. q bends
        // down, so from above the root a full Newton step never overshoots; a
        // fixed limit on the step only slowed the climb back from a far start
        // past the step count.
        auto inverter = inverterAt (y);
        auto yLo = -std::numeric_limits<double>::infinity(), yHi = std::numeric_limits<double>::infinity();

        for (int step = 0; step < inverterSteps && ! (std::abs (inverter.residual) < innerInverterTolerance); ++step)
        {
            const auto q = inverter.residual;

            if (q > 0.0) { yLo = std::max (yLo, y); yHi = std::min (yHi, y + q); }
            else         { yHi = std::min (yHi, y); yLo = std::max (yLo, y + q); }

            const auto previous = y;
            y -= q / inverter.slope;

            if (! (y >= yLo && y <= yHi))
                y = (yLo + yHi) * 0.5;

            if (y == previous)
                break;

            inverter = inverterAt (y);
        }

        return inverter;
    }

    void AmpModel::solveScalar (double u) noexcept
    {
        scalarTangent.valid = false;

        auto x = primaryVoltage;
        auto r = scalarResidual (u, x);
        auto best = solution;

        // The balance falls as x rises: each trial bounds the root on one side.
        // Newton steps on the slope of the eliminated balance, bisection where a
        // step leaves the bracket or does not halve the residual; a slope that
        // does not fall takes the last estimate, or a doubling search.
        auto lo = -std::numeric_limits<double>::infinity(), hi = std::numeric_limits<double>::infinity();
        auto searchStep = 1.0;
        auto bisectNext = false;

        while (! (std::abs (r) < residualTolerance) && evaluationCount < maxEvaluationsPerSample - 1)
        {
            if (r > 0.0)
                lo = std::max (lo, x);
            else
                hi = std::min (hi, x);

            if (! (hi - lo >= 1e-12))
                break;

            const auto slope = scalarTangent.valid && scalarTangent.slope < -1e-6 ? scalarTangent.slope : derivativeEstimate;
            auto next = x;

            if (slope < -1e-6)
            {
                next = x + std::clamp (-r / slope, -maximumStepVolts, maximumStepVolts);
            }
            else
            {
                next = x + sign (r) * searchStep;
                searchStep *= 2.0;
            }

            const auto bracketed = std::isfinite (lo) && std::isfinite (hi);

            if (bracketed && (bisectNext || ! (next > lo && next < hi)))
                next = (lo + hi) * 0.5;
            else if (! (next > lo && next < hi))
                next = r > 0.0 ? lo + searchStep : hi - searchStep;

            const auto bisected = bracketed && next == (lo + hi) * 0.5;
            const auto previousResidual = r;
            x = next;
            r = scalarResidual (u, x);

            if (std::abs (r) < std::abs (best.residual[0]))
                best = solution;

            bisectNext = ! bisected && ! (std::abs (r) <= 0.5 * std::abs (previousResidual));
        }

        solution = best;
        primaryVoltage = best.x;
        inverterOut = best.y;
        outputCathode = best.z;

        if (scalarTangent.valid && scalarTangent.slope < -1e-6)
            derivativeEstimate = scalarTangent.slope;
    }

    void AmpModel::lineariseSolution (double u) noexcept
    {
        const auto at = evaluate (u, flux, solution.x, solution.y, solution.z);
        const auto inverse = invert (at.jacobian);
        sensitivityValid = std::abs (inverse.determinant) > 1e-30;

        if (sensitivityValid)
            negatedSolve (inverse, at.residualByInput, sensitivity);
    }
}
