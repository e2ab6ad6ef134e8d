#include <gtest/gtest.h>

#include "tests/engine/EngineTestHelpers.h"
#include "tests/engine/SignalMeasure.h"

#include <complex>
#include <string>
#include <vector>

using namespace k36test;

namespace
{
    constexpr double pi = 3.14159265358979323846;

    // The pentode's small-signal transconductance at rest, so that the response of a
    // pentode era describes the law the solver runs.
    double pentodeSlopeAtRest (const k36e::K36Engine& e)
    {
        return 0.773 * 1.895 * 0.0018859 * std::pow (e.restBias, 0.895);
    }

    // The engine's complex gain for a small sine at hz: the output's phasor over the
    // input's, taken over whole cycles once the circuit has settled.
    std::complex<double> measuredGain (k36e::K36Engine& engine, double rate, double hz, double amplitude)
    {
        const auto settle = static_cast<int> (rate);          // 1 s: the slowest time constant is ~60 ms
        const auto window = static_cast<int> (rate / 10.0);   // whole cycles for hz a multiple of 10
        std::vector<double> in, out;

        for (int n = 0; n < settle + window; ++n)
        {
            const auto x = amplitude * std::sin (2.0 * pi * hz * n / rate);
            const auto y = engine.processSample (x);

            if (n >= settle)
            {
                in.push_back (x);
                out.push_back (y);
            }
        }

        return phasorAt (out, hz, rate) / phasorAt (in, hz, rate);
    }

    class ResponseAgreement : public ::testing::TestWithParam<Era> {};
}

// The time-domain engine and acResponse describe one circuit: a -60 dBFS sine comes
// out with the complex gain of the response, once the filters' latency is taken off
// and the trapezoidal rule's frequency warping is allowed for. What remains is the
// half-band filters' passband ripple (a few parts per million).
TEST_P (ResponseAgreement, SmallSineHasTheGainAndPhaseOfTheResponse)
{
    constexpr double rate = 48000.0;
    constexpr double amplitude = 0.001;

    const k36::CircuitParameters settings[] {
        circuit (0.0, 0.0),
        circuit (0.8, -0.6, 22000.0, 0, 600.0),
        circuit (-1.0, 1.0, -1.0, 1, 10000.0),
    };

    for (const auto& setting : settings)
    {
        auto engine = preparedEngine (GetParam(), rate);
        engine.driftOn = false;

        auto p = setting;
        p.gm = pentodeSlopeAtRest (engine);
        p.rp = 1e12;
        engine.setParameters (p);

        auto response = engine;

        for (const double hz : { 40.0, 400.0, 3000.0, 12000.0 })
        {
            engine.reset();
            const auto measured = measuredGain (engine, rate, hz, amplitude);

            const auto warpedHz = engine.internalRate / pi * std::tan (pi * hz / engine.internalRate);
            const auto delay = std::polar (1.0, -2.0 * pi * hz * engine.latency / rate);
            const auto expected = response.acResponse (warpedHz) * delay;

            const auto what = ::testing::Message() << "bass " << p.bass << ", treble " << p.treble << ", " << hz << " Hz";
            EXPECT_NEAR (std::abs (measured) / std::abs (expected), 1.0, 1e-5) << what;
            EXPECT_NEAR (std::arg (measured / expected), 0.0, 1e-6) << what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (AllEras, ResponseAgreement, ::testing::ValuesIn (allEras),
                          [] (const ::testing::TestParamInfo<Era>& param)
                          {
                              return "era" + std::to_string (static_cast<int> (param.param));
                          });
