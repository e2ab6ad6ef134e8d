#include <gtest/gtest.h>

#include "EngineTestHelpers.h"
#include "ReferenceToneEngine.h"

#include <cmath>
#include <vector>

// The engine's fast paths (predicted Newton starts, skipped confirmations, the
// operating-point search, the vectorised network and inversion, folded filters)
// must give the plain form's output to within 1e-9 of the signal's peak. The
// plain form itself is only about 1e-11 of peak from a fully converged solve, so
// this is as tight as the comparison can meaningfully be.
namespace
{
    using k36test::Era;

    // A log sweep from 20 Hz to 20 kHz with loud low bursts that drive the valve
    // towards cut-off and single-sample clicks.
    std::vector<double> variedSignal (double rate, double seconds)
    {
        const auto count = static_cast<int> (rate * seconds);
        std::vector<double> x (static_cast<size_t> (count));
        const auto pi = 3.14159265358979323846;
        const auto growth = std::log (20000.0 / 20.0);
        const auto clickEvery = static_cast<int> (0.3 * rate);

        for (int i = 0; i < count; ++i)
        {
            const auto t = i / rate;
            const auto phase = 2.0 * pi * 20.0 * seconds / growth * (std::exp (growth * t / seconds) - 1.0);
            auto v = 0.3 * std::sin (phase);

            if (std::fmod (t + 0.25, 0.5) < 0.06)
                v += 1.2 * std::sin (2.0 * pi * 150.0 * t);

            if (i % clickEvery == clickEvery / 2)
                v += (i / clickEvery) % 2 == 0 ? 0.9 : -0.9;

            x[static_cast<size_t> (i)] = v;
        }

        return x;
    }

    // The hardest a user gives the valve: full-scale highs, input driven far past
    // full scale, and silence after loud, so the solve starts from a cut-off
    // valve and a circuit that still rings.
    std::vector<double> hardSignal (double rate, double seconds)
    {
        const auto count = static_cast<int> (rate * seconds);
        std::vector<double> x (static_cast<size_t> (count));
        const auto pi = 3.14159265358979323846;

        for (int i = 0; i < count; ++i)
        {
            const auto t = i / rate;
            const auto part = static_cast<int> (4.0 * t / seconds);
            double v = 0.0;

            if (part == 0)
                v = std::sin (2.0 * pi * 15000.0 * t) + 0.5 * std::sin (2.0 * pi * 9700.0 * t);
            else if (part == 1)
                v = 4.0 * std::sin (2.0 * pi * 110.0 * t) + 2.0 * std::sin (2.0 * pi * 5300.0 * t);

            x[static_cast<size_t> (i)] = v;
        }

        return x;
    }

    // Settings the ramps move between: every shelf case, extreme pots, a source.
    const k36::CircuitParameters rampSettings[] {
        k36test::circuit (0.8, -0.6, 22000.0, 0, 600.0),
        k36test::circuit (-1.0, 1.0, -1.0, 1, 0.0),
        k36test::circuit (1.0, -1.0, -1.0, 0, 10000.0),
        k36test::circuit (-0.3, 0.2, 4700.0, 0, 150.0),
        k36test::circuit (0.0, 0.9, -1.0, 1, 2200.0),
    };

    struct Scenario
    {
        Era era;
        double rate;
        double seconds;
        bool ramps;
        bool hard = false;
    };

    double worstRelativeDifference (const Scenario& s)
    {
        const auto start = rampSettings[0];
        auto engine = k36test::preparedEngine (s.era, s.rate, start);
        k36test::ReferenceToneEngine reference (s.era, s.rate, start);

        // Somewhere inside a session, so the supply drifts from an arbitrary phase.
        engine.setTimelinePosition (37.25);
        reference.setTimelinePosition (37.25);

        const auto x = s.hard ? hardSignal (s.rate, s.seconds) : variedSignal (s.rate, s.seconds);
        const auto rampEvery = static_cast<size_t> (0.2 * s.rate);
        const double amounts[] { 1.0, 0.0, 0.4 };

        double peak = 0.0, worst = 0.0;

        for (size_t i = 0; i < x.size(); ++i)
        {
            if (s.ramps && i % rampEvery == rampEvery / 3)
            {
                const auto step = i / rampEvery;
                const auto& p = rampSettings[step % std::size (rampSettings)];
                const auto amount = amounts[step % std::size (amounts)];
                engine.setParametersSmoothed (p, amount);
                reference.setParametersSmoothed (p, amount);
            }

            const auto expected = reference.processSample (x[i]);
            const auto got = engine.processSample (x[i]);
            peak = std::max (peak, std::abs (expected));
            worst = std::max (worst, std::abs (got - expected));
        }

        return peak > 0.0 ? worst / peak : worst;
    }
}

TEST (ToneEngineAccuracy, AgreesWithThePlainFormOverAVariedSignal)
{
    std::vector<Scenario> scenarios;

    for (const auto era : k36test::allEras)
        for (const bool ramps : { false, true })
            scenarios.push_back ({ era, 48000.0, 4.0, ramps });

    // The 2x path and the unoversampled one, more briefly.
    scenarios.push_back ({ Era::y1957, 96000.0, 1.0, true });
    scenarios.push_back ({ Era::y1952, 192000.0, 0.5, true });

    for (const auto era : k36test::allEras)
        scenarios.push_back ({ era, 44100.0, 2.0, true, true });

    for (const auto& s : scenarios)
    {
        SCOPED_TRACE (testing::Message() << "era " << static_cast<int> (s.era) << ", " << s.rate << " Hz, "
                                         << (s.ramps ? "ramps" : "steady") << (s.hard ? ", hard material" : ""));
        EXPECT_LE (worstRelativeDifference (s), 1e-9);
    }
}
