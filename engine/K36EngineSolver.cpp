#include "engine/K36Engine.h"

#include "engine/ValveModels.h"

#include <algorithm>
#include <cmath>

namespace k36e
{
    namespace
    {
        // The valve current deviation is kept inside this bracket (A).
        constexpr double lowestValveCurrent = -0.02;
        constexpr double highestValveCurrent = 0.06;
        constexpr int newtonIterations = 12;
        constexpr double newtonTolerance = 1e-12;

        /** Newton's method for the valve current i = deviation (i), kept inside a
            bracket that shrinks towards the root; deviation (i, slope) returns the
            law's current for i and its slope against i. Stops after a fixed number
            of steps and keeps the last estimate.
        */
        template <typename Deviation>
        double solveValveCurrent (double start, Deviation&& deviation) noexcept
        {
            auto i = start;
            auto lo = lowestValveCurrent;
            auto hi = highestValveCurrent;

            for (int iteration = 0; iteration < newtonIterations; ++iteration)
            {
                double slope;
                const auto r = deviation (i, slope) - i;

                if (std::abs (r) < newtonTolerance)
                    break;

                (r > 0.0 ? lo : hi) = i;
                i -= r * (1.0 / (slope - 1.0));   // the reciprocal is ready as soon as the slope is

                if (! (i > lo && i < hi))
                    i = (lo + hi) / 2.0;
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

    double K36Engine::renderOversampled (double x) noexcept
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

    double K36Engine::solveSample (double v) noexcept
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
        double voltage[systemSize];

        for (int c = 0; c < maxCapacitors; ++c)
            ieq[c] = capConductance[c] * capVoltage[c] + capCurrent[c];

        for (int k = 0; k < systemSize; ++k)
            voltage[k] = sourceColumn[half][k] * v;

        // Unused capacitor slots hold zero columns and zero state, so the loop runs
        // over all of them at a fixed length.
        for (int c = 0; c < maxCapacitors; ++c)
            for (int k = 0; k < systemSize; ++k)
                voltage[k] += capColumn[half][c][k] * ieq[c];

        // The valve: a current i between plate and cathode that must agree with the
        // voltages it causes. Newton's method, kept inside a shrinking bracket.
        constexpr int grid = rowOf (gridNode);
        constexpr int plate = rowOf (plateNode);
        constexpr int cathode = rowOf (cathodeNode);

        const auto vgk0 = voltage[grid] - voltage[cathode];
        const auto vpk0 = voltage[plate] - voltage[cathode];
        const auto dVgk = vgkPerAmp[half];
        const auto dVpk = vpkPerAmp[half];

        double i;

        if (era == Era::y1957)
        {
            i = solveValveCurrent (valveCurrent, [&] (double current, double& slope) noexcept
            {
                const auto t = triodeModel (restVgk + (vgk0 + current * dVgk), restVpk + (vpk0 + current * dVpk));
                slope = t.dIdVgk * dVgk + t.dIdVpk * dVpk;
                return t.plateCurrent - restCurrent;
            });
        }
        else
        {
            i = solveValveCurrent (valveCurrent, [&] (double current, double& slope) noexcept
            {
                double dIdVgk;
                const auto f = pentode::plateCurrentDeviation (restBias, restCurrent, vgk0 + current * dVgk, dIdVgk);
                slope = dIdVgk * dVgk;
                return f;
            });
        }

        valveCurrent = i;

        for (int k = 0; k < systemSize; ++k)
            nodeVoltage[k] = voltage[k] + i * valveColumn[half][k];

        // Capacitor companions take this sample's voltages.
        for (int k = 0; k < capacitorCount; ++k)
        {
            const auto a = rowOf (capacitors[k].nodeA);
            const auto b = rowOf (capacitors[k].nodeB);
            const auto u = (a >= 0 ? nodeVoltage[a] : 0.0) - (b >= 0 ? nodeVoltage[b] : 0.0);
            capCurrent[k] = capConductance[k] * u - ieq[k];
            capVoltage[k] = u;
        }

        const auto y = nodeVoltage[rowOf (outputNode)];

        if (! std::isfinite (y))
        {
            std::fill (std::begin (capVoltage), std::end (capVoltage), 0.0);
            std::fill (std::begin (capCurrent), std::end (capCurrent), 0.0);
            valveCurrent = 0.0;
            return 0.0;
        }

        const auto h = static_cast<float> (std::abs (nodeVoltage[plate])) / static_cast<float> (plateSwing);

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
