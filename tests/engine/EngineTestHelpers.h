/*
 * Gives the engine tests a circuit description in one call, an engine that is ready to run and a
 * repeatable input. A circuit goes into preparedEngine, which returns the engine by value for the
 * test to feed sample by sample.
 */
#pragma once

#include "engine/K36Engine.h"

#include <cmath>
#include <ostream>

namespace k36e
{
    // For test names and messages.
    inline void PrintTo (K36EngineState::Era era, std::ostream* os)
    {
        *os << "era " << static_cast<int> (era);
    }
}

namespace k36test
{
    using Era = k36e::K36Engine::Era;

    constexpr Era allEras[] { Era::y1952, Era::y1957Alt, Era::y1957 };

    inline k36::CircuitParameters circuit (double bass, double treble, double shelfOhms = -1.0,
                                           std::uint32_t shelfOpen = 0, double sourceOhms = 0.0)
    {
        k36::CircuitParameters p;
        p.bass = bass;
        p.treble = treble;
        p.shelfOhms = shelfOhms;
        p.shelfOpen = shelfOpen;
        p.sourceOhms = sourceOhms;
        return p;
    }

    // The parameters go in last and without smoothing, so no ramp is running when a test begins.
    inline k36e::K36Engine preparedEngine (Era era, double rate, const k36::CircuitParameters& p = {})
    {
        k36e::K36Engine engine;
        engine.setEra (era);
        engine.prepare (rate);
        engine.setParameters (p);
        return engine;
    }

    // A deterministic programme-like test signal around -12 dBFS.
    inline double testSignal (int n)
    {
        // The amplitudes sum to 0.3, which bounds the peak.
        return 0.2 * std::sin (0.031 * n) + 0.07 * std::sin (0.173 * n + 1.0) + 0.03 * std::sin (1.31 * n);
    }
}
