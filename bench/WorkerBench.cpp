#include <benchmark/benchmark.h>

#include "core/ParamIDs.h"
#include "processor/PluginProcessor.h"
#include "bench/ProcessorBenchSupport.h"


// processBlock with the amplifier on at Load 2.5, stereo, 512 samples at
// 48 kHz: once with channel 0 on the wet worker (real time) and once with
// both channels on the calling thread (offline rendering never splits).
// Wall time per block is what the host's audio thread spends.
namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    void runAmpBlocks (benchmark::State& state, bool split)
    {
        PluginProcessor processor;
        k36bench::setPlain (processor, ParamIDs::amp, 1.0f);
        k36bench::setPlain (processor, ParamIDs::load, 3.0f);
        processor.setNonRealtime (! split);
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);

        const auto source = k36bench::makeSourceBlock (blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);

        juce::MidiBuffer midi;

        // Past the first block's snap and the amplifier's wake-up.
        for (int b = 0; b < 20; ++b)
        {
            buffer.makeCopyOf (source, true);
            processor.processBlock (buffer, midi);
        }

        const int overrunsBefore = processor.overrunCount.load();

        for (auto _ : state)
        {
            buffer.makeCopyOf (source, true);
            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        // A late worker would make the split look cheaper than it is.
        state.counters["overruns"] = processor.overrunCount.load() - overrunsBefore;
        state.counters["blocks/s"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
    }
}

static void WorkerAmpLoad25Split (benchmark::State& state)    { runAmpBlocks (state, true); }
static void WorkerAmpLoad25OneThread (benchmark::State& state) { runAmpBlocks (state, false); }

BENCHMARK (WorkerAmpLoad25Split)->UseRealTime()->Unit (benchmark::kMicrosecond);
BENCHMARK (WorkerAmpLoad25OneThread)->UseRealTime()->Unit (benchmark::kMicrosecond);
