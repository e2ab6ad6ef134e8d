#include <benchmark/benchmark.h>

#include "scope/ScopeView.h"

namespace
{
    // A view with the sources the editor would give it, a tone move and FLAT on.
    struct BenchScope
    {
        juce::ScopedJuceInitialiser_GUI juceSystem;
        ScopeView view;

        BenchScope (int width, int height)
        {
            k36::CircuitParameters p;
            p.bass = 0.6;
            p.treble = -0.4;
            p.shelfOhms = 22000.0;
            p.sourceOhms = 600.0;

            view.setSize (width, height);
            view.circuitSource = [p] { return p; };
            view.loadSource = [] { return 3.5; };
            view.eraSource = [] { return k36e::K36Engine::Era::y1957; };
            view.flatButton.setToggleState (true, juce::dontSendNotification);
            view.refreshCurves();
        }
    };

    // The whole recompute the editor asks for on a circuit change: four curves and the hinge.
    void scopeRefresh (benchmark::State& state)
    {
        BenchScope scope (640, 360);

        for (auto _ : state)
            scope.view.refreshCurves();
    }

    // One full repaint of the view into an image.
    void scopePaint (benchmark::State& state)
    {
        BenchScope scope ((int) state.range (0), (int) state.range (1));
        juce::Image image (juce::Image::ARGB, scope.view.getWidth(), scope.view.getHeight(), true, juce::SoftwareImageType());

        for (auto _ : state)
        {
            juce::Graphics g (image);
            scope.view.paintEntireComponent (g, true);
        }
    }
}

BENCHMARK (scopeRefresh)->Unit (benchmark::kMillisecond);
BENCHMARK (scopePaint)->Args ({ 640, 360 })->Args ({ 1920, 1080 })->Unit (benchmark::kMillisecond);
