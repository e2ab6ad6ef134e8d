#include <benchmark/benchmark.h>

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "tests/common/RepaintRecorder.h"

#include <chrono>
#include <cmath>
#include <ctime>

// The editor at its largest sizes while audio runs: the valves glow with the music,
// the pointer rests on the Shelf knob, and every 33 ms tick is followed by the paint
// of what it asked to repaint, as a window would do it. Reports the wall and the
// process CPU time (every thread) per tick, and that CPU as a share of one core.
namespace
{
    double processCpuSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
        return (double) t.tv_sec + (double) t.tv_nsec * 1e-9;
    }

    void editorTicksAtLargestSize (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juceSystem;
        PluginProcessor processor;
        juce::uint32 clock = 100000;

        PluginEditor::Environment environment;
        environment.now = [&clock] { return clock; };
        std::optional<juce::Point<int>> mouse;
        environment.mousePosition = [&mouse] { return mouse; };
        environment.modifierKeys = [] { return juce::ModifierKeys(); };

        auto editor = std::make_unique<PluginEditor> (processor, environment);
        editor->setResizeLimits (PluginEditor::minimumWidth, 495, PluginEditor::maximumWidth, 990);
        const auto width = (int) state.range (1);
        editor->setSize (width, juce::roundToInt ((double) width * 495.0 / 909.0));
        k36test::RepaintRecorder window (*editor);
        mouse = editor->getLocalArea (&editor->shelfKnob, editor->shelfKnob.getLocalBounds()).getCentre();

        juce::Image screen (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());

        const auto ticksPerRun = (int) state.range (0);
        int tickCount = 0;
        double cpuSeconds = 0.0, wallSeconds = 0.0;

        const auto runTick = [&]
        {
            clock += PluginEditor::tickIntervalMs;
            processor.lastBlockTimeMs.store (clock);

            // A program with a beat: both valves swing between quiet and hot.
            const auto phase = (double) tickCount * 0.45;
            processor.headroomLamps[0].store ((float) (0.5 + 0.45 * std::sin (phase)));
            processor.headroomLamps[1].store ((float) (0.5 + 0.45 * std::cos (phase * 1.3)));
            ++tickCount;

            editor->tick();

            window.paintDirty (screen);
        };

        // The first paint of everything, not part of the steady state.
        {
            juce::Graphics g (screen);
            editor->paintEntireComponent (g, false);
            window.forget();
        }

        for (auto _ : state)
        {
            const auto wallStart = std::chrono::steady_clock::now();
            const auto cpuStart = processCpuSeconds();

            for (int i = 0; i < ticksPerRun; ++i)
                runTick();

            cpuSeconds += processCpuSeconds() - cpuStart;
            wallSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - wallStart).count();
        }

        const auto ticks = (double) state.iterations() * ticksPerRun;
        state.counters["wall_ms_per_tick"] = wallSeconds * 1000.0 / ticks;
        state.counters["cpu_ms_per_tick"] = cpuSeconds * 1000.0 / ticks;
        state.counters["core_percent"] = cpuSeconds / (ticks * PluginEditor::tickIntervalMs / 1000.0) * 100.0;

    }
}

// The artwork's own size, and the largest a 1920 x 1080 display allows (scaled artwork).
BENCHMARK (editorTicksAtLargestSize)->Args ({ 30, PluginEditor::maximumWidth })->Args ({ 30, 1719 })->Unit (benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
