// Per channel at 48 kHz: the loudspeaker load stage, the valve amplifier driving
// it, and the loudness matcher's per-block work. The "realTime" counter is the
// real-time factor (seconds of audio per second of CPU).

#include <benchmark/benchmark.h>

#include "engine/AmpModel.h"
#include "engine/LoudnessMatcher.h"
#include "engine/SpeakerLoad.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using k36e::AmpModel;
using k36e::SpeakerLoad;

namespace
{
    constexpr double rate = 48000.0;
    // One second at 48 kHz. Every tone and the 2 Hz tremolo complete whole cycles in it, so the
    // buffer repeats without a jump.
    constexpr int bufferLength = 48000;

    // A chord with a slow tremolo, about -20 dBFS RMS (-12 dBFS peak) at level 1.
    std::vector<double> musicLikeSignal (double level)
    {
        constexpr double twoPi = 6.283185307179586;
        struct Tone { double amplitude, hz, phase; };
        const Tone chord[] { { 0.1, 110.0, 0.0 }, { 0.07, 440.0, 1.0 }, { 0.05, 1320.0, 2.0 }, { 0.03, 3520.0, 0.5 } };

        std::vector<double> signal (bufferLength);

        for (int n = 0; n < bufferLength; ++n)
        {
            auto sum = 0.0;

            for (const auto& t : chord)
                sum += t.amplitude * std::sin (twoPi * t.hz * n / rate + t.phase);

            // The tremolo factor runs from 0.5 to 1 and the four amplitudes add up to 0.25, which
            // bounds the peak at 0.25 × level.
            signal[static_cast<size_t> (n)] = level * (0.75 + 0.25 * std::sin (twoPi * 2.0 * n / rate)) * sum;
        }

        return signal;
    }

    SpeakerLoad preparedLoad (int step)
    {
        SpeakerLoad load;
        load.prepare (rate);
        load.requestLoadStep (step);
        load.reset();
        return load;
    }

    // The library multiplies the value by the iteration count before dividing by the time, so
    // callers pass the samples of a single iteration. 48000 samples that take 20 ms of CPU time
    // read as 50.
    void setRealTimeCounter (benchmark::State& state, double samplesPerIteration)
    {
        state.counters["realTime"] = benchmark::Counter (samplesPerIteration / rate, benchmark::Counter::kIsIterationInvariantRate);
    }
}

static void BM_LoadStagePerSample (benchmark::State& state)
{
    const auto signal = musicLikeSignal (1.0);
    // The same load step as in BM_AmpWithLoad, whose moderate case also has the same signal, so
    // the gap between the two is roughly the amplifier's share.
    auto load = preparedLoad (3);

    for (auto _ : state)
    {
        auto sum = 0.0;

        for (auto x : signal)
            sum += load.processSample (x);

        benchmark::DoNotOptimize (sum);
    }

    setRealTimeCounter (state, bufferLength);
}
BENCHMARK (BM_LoadStagePerSample)->Unit (benchmark::kMillisecond);

static void BM_AmpWithLoad (benchmark::State& state)
{
    // Ten times the amplitude is +20 dB, with a peak bound of 2.5 and so well past full scale.
    const auto level = state.range (0) == 0 ? 1.0 : 10.0;
    const auto signal = musicLikeSignal (level);
    constexpr int step = 3;

    auto load = preparedLoad (step);
    auto amp = std::make_unique<AmpModel>();
    amp->prepare (rate);
    // The feedback scale, the load and the output scale below all use the same step; change one
    // alone and the amplifier no longer matches its load.
    amp->feedbackScale = AmpModel::feedbackScaleForLoadStep (step);

    long evaluations = 0, samples = 0;
    int worst = 0;

    for (auto _ : state)
    {
        auto sum = 0.0;

        for (auto x : signal)
        {
            // Amplifier and load are coupled within each sample: the load's open voltage and
            // resistance go into the amplifier before it solves, and the resulting voltage drives
            // the load through that same view. The view has to be taken afresh for every sample,
            // as driving the load moves it on.
            const auto view = load.theveninView();
            amp->theveninVoltage = view.openVoltage;
            amp->theveninResistance = view.resistance;
            const auto v = amp->processSample (x * AmpModel::driveGain);
            load.driveVoltage (view, v);
            sum += -v * AmpModel::outputGain * AmpModel::outputScaleForLoadStep (step);

            // Read after every sample, for the mean and the worst case over the whole run.
            evaluations += amp->evaluationCount;
            worst = std::max (worst, static_cast<int> (amp->evaluationCount));
        }

        samples += bufferLength;
        benchmark::DoNotOptimize (sum);
    }

    setRealTimeCounter (state, bufferLength);
    state.counters["meanEvals"] = static_cast<double> (evaluations) / static_cast<double> (std::max (samples, 1L));
    state.counters["maxEvals"] = worst;
    state.SetLabel (state.range (0) == 0 ? "moderate" : "+20 dB");
}
BENCHMARK (BM_AmpWithLoad)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

static void BM_MatcherPerBlock (benchmark::State& state)
{
    constexpr int blockSize = 512;
    const auto source = musicLikeSignal (1.0);
    // The right channel is the left one reversed: equal level, different samples. It relies on
    // left being declared first.
    std::vector<float> left (source.begin(), source.end()), right (left.rbegin(), left.rend());

    auto matcher = std::make_unique<k36e::LoudnessMatcher>();
    matcher->prepare (rate, 2);
    matcher->enabled = true;
    // The curve is filled in the idle copy first and published afterwards, so publishing must stay
    // the last step.
    std::fill (matcher->idleCurve(), matcher->idleCurve() + k36e::LoudnessMatcher::bandCount, 2.0);
    matcher->publishCurve();

    size_t position = 0;

    for (auto _ : state)
    {
        // 93 whole blocks fit into the buffer. At position 47616 the next would end at 48128, past
        // the 48000 samples, so reading starts over and the last 384 samples stay unused.
        if (position + blockSize > left.size())
            position = 0;

        const float* channels[] { left.data() + position, right.data() + position };
        matcher->pushBlock (channels, 2, blockSize);
        matcher->updateGain();
        position += blockSize;
        benchmark::DoNotOptimize (matcher->targetGain);
    }

    setRealTimeCounter (state, blockSize);
}
BENCHMARK (BM_MatcherPerBlock);
