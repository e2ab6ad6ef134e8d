#include <benchmark/benchmark.h>

#include "processor/ParamIDs.h"
#include "processor/PluginProcessor.h"
#include "bench/ProcessorBenchSupport.h"

#include <cmath>

// The whole processBlock on a stereo bus, 512-sample blocks at 48 kHz. The
// real-time factor is the audio time processed per second of wall-clock time
// ("rtf" counter); 100 / rtf is the share of one core one instance takes.
namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    struct Setting { const char* id; float value; };

    void runProcessor (benchmark::State& state, std::initializer_list<Setting> settings, bool automateBass)
    {
        PluginProcessor processor;
        for (const auto& s : settings)
            k36bench::setPlain (processor, s.id, s.value);

        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);

        const auto source = k36bench::makeSourceBlock (blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);

        juce::MidiBuffer midi;
        int block = 0;

        for (auto _ : state)
        {
            if (automateBass)
                k36bench::setPlain (processor, ParamIDs::bass, (float) std::sin (block * 0.05));

            buffer.makeCopyOf (source, true);
            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            ++block;
        }

        const double audioSeconds = (double) state.iterations() * blockSize / rate;
        state.counters["rtf"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
        state.counters["core%"] = benchmark::Counter (audioSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
}

static void ProcessorStereoLoadOff (benchmark::State& state)  { runProcessor (state, {}, false); }
static void ProcessorStereoLoad25 (benchmark::State& state)   { runProcessor (state, { { "vl_k36_load_s", 3.0f } }, false); }
static void ProcessorAmpOnLoad25 (benchmark::State& state)    { runProcessor (state, { { "vl_k36_load_s", 3.0f }, { "vl_k36_amp_b", 1.0f } }, false); }
static void ProcessorMid (benchmark::State& state)            { runProcessor (state, { { "vl_k36_chanmode_s", 1.0f } }, false); }
static void ProcessorBassAutomation (benchmark::State& state) { runProcessor (state, {}, true); }

BENCHMARK (ProcessorStereoLoadOff)->Unit (benchmark::kMicrosecond);
BENCHMARK (ProcessorStereoLoad25)->Unit (benchmark::kMicrosecond);
BENCHMARK (ProcessorAmpOnLoad25)->Unit (benchmark::kMicrosecond);
BENCHMARK (ProcessorMid)->Unit (benchmark::kMicrosecond);
BENCHMARK (ProcessorBassAutomation)->Unit (benchmark::kMicrosecond);
