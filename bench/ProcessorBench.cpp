#include <benchmark/benchmark.h>

#include "processor/ParamIDs.h"
#include "processor/PluginProcessor.h"

#include <cmath>

// The whole processBlock on a stereo bus, 512-sample blocks at 48 kHz. The
// real-time factor is the audio time processed per second of wall-clock time
// ("rtf" counter); 100 / rtf is the share of one core one instance takes.
namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    struct Setting { const char* id; float value; };

    void setPlain (PluginProcessor& p, const juce::String& id, float value)
    {
        auto* param = p.apvts.getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (value));
    }

    void runProcessor (benchmark::State& state, std::initializer_list<Setting> settings, bool automateBass)
    {
        PluginProcessor processor;
        for (const auto& s : settings)
            setPlain (processor, s.id, s.value);

        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);

        juce::AudioBuffer<float> source (2, blockSize), buffer (2, blockSize);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                source.setSample (c, i, 0.25f * (float) std::sin (0.037 * i * (1 + c)) + 0.1f * (float) std::sin (0.0041 * i));

        juce::MidiBuffer midi;
        int block = 0;

        for (auto _ : state)
        {
            if (automateBass)
                setPlain (processor, ParamIDs::bass, (float) std::sin (block * 0.05));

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
