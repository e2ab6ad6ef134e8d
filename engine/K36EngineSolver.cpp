#include "engine/K36Engine.h"

#include "engine/NetworkProduct.h"
#include "engine/TriodeLaw.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace k36e
{
    namespace
    {
        // The valve current deviation is kept inside this bracket (A).
        constexpr double lowestValveCurrent = -0.02;
        constexpr double highestValveCurrent = 0.06;
        constexpr int newtonIterations = 12;
        constexpr double newtonTolerance = 1e-12;

        // A step is taken without a confirming law evaluation when the residual it
        // leaves, estimated from the law's curvature, is this far below the tolerance:
        // that evaluation would only have stopped the loop on the same current. The
        // estimate's own error is a few percent within each law's reach.
        constexpr double unconfirmedResidual = 0.25 * newtonTolerance;

        /** One evaluation of the valve law at a trial current: the current it gives,
            its slope against the trial current, a bound on the curvature (as
            curvature / curvatureDivisor, to keep a division off the solve) for steps
            that move vgk by less than vgkReach and vpk by less than vpkReach volts,
            and the law's voltages (signal parts).
        */
        struct LawPoint
        {
            double current, slope, curvature, curvatureDivisor, vgkReach, vpkReach;
            double vgk, vpk, dIdVgk, dIdVpk;
        };

        /** Newton's method for the valve current i = law (i).current, kept inside a
            bracket that shrinks towards the root. Stops after a fixed number of steps
            and keeps the last estimate. The last evaluated point is left in last.
        */
        template <typename Law>
        [[gnu::always_inline]] inline double solveValveCurrent (double start, double dVgk, double dVpk,
                                                                Law&& law, LawPoint& last) noexcept
        {
            auto i = start;
            auto lo = lowestValveCurrent;
            auto hi = highestValveCurrent;

            for (int iteration = 0; iteration < newtonIterations; ++iteration)
            {
                last = law (i);
                const auto r = last.current - i;

                if (std::abs (r) < newtonTolerance)
                    break;

                (r > 0.0 ? lo : hi) = i;
                const auto step = r * (1.0 / (last.slope - 1.0));   // the reciprocal is ready as soon as the slope is
                i -= step;

                if (! (i > lo && i < hi))
                {
                    i = (lo + hi) / 2.0;
                    continue;
                }

                if (std::abs (step * dVgk) < last.vgkReach && std::abs (step * dVpk) < last.vpkReach
                    && 0.5 * std::abs (last.curvature) * step * step < unconfirmedResidual * last.curvatureDivisor)
                    break;
            }

            return i;
        }

        constexpr int replayLength2x = 168, refillLength2x = 80;
        constexpr int replayLength4x = 208, refillLength4x = 96;
    }

    double K36Engine::processSample (double x) noexcept
    {
        if (rampRemaining > 0)
            stepRamp();

        if (oversampling != 1)
        {
            history[historyIndex] = x;
            historyIndex = (historyIndex + 1) % historySize;
        }

        return renderOversampled (x);
    }

    // The render, solves and filters included, is built twice: for the baseline
    // instruction set and for AVX2, which gives the same bits with contraction off.
    double K36Engine::renderOversampled (double x) noexcept
    {
        return kernels::avx2Render ? renderOversampledAvx2 (x) : renderOversampledPortable (x);
    }

    double K36Engine::renderOversampledPortable (double x) noexcept
    {
        return renderBody (x);
    }

    __attribute__ ((target ("avx2")))
    double K36Engine::renderOversampledAvx2 (double x) noexcept
    {
        return renderBody (x);
    }

    [[gnu::always_inline]] inline double K36Engine::renderBody (double x) noexcept
    {
        const auto v = voltsPerUnit * x;
        double y;

        if (oversampling == 1)
        {
            y = solveSample (v);
        }
        else if (oversampling == 2)
        {
            double a, b;
            up1.process (v, a, b);
            const auto sa = solveSample (a);
            y = down1.process (sa, solveSample (b));
        }
        else
        {
            double a, b, a1, a2, b1, b2;
            up1.process (v, a, b);

            up2.process (a, a1, a2);
            const auto s0 = solveSample (a1);
            const auto s1 = solveSample (a2);
            up2.process (b, b1, b2);
            const auto s2 = solveSample (b1);
            const auto s3 = solveSample (b2);

            // The second stage decimates last sample's held pair with this sample's
            // first pair: half a base sample later, so the 4x latency is whole.
            const auto d0 = down2.process (heldPair[0], heldPair[1]);
            const auto d1 = down2.process (s0, s1);
            heldPair[0] = s2;
            heldPair[1] = s3;
            y = down1.process (d0, d1);
        }

        return y / voltsPerUnit * outputScaleFor (era);
    }

    [[gnu::always_inline]] inline double K36Engine::solveSample (double v) noexcept
    {
        if (! std::isfinite (v))
            v = 0.0;

        ++sampleCounter;

        if (driftOn)
            updateDrift();

        // The network's answer without valve current: the inverse applied to a
        // right-hand side of the input source and each capacitor's history current.
        // Summed in locals: the members could alias, which would keep every partial
        // sum in memory.
        const auto half = activeMatrix;
        double ieq[maxCapacitors];
        double row[sampleRows];

        for (int c = 0; c < maxCapacitors; ++c)
            ieq[c] = capConductance[c] * capVoltage[c] + capCurrent[c];

        // Unused capacitor slots hold zero columns and zero state, so the product runs
        // over all of them at a fixed length.
        kernels::networkProduct (sourceRows[half], capRows[half], ieq, v, row);

        // The valve: a current i between plate and cathode that must agree with the
        // voltages it causes. Newton's method, kept inside a shrinking bracket.
        const auto vgk0 = row[vgkRow];
        const auto vpk0 = row[vpkRow];
        const auto dVgk = vgkPerAmp[half];
        const auto dVpk = vpkPerAmp[half];

        // Start from the last solution moved by one linearised step: the law's
        // current and slopes where it was last evaluated, taken to this sample's
        // network voltages. Costs no law evaluation.
        auto start = valveCurrent;

        if (lawPointValid)
        {
            // The reciprocal needs nothing from this sample's network, so it is ready early.
            const auto inverseGain = 1.0 / (1.0 - (lawSlopeVgk * dVgk + lawSlopeVpk * dVpk));
            const auto predicted = (lawCurrent + lawSlopeVgk * (vgk0 - lawVgk) + lawSlopeVpk * (vpk0 - lawVpk)) * inverseGain;

            if (predicted > lowestValveCurrent && predicted < highestValveCurrent)
                start = predicted;
        }

        LawPoint last {};
        double i;

        if (era == Era::y1957)
        {
            // Within these voltage changes the curvature cannot grow past the margin
            // the unconfirmed step leaves.
            constexpr double smoothVolts = 0.05;

            i = solveValveCurrent (start, dVgk, dVpk, [&] (double current) noexcept
            {
                LawPoint p;
                p.vgk = vgk0 + current * dVgk;
                p.vpk = vpk0 + current * dVpk;
                const auto t = triode::law<true> (restVgk + p.vgk, restVpk + p.vpk, dVgk, dVpk, p.curvature);
                p.dIdVgk = t.dIdVgk;
                p.dIdVpk = t.dIdVpk;
                p.slope = t.dIdVgk * dVgk + t.dIdVpk * dVpk;
                p.current = t.plateCurrent - restCurrent;
                p.curvatureDivisor = 1.0;
                p.vgkReach = smoothVolts;
                p.vpkReach = std::min (smoothVolts, 0.5 * (restVpk + p.vpk));
                return p;
            }, last);
        }
        else
        {
            i = solveValveCurrent (start, dVgk, dVpk, [&] (double current) noexcept
            {
                LawPoint p;
                p.vpkReach = std::numeric_limits<double>::infinity();
                p.vgk = vgk0 + current * dVgk;
                p.vpk = 0.0;
                p.dIdVpk = 0.0;
                p.current = pentode::plateCurrentDeviation (restBias, restCurrent, p.vgk, p.dIdVgk);
                p.slope = p.dIdVgk * dVgk;

                // Conducting, the curvature only grows as e falls: within half of e it
                // stays below 2^0.105 = 1.076 times its value here. Cut off, the law
                // is flat until e reaches 0.
                const auto e = restBias + p.vgk;

                if (e > 0.0)
                {
                    p.curvature = 1.08 * pentode::slopeCurvatureTimesE (p.dIdVgk) * dVgk * dVgk;
                    p.curvatureDivisor = e;
                    p.vgkReach = 0.5 * e;
                }
                else
                {
                    p.curvature = 0.0;
                    p.curvatureDivisor = 1.0;
                    p.vgkReach = -e;
                }

                return p;
            }, last);
        }

        lawVgk = last.vgk;
        lawVpk = last.vpk;
        lawCurrent = last.current;
        lawSlopeVgk = last.dIdVgk;
        lawSlopeVpk = last.dIdVpk;
        lawPointValid = true;

        valveCurrent = i;

        // Capacitor companions take this sample's voltages.
        const auto& valveRow = valveRows[half];

        for (int k = 0; k < maxCapacitors; ++k)
        {
            const auto u = row[k] + i * valveRow[k];
            capCurrent[k] = capConductance[k] * u - ieq[k];
            capVoltage[k] = u;
        }

        const auto y = row[outputRow] + i * valveRow[outputRow];

        if (! std::isfinite (y))
        {
            std::fill (std::begin (capVoltage), std::end (capVoltage), 0.0);
            std::fill (std::begin (capCurrent), std::end (capCurrent), 0.0);
            valveCurrent = 0.0;
            lawPointValid = false;
            return 0.0;
        }

        const auto plate = row[plateRow] + i * valveRow[plateRow];
        const auto h = static_cast<float> (std::abs (plate)) / static_cast<float> (plateSwing);

        if (h > headroomPeak)
            headroomPeak = std::min (h, 1.0f);

        return y;
    }

    void K36Engine::replayHistory() noexcept
    {
        if (! prepared || oversampling == 1)
            return;

        const auto at4x = oversampling == 4;
        const auto total = at4x ? replayLength4x : replayLength2x;
        const auto refill = at4x ? refillLength4x : refillLength2x;
        const auto keptPeak = headroomPeak;

        sampleCounter -= static_cast<std::int64_t> (oversampling) * total;

        for (int n = 0; n < total; ++n)
        {
            const auto x = history[(historyIndex - total + n + historySize) % historySize];

            if (n < refill)
            {
                double a, b;
                up1.process (voltsPerUnit * x, a, b);

                if (at4x)
                {
                    up2.push (a);
                    up2.push (b);
                }

                sampleCounter += oversampling;
            }
            else
            {
                renderOversampled (x);
            }
        }

        headroomPeak = keptPeak;
    }
}
