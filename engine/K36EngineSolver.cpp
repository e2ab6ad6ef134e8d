#include "engine/K36Engine.h"

#include "engine/NetworkProduct.h"
#include "engine/TriodeLaw.h"
#include "engine/ValveNewton.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace k36e
{
    namespace
    {
        constexpr int replayLength2x = 168, refillLength2x = 80;
        constexpr int replayLength4x = 208, refillLength4x = 96;

        // Within these voltage changes the triode's curvature cannot grow past the
        // margin an unconfirmed Newton step leaves.
        constexpr double triodeSmoothVolts = 0.05;
    }

    /** One internal sample's solve between its phases: the network's answer
        without valve current, and the valve's Newton solve.
    */
    struct K36Engine::SampleSolve
    {
        int half;
        double ieq[maxCapacitors];
        double row[sampleRows];
        double vgk0, vpk0, dVgk, dVpk;
        ValveNewton newton;
    };

    double K36Engine::processSample (double x) noexcept
    {
        if (rampRemaining > 0)
        {
            advanceRamp();

            if (prepared)
                rebuildMatrices();
        }

        if (oversampling != 1)
        {
            history[historyIndex] = x;
            historyIndex = (historyIndex + 1) % historySize;
        }

        return renderOversampled (x);
    }

    void K36Engine::processSamplePair (K36Engine& a, double xa, K36Engine& b, double xb, double& ya, double& yb) noexcept
    {
        jassert (&a != &b);

        if (a.oversampling != b.oversampling)
        {
            ya = a.processSample (xa);
            yb = b.processSample (xb);
            return;
        }

        K36Engine* const engines[2] { &a, &b };
        const double x[2] { xa, xb };
        bool rebuilds[2];

        for (std::size_t l = 0; l < 2; ++l)
        {
            auto& e = *engines[l];
            rebuilds[l] = e.rampRemaining > 0 && e.prepared;

            if (e.rampRemaining > 0)
                e.advanceRamp();

            if (e.oversampling != 1)
            {
                e.history[e.historyIndex] = x[l];
                e.historyIndex = (e.historyIndex + 1) % historySize;
            }
        }

        // Channels that ramp together usually ramp through the same settings: one
        // inversion then serves both.
        if (rebuilds[0] && rebuilds[1])
        {
            rebuildMatricesSharing (a, b);
        }
        else
        {
            for (std::size_t l = 0; l < 2; ++l)
                if (rebuilds[l])
                    engines[l]->rebuildMatrices();
        }

        double y[2];

        if (kernels::avx2Render)
            renderAvx2<2> (engines, x, y);
        else
            renderPortable<2> (engines, x, y);

        ya = y[0];
        yb = y[1];
    }

    double K36Engine::renderOversampled (double x) noexcept
    {
        K36Engine* const engines[1] { this };
        const double in[1] { x };
        double y[1];

        if (kernels::avx2Render)
            renderAvx2<1> (engines, in, y);
        else
            renderPortable<1> (engines, in, y);

        return y[0];
    }

    // The render, solves and filters included, is built twice: for the baseline
    // instruction set and for AVX2, which gives the same bits with contraction off.
    template <std::size_t Lanes>
    void K36Engine::renderPortable (K36Engine* const (&e)[Lanes], const double (&x)[Lanes], double (&y)[Lanes]) noexcept
    {
        renderBody<Lanes> (e, x, y);
    }

    template <std::size_t Lanes>
    __attribute__ ((target ("avx2")))
    void K36Engine::renderAvx2 (K36Engine* const (&e)[Lanes], const double (&x)[Lanes], double (&y)[Lanes]) noexcept
    {
        renderBody<Lanes> (e, x, y);
    }

    // Each lane is one engine at the same rate; every engine sees exactly the
    // operations it would alone, in its own order.
    template <std::size_t Lanes>
    [[gnu::always_inline]] inline void K36Engine::renderBody (K36Engine* const (&e)[Lanes], const double (&x)[Lanes],
                                                              double (&y)[Lanes]) noexcept
    {
        double v[Lanes];

        for (std::size_t l = 0; l < Lanes; ++l)
            v[l] = voltsPerUnit * x[l];

        const auto rate = e[0]->oversampling;

        if (rate == 1)
        {
            solveLanes<Lanes> (e, v, y);
        }
        else if (rate == 2)
        {
            double a[Lanes], b[Lanes], sa[Lanes], sb[Lanes];

            for (std::size_t l = 0; l < Lanes; ++l)
                e[l]->up1.process (v[l], a[l], b[l]);

            solveLanes<Lanes> (e, a, sa);
            solveLanes<Lanes> (e, b, sb);

            for (std::size_t l = 0; l < Lanes; ++l)
                y[l] = e[l]->down1.process (sa[l], sb[l]);
        }
        else
        {
            double a[Lanes], b[Lanes], a1[Lanes], a2[Lanes], b1[Lanes], b2[Lanes];
            double s0[Lanes], s1[Lanes], s2[Lanes], s3[Lanes];

            for (std::size_t l = 0; l < Lanes; ++l)
            {
                e[l]->up1.process (v[l], a[l], b[l]);
                e[l]->up2.process (a[l], a1[l], a2[l]);
            }

            solveLanes<Lanes> (e, a1, s0);
            solveLanes<Lanes> (e, a2, s1);

            for (std::size_t l = 0; l < Lanes; ++l)
                e[l]->up2.process (b[l], b1[l], b2[l]);

            solveLanes<Lanes> (e, b1, s2);
            solveLanes<Lanes> (e, b2, s3);

            // The second stage decimates last sample's held pair with this sample's
            // first pair: half a base sample later, so the 4x latency is whole.
            for (std::size_t l = 0; l < Lanes; ++l)
            {
                auto& engine = *e[l];
                const auto d0 = engine.down2.process (engine.heldPair[0], engine.heldPair[1]);
                const auto d1 = engine.down2.process (s0[l], s1[l]);
                engine.heldPair[0] = s2[l];
                engine.heldPair[1] = s3[l];
                y[l] = engine.down1.process (d0, d1);
            }
        }

        for (std::size_t l = 0; l < Lanes; ++l)
            y[l] = y[l] / voltsPerUnit * outputScaleFor (e[l]->era);
    }

    // One internal sample of every lane. The Newton solves run in step, each
    // stopping on its own, so that the latency of one lane's valve law is filled
    // with the other's; lanes with different valves take their turns instead.
    template <std::size_t Lanes>
    [[gnu::always_inline]] inline void K36Engine::solveLanes (K36Engine* const (&e)[Lanes], const double (&v)[Lanes],
                                                              double (&y)[Lanes]) noexcept
    {
        const auto triode = e[0]->era == Era::y1957;

        for (std::size_t l = 1; l < Lanes; ++l)
        {
            if ((e[l]->era == Era::y1957) != triode)
            {
                for (std::size_t k = 0; k < Lanes; ++k)
                {
                    K36Engine* const one[1] { e[k] };
                    const double in[1] { v[k] };
                    double out[1];
                    solveLanes<1> (one, in, out);
                    y[k] = out[0];
                }

                return;
            }
        }

        SampleSolve s[Lanes];

        for (std::size_t l = 0; l < Lanes; ++l)
            e[l]->beginSolve (v[l], s[l]);

        if (triode)
            solveValves<Lanes, true> (e, s);
        else
            solveValves<Lanes, false> (e, s);

        for (std::size_t l = 0; l < Lanes; ++l)
            y[l] = e[l]->finishSolve (s[l]);
    }

    template <std::size_t Lanes, bool Triode>
    [[gnu::always_inline]] inline void K36Engine::solveValves (K36Engine* const (&e)[Lanes], SampleSolve (&s)[Lanes]) noexcept
    {
        bool running;

        do
        {
            running = false;

            for (std::size_t l = 0; l < Lanes; ++l)
            {
                if (! s[l].newton.done)
                {
                    e[l]->template newtonStep<Triode> (s[l]);
                    running = running || ! s[l].newton.done;
                }
            }
        }
        while (running);
    }

    [[gnu::always_inline]] inline void K36Engine::beginSolve (double v, SampleSolve& s) noexcept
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
        s.half = activeMatrix;

        for (int c = 0; c < maxCapacitors; ++c)
            s.ieq[c] = capConductance[c] * capVoltage[c] + capCurrent[c];

        // Unused capacitor slots hold zero columns and zero state, so the product runs
        // over all of them at a fixed length.
        kernels::networkProduct (sourceRows[s.half], capRows[s.half], s.ieq, v, s.row);

        // The valve: a current i between plate and cathode that must agree with the
        // voltages it causes.
        s.vgk0 = s.row[vgkRow];
        s.vpk0 = s.row[vpkRow];
        s.dVgk = vgkPerAmp[s.half];
        s.dVpk = vpkPerAmp[s.half];

        // Start from the last solution moved by one linearised step: the law's
        // current and slopes where it was last evaluated, taken to this sample's
        // network voltages. Costs no law evaluation.
        s.newton.start (valveCurrent);

        if (lawPointValid)
        {
            // The reciprocal needs nothing from this sample's network, so it is ready early.
            const auto inverseGain = 1.0 / (1.0 - (lawSlopeVgk * s.dVgk + lawSlopeVpk * s.dVpk));
            const auto predicted = (lawCurrent + lawSlopeVgk * (s.vgk0 - lawVgk) + lawSlopeVpk * (s.vpk0 - lawVpk)) * inverseGain;

            if (predicted > ValveNewton::lowestCurrent && predicted < ValveNewton::highestCurrent)
                s.newton.i = predicted;
        }
    }

    template <bool Triode>
    [[gnu::always_inline]] inline void K36Engine::newtonStep (SampleSolve& s) noexcept
    {
        const auto vgk0 = s.vgk0, vpk0 = s.vpk0, dVgk = s.dVgk, dVpk = s.dVpk;

        if constexpr (Triode)
        {
            s.newton.step (dVgk, dVpk, [&] (double current) noexcept
            {
                ValveLawPoint p;
                p.vgk = vgk0 + current * dVgk;
                p.vpk = vpk0 + current * dVpk;
                const auto t = triode::law<true> (restVgk + p.vgk, restVpk + p.vpk, dVgk, dVpk, p.curvature);
                p.dIdVgk = t.dIdVgk;
                p.dIdVpk = t.dIdVpk;
                p.slope = t.dIdVgk * dVgk + t.dIdVpk * dVpk;
                p.current = t.plateCurrent - restCurrent;
                p.curvatureDivisor = 1.0;
                p.vgkReach = triodeSmoothVolts;
                p.vpkReach = std::min (triodeSmoothVolts, 0.5 * (restVpk + p.vpk));
                return p;
            });
        }
        else
        {
            s.newton.step (dVgk, dVpk, [&] (double current) noexcept
            {
                ValveLawPoint p;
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
            });
        }
    }

    [[gnu::always_inline]] inline double K36Engine::finishSolve (const SampleSolve& s) noexcept
    {
        const auto& last = s.newton.last;
        const auto i = s.newton.i;

        lawVgk = last.vgk;
        lawVpk = last.vpk;
        lawCurrent = last.current;
        lawSlopeVgk = last.dIdVgk;
        lawSlopeVpk = last.dIdVpk;
        lawPointValid = true;

        valveCurrent = i;

        // Capacitor companions take this sample's voltages.
        const auto& valveRow = valveRows[s.half];

        for (int k = 0; k < maxCapacitors; ++k)
        {
            const auto u = s.row[k] + i * valveRow[k];
            capCurrent[k] = capConductance[k] * u - s.ieq[k];
            capVoltage[k] = u;
        }

        const auto y = s.row[outputRow] + i * valveRow[outputRow];

        if (! std::isfinite (y))
        {
            std::fill (std::begin (capVoltage), std::end (capVoltage), 0.0);
            std::fill (std::begin (capCurrent), std::end (capCurrent), 0.0);
            valveCurrent = 0.0;
            lawPointValid = false;
            return 0.0;
        }

        const auto plate = s.row[plateRow] + i * valveRow[plateRow];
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
