/*
 * Times the circuit engine without the plug-in around it: steady rendering of one channel and of a
 * pair, rendering while the tone controls ramp, and two single queries. The render benchmarks take
 * an engine from one helper, which sets era, rate and parameters in that order, and run one
 * 512-sample block through it again and again. Engine state carries over from pass to pass, and
 * each pass hands its summed output to the library so the rendering can't be optimised away.
 */
#include <benchmark/benchmark.h>

#include "engine/K36Engine.h"

#include <cmath>

namespace
{
    constexpr double benchRate = 48000.0;
    constexpr int blockLength = 512;

    // Bass stays within ±0.7 and treble within ±0.6 for any position, so a caller may let it grow
    // without limit. At 0.3, bass is about 0.207 and treble about 0.587.
    k36::CircuitParameters settingsAt (double position)
    {
        k36::CircuitParameters p;
        p.bass = 0.7 * std::sin (position);
        p.treble = 0.6 * std::cos (0.7 * position);
        p.shelfOhms = 22000.0;
        p.sourceOhms = 600.0;
        p.gm = 0.003355;
        p.rp = 1e12;
        return p;
    }

    k36e::K36Engine preparedEngine (k36e::K36Engine::Era era)
    {
        k36e::K36Engine engine;
        engine.setEra (era);
        engine.prepare (benchRate);
        engine.setParameters (settingsAt (0.3));
        return engine;
    }

    void fillSignal (double (&block)[blockLength])
    {
        for (int i = 0; i < blockLength; ++i)
            block[i] = 0.25 * std::sin (0.05 * i) + 0.1 * std::sin (0.31 * i);
    }

    // Seconds of audio rendered per second of CPU, for one channel.
    void reportRealTime (benchmark::State& state)
    {
        // One iteration is 512 / 48000 s, about 10.67 ms of audio. 1000 iterations in 0.1 s of CPU
        // time give a factor of about 107.
        state.counters["realtime_x"] = benchmark::Counter (static_cast<double> (state.iterations()) * blockLength / benchRate,
                                                           benchmark::Counter::kIsRate);
    }

    void steadyRender (benchmark::State& state)
    {
        auto engine = preparedEngine (static_cast<k36e::K36Engine::Era> (state.range (0)));
        double block[blockLength];
        fillSignal (block);

        for (auto _ : state)
        {
            double sum = 0.0;

            for (const auto x : block)
                sum += engine.processSample (x);

            benchmark::DoNotOptimize (sum);
        }

        reportRealTime (state);
    }

    // Two channels' engines through one pass; the real-time factor is per channel.
    void steadyRenderPair (benchmark::State& state)
    {
        auto left = preparedEngine (static_cast<k36e::K36Engine::Era> (state.range (0)));
        // The copy starts the right channel with the left one's settings and state; from here each
        // engine keeps its own.
        auto right = left;
        double block[blockLength];
        fillSignal (block);

        for (auto _ : state)
        {
            double sum = 0.0;

            for (int i = 0; i < blockLength; ++i)
            {
                double a, b;
                // The right channel reads the block backwards, so the engines get different input:
                // at i = 0, samples 0 and 511.
                k36e::K36Engine::processSamplePair (left, block[i], right, block[blockLength - 1 - i], a, b);
                sum += a + b;
            }

            benchmark::DoNotOptimize (sum);
        }

        state.counters["realtime_x"] = benchmark::Counter (2.0 * static_cast<double> (state.iterations()) * blockLength / benchRate,
                                                           benchmark::Counter::kIsRate);
    }

    // A new ramp every block: a rebuild with a full inversion runs every sample.
    void continuousRamp (benchmark::State& state)
    {
        auto engine = preparedEngine (static_cast<k36e::K36Engine::Era> (state.range (0)));
        double block[blockLength];
        fillSignal (block);
        double position = 0.0;

        for (auto _ : state)
        {
            position += 0.01;
            // The position moves on by 0.01 first, so each block gets a target other than the one
            // before.
            engine.setParametersSmoothed (settingsAt (position), 1.0);
            double sum = 0.0;

            for (const auto x : block)
                sum += engine.processSample (x);

            benchmark::DoNotOptimize (sum);
        }

        reportRealTime (state);
    }

    void acResponseCall (benchmark::State& state)
    {
        k36e::K36Engine engine;
        engine.setEra (k36e::K36Engine::Era::y1957);
        engine.setParameters (settingsAt (0.3));
        double hz = 20.0;

        for (auto _ : state)
        {
            benchmark::DoNotOptimize (engine.acResponse (hz));
            // The test looks at the frequency just used, so the sweep ends with one call near 20.4
            // kHz before it returns to 20 Hz: 143 calls a round.
            hz = hz > 20000.0 ? 20.0 : hz * 1.05;
        }
    }

    void trebleHingeCall (benchmark::State& state)
    {
        k36e::K36Engine engine;
        engine.setEra (k36e::K36Engine::Era::y1952);
        auto p = settingsAt (0.3);
        p.treble = 0.8;

        for (auto _ : state)
            benchmark::DoNotOptimize (k36e::trebleHingeHz (engine, p));
    }
}

// Argument: the era (0 = 1952 pentode, 1 = 1957 ALT pentode, 2 = 1957 triode).
BENCHMARK (steadyRender)->Arg (0)->Arg (1)->Arg (2);
BENCHMARK (steadyRenderPair)->Arg (0)->Arg (1)->Arg (2);
BENCHMARK (continuousRamp)->Arg (0)->Arg (1)->Arg (2);
BENCHMARK (acResponseCall);
BENCHMARK (trebleHingeCall);
