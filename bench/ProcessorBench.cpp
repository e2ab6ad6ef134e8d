#include <benchmark/benchmark.h>

#include "core/ParamIDs.h"
#include "processor/PluginProcessor.h"
#include "bench/ProcessorBenchSupport.h"

#include <cmath>
#include <ctime>
#include <sched.h>

// The whole processBlock on a stereo bus, 512-sample blocks at 48 kHz. The
// real-time factor is the audio time processed per second of wall-clock time
// ("rtf" counter); 100 / rtf is the share of one core one instance takes.
namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    struct Setting { const char* id; float value; };

    double cpuSeconds (clockid_t clock)
    {
        timespec t {};
        clock_gettime (clock, &t);
        return (double) t.tv_sec + 1e-9 * (double) t.tv_nsec;
    }

    // Keeps the calling thread, and every thread it starts meanwhile, on the core
    // it runs on now; the old mask comes back at the end.
    struct PinnedToThisCore
    {
        PinnedToThisCore()
        {
            sched_getaffinity (0, sizeof (previous), &previous);
            cpu_set_t one;
            CPU_ZERO (&one);
            CPU_SET (static_cast<size_t> (std::max (sched_getcpu(), 0)), &one);
            sched_setaffinity (0, sizeof (one), &one);
        }

        ~PinnedToThisCore() { sched_setaffinity (0, sizeof (previous), &previous); }

        cpu_set_t previous;
    };

    // A full-scale sine running on across blocks, the same in both channels.
    struct RunningSine
    {
        double hz;

        void fill (juce::AudioBuffer<float>& buffer, int block, double sampleRate) const
        {
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const auto n = (double) block * buffer.getNumSamples() + i;
                const auto v = (float) std::sin (6.283185307179586 * std::fmod (hz * n / sampleRate, 1.0));

                for (int c = 0; c < buffer.getNumChannels(); ++c)
                    buffer.setSample (c, i, v);
            }
        }
    };

    void runProcessor (benchmark::State& state, std::initializer_list<Setting> settings, bool automateBass,
                       double sampleRate = rate, const RunningSine* sine = nullptr)
    {
        PluginProcessor processor;
        for (const auto& s : settings)
            k36bench::setPlain (processor, s.id, s.value);

        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        const auto source = k36bench::makeSourceBlock (blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);

        juce::MidiBuffer midi;
        int block = 0;

        // With the amplifier on, channel 0 renders on the wet worker: the process's
        // CPU time counts both threads, the calling thread's only its own.
        const auto processCpuBefore = cpuSeconds (CLOCK_PROCESS_CPUTIME_ID);
        const auto threadCpuBefore = cpuSeconds (CLOCK_THREAD_CPUTIME_ID);

        for (auto _ : state)
        {
            if (automateBass)
                k36bench::setPlain (processor, ParamIDs::bass, (float) std::sin (block * 0.05));

            if (sine != nullptr)
                sine->fill (buffer, block, sampleRate);
            else
                buffer.makeCopyOf (source, true);

            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            ++block;
        }

        const auto blocks = (double) std::max<benchmark::IterationCount> (state.iterations(), 1);
        const auto processCpu = cpuSeconds (CLOCK_PROCESS_CPUTIME_ID) - processCpuBefore;
        const auto threadCpu = cpuSeconds (CLOCK_THREAD_CPUTIME_ID) - threadCpuBefore;
        state.counters["cpu_us/block"] = 1e6 * processCpu / blocks;
        state.counters["caller_cpu_us/block"] = 1e6 * threadCpu / blocks;
        state.counters["other_threads_cpu_us/block"] = 1e6 * (processCpu - threadCpu) / blocks;

        const double audioSeconds = (double) state.iterations() * blockSize / sampleRate;
        state.counters["rtf"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);

        // The share of channel 0's amplifier samples whose Newton solve failed over.
        const auto ampFallbacks = static_cast<uint32_t> (processor.getChannelDsp (0).amp.fallbackCount);
        state.counters["amp_fallback%"] = 100.0 * ampFallbacks / (blocks * blockSize);
        state.counters["core%"] = benchmark::Counter (audioSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
}

static void ProcessorStereoLoadOff (benchmark::State& state)  { runProcessor (state, {}, false); }
static void ProcessorStereoLoad25 (benchmark::State& state)   { runProcessor (state, { { "vl_k36_load_s", 3.0f } }, false); }
static void ProcessorAmpOnLoad25 (benchmark::State& state)    { runProcessor (state, { { "vl_k36_load_s", 3.0f }, { "vl_k36_amp_b", 1.0f } }, false); }

// The whole instance, worker included, sharing one core: its cost to a host that
// has no second core to spare.
static void ProcessorAmpOnLoad25OneCore (benchmark::State& state)
{
    const PinnedToThisCore pin;
    runProcessor (state, { { "vl_k36_load_s", 3.0f }, { "vl_k36_amp_b", 1.0f } }, false);
}
// The amplifier's hardest steady case: a 15 kHz sine at full scale into Load 0.7
// at 44.1 kHz, whole instance on one core. The refill of the block is counted in
// the time; it is small beside the instance.
static void ProcessorAmpHotBrightOneCore (benchmark::State& state)
{
    const PinnedToThisCore pin;
    const RunningSine sine { 15000.0 };
    runProcessor (state, { { "vl_k36_load_s", 1.0f }, { "vl_k36_amp_b", 1.0f } }, false, 44100.0, &sine);
}
static void ProcessorMid (benchmark::State& state)            { runProcessor (state, { { "vl_k36_chanmode_s", 1.0f } }, false); }
static void ProcessorBassAutomation (benchmark::State& state) { runProcessor (state, {}, true); }
// The 1957 triode circuit, both channels ramping in every block.
static void ProcessorTriodeBassAutomation (benchmark::State& state) { runProcessor (state, { { "vl_k36_version_s", 1.0f } }, true); }

BENCHMARK (ProcessorStereoLoadOff)->Unit (benchmark::kMicrosecond);
BENCHMARK (ProcessorStereoLoad25)->Unit (benchmark::kMicrosecond);
// Wall time per block: the worker's channel runs beside the calling thread.
BENCHMARK (ProcessorAmpOnLoad25)->UseRealTime()->Unit (benchmark::kMicrosecond);
BENCHMARK (ProcessorAmpOnLoad25OneCore)->UseRealTime()->Unit (benchmark::kMicrosecond);
BENCHMARK (ProcessorAmpHotBrightOneCore)->UseRealTime()->Unit (benchmark::kMicrosecond);
BENCHMARK (ProcessorMid)->Unit (benchmark::kMicrosecond);
BENCHMARK (ProcessorBassAutomation)->Unit (benchmark::kMicrosecond);
BENCHMARK (ProcessorTriodeBassAutomation)->Unit (benchmark::kMicrosecond);
