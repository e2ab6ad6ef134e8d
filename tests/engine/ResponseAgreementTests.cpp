#include <gtest/gtest.h>

#include "engine/K36Engine.h"

#include <cmath>
#include <complex>

namespace
{
    using Era = k36e::K36Engine::Era;
    constexpr double pi = 3.14159265358979323846;

    // The valve's small-signal transconductance at rest, for the response of a
    // pentode era to match the law the solver runs.
    double pentodeSlopeAtRest (const k36e::K36Engine& e)
    {
        return 0.773 * 1.895 * 0.0018859 * std::pow (e.restBias, 0.895);
    }

    // Complex gain of the engine for a small sine at hz: the output's component at
    // hz over the input's, measured over whole cycles once the circuit has settled.
    std::complex<double> measuredGain (k36e::K36Engine& engine, double rate, double hz, double amplitude)
    {
        const auto settle = static_cast<int> (rate);
        const auto window = static_cast<int> (rate / 10.0);   // whole cycles for hz a multiple of 10
        std::complex<double> sum;

        for (int n = 0; n < settle + window; ++n)
        {
            const auto phase = 2.0 * pi * hz * n / rate;
            const auto y = engine.processSample (amplitude * std::sin (phase));

            if (n >= settle)
                sum += y * std::complex<double> (std::cos (phase), -std::sin (phase));
        }

        // sin (phase) correlates to -j / 2 per sample.
        return sum / (static_cast<double> (window) * std::complex<double> (0.0, -0.5) * amplitude);
    }

    struct Setting { double bass, treble, shelfOhms; std::uint32_t shelfOpen; double sourceOhms; };
}

// The time-domain engine and acResponse describe one circuit: a -60 dBFS sine comes
// out with the complex gain of the response, once the filters' latency is taken off
// and the trapezoidal rule's frequency warping is allowed for.
TEST (K36EngineResponse, SmallSineMatchesAcResponse)
{
    constexpr double rate = 48000.0;
    constexpr double amplitude = 0.001;

    const Setting settings[] {
        { 0.0, 0.0, -1.0, 0, 0.0 },
        { 0.8, -0.6, 22000.0, 0, 600.0 },
        { -1.0, 1.0, -1.0, 1, 10000.0 },
    };

    for (const auto era : { Era::y1952, Era::y1957Alt, Era::y1957 })
    {
        for (const auto& s : settings)
        {
            k36e::K36Engine engine;
            engine.driftOn = false;
            engine.setEra (era);
            engine.prepare (rate);

            k36::CircuitParameters p;
            p.bass = s.bass;
            p.treble = s.treble;
            p.shelfOhms = s.shelfOhms;
            p.shelfOpen = s.shelfOpen;
            p.sourceOhms = s.sourceOhms;
            p.gm = pentodeSlopeAtRest (engine);
            p.rp = 1e12;
            engine.setParameters (p);

            k36e::K36Engine response = engine;

            for (const double hz : { 40.0, 250.0, 1000.0, 4000.0, 12000.0 })
            {
                engine.reset();
                const auto measured = measuredGain (engine, rate, hz, amplitude);

                const auto internalRate = engine.internalRate;
                const auto warpedHz = internalRate / pi * std::tan (pi * hz / internalRate);
                const auto delay = std::polar (1.0, -2.0 * pi * hz * engine.latency / rate);
                const auto expected = response.acResponse (warpedHz) * delay;

                const auto gainError = std::abs (measured) / std::abs (expected) - 1.0;
                const auto phaseError = std::arg (measured / expected);
                std::printf ("era %u  b %.1f t %.1f  %6.0f Hz  |H| %.5f  gain err %.2e  phase err %.2e\n",
                             static_cast<unsigned> (era), s.bass, s.treble, hz, std::abs (expected), gainError, phaseError);

                EXPECT_NEAR (gainError, 0.0, 1e-3) << "era " << static_cast<int> (era) << ", " << hz << " Hz";
                EXPECT_NEAR (phaseError, 0.0, 1e-3) << "era " << static_cast<int> (era) << ", " << hz << " Hz";
            }
        }
    }
}
