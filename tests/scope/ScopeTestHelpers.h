#pragma once

// A scope view wired to plain test values in place of the editor's sources, and
// the response it should draw, computed with an engine of its own.

#include "engine/K36Engine.h"
#include "engine/SpeakerModel.h"
#include "scope/ScopeView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace k36test
{
    using Era = k36e::K36Engine::Era;

    inline k36::CircuitParameters circuitSettings (double bass, double treble, double shelfOhms = -1.0, double sourceOhms = 0.0)
    {
        k36::CircuitParameters p;
        p.bass = bass;
        p.treble = treble;
        p.shelfOhms = shelfOhms;
        p.sourceOhms = sourceOhms;
        return p;
    }

    // The level in dB that the scope should show for p at hz.
    inline double expectedDb (const k36::CircuitParameters& p, Era era, double loadOhms, double hz)
    {
        k36e::K36Engine engine;
        engine.setEra (era);
        engine.setParameters (p);
        const auto magnitude = std::abs (engine.acResponse (hz)) * k36e::SpeakerModel().loadResponse (loadOhms, hz, 0.0);
        return 20.0 * std::log10 (std::max (magnitude, 1e-9));
    }

    // The owner's side of a view: the values its sources read, and counters of its callbacks.
    struct WiredScope
    {
        ScopeView view;
        k36::CircuitParameters circuit = circuitSettings (0.5, 0.6);
        double loadOhms = 0.0;
        Era era = Era::y1952;
        ScopeView::Meters meters;
        int meterReads = 0;
        int stateChanges = 0;

        explicit WiredScope (int width = 640, int height = 360)
        {
            view.setSize (width, height);
            view.setVisible (true);   // visible, but off the desktop: its timer stays idle
            view.circuitSource = [this] { return circuit; };
            view.loadSource = [this] { return loadOhms; };
            view.eraSource = [this] { return era; };
            view.metersSource = [this] { ++meterReads; return meters; };
            view.onStateChanged = [this] { ++stateChanges; };
        }
    };
}
