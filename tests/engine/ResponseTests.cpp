#include <gtest/gtest.h>

#include "tests/engine/EngineTestHelpers.h"

#include <limits>

using namespace k36test;

namespace
{
    double dB (k36e::K36Engine& e, const k36::CircuitParameters& p, double hz)
    {
        e.setParameters (p);
        return 20.0 * std::log10 (std::abs (e.acResponse (hz)));
    }
}

TEST (K36EngineResponse, NothingPassesAtZeroHertz)
{
    for (const auto era : allEras)
    {
        k36e::K36Engine e;
        e.setEra (era);
        e.setParameters (circuit (0.3, 0.3, 22000.0));
        EXPECT_EQ (std::abs (e.acResponse (0.0)), 0.0);
    }
}

TEST (K36EngineResponse, TonePotsShapeTheCurve)
{
    k36e::K36Engine e;
    e.setEra (Era::y1957);

    // Bass up lifts the lows, treble up the highs; the middle of the band hardly moves.
    EXPECT_GT (dB (e, circuit (1.0, 0.0), 40.0), dB (e, circuit (0.0, 0.0), 40.0) + 6.0);
    EXPECT_LT (dB (e, circuit (-1.0, 0.0), 40.0), dB (e, circuit (0.0, 0.0), 40.0) - 6.0);
    EXPECT_GT (dB (e, circuit (0.0, 1.0), 12000.0), dB (e, circuit (0.0, 0.0), 12000.0) + 6.0);
    EXPECT_LT (dB (e, circuit (0.0, -1.0), 12000.0), dB (e, circuit (0.0, 0.0), 12000.0) - 6.0);
    // The era's output scale brings the flat circuit close to unity gain.
    EXPECT_NEAR (dB (e, circuit (0.0, 0.0), 1000.0), 0.0, 1.0);
}

TEST (K36EngineResponse, EraOutputScalesMatchTheEngine)
{
    // Eras 1 and 2 share the network; with equal valve slopes they differ only by scale.
    k36e::K36Engine pentode, scaled;
    pentode.setEra (Era::y1957Alt);
    auto p = circuit (0.2, -0.3);
    pentode.setParameters (p);
    scaled.era = Era::y1957;   // no operating point: the triode falls back to gm and rp
    scaled.setParameters (p);

    const auto h1 = pentode.acResponse (1000.0);
    const auto h2 = scaled.acResponse (1000.0);
    EXPECT_NEAR (std::abs (h2 / h1), 0.34784 / 0.30907, 1e-12);
}

TEST (K36EngineResponse, TriodeWithoutOperatingPointFallsBackToTheSettings)
{
    k36e::K36Engine e;
    e.era = Era::y1957;
    ASSERT_EQ (e.restVpk, 0.0);

    auto p = circuit (0.0, 0.0);
    e.setParameters (p);
    const auto defaultSlope = e.acResponse (1000.0);
    p.gm = 0.001;
    e.setParameters (p);
    EXPECT_NE (e.acResponse (1000.0), defaultSlope);

    // With its operating point the triode's own slopes hold and gm does not matter.
    e.era = Era::y1952;
    e.setEra (Era::y1957);
    const auto own = e.acResponse (1000.0);
    p.gm = 0.01;
    e.setParameters (p);
    EXPECT_EQ (e.acResponse (1000.0), own);
}

TEST (K36EngineResponse, ChangesNoSignalState)
{
    auto a = preparedEngine (Era::y1952, 48000.0, circuit (0.4, 0.4));
    auto b = a;

    for (int n = 0; n < 500; ++n)
    {
        if (n == 250)
            a.acResponse (3000.0);

        EXPECT_EQ (a.processSample (testSignal (n)), b.processSample (testSignal (n))) << n;
    }
}

TEST (K36EngineResponse, SingularSystemGivesZero)
{
    k36e::K36Engine e;
    auto p = circuit (0.0, 0.0);
    p.treble = std::numeric_limits<double>::quiet_NaN();
    e.setParameters (p);
    EXPECT_EQ (e.acResponse (1000.0), std::complex<double> (0.0, 0.0));
}

TEST (TrebleHinge, FindsWhereTheTrebleStartsToAct)
{
    for (const auto era : allEras)
    {
        for (const double treble : { 1.0, 0.5, -0.7 })
        {
            k36e::K36Engine e;
            e.setEra (era);
            auto p = circuit (0.3, treble, 22000.0);
            const auto hz = k36e::trebleHingeHz (e, p);

            ASSERT_GT (hz, 500.0) << treble;
            ASSERT_LT (hz, 20000.0) << treble;

            auto flat = p;
            flat.treble = 0.0;
            const auto difference = std::abs (dB (e, p, hz) - dB (e, flat, hz));
            EXPECT_NEAR (difference, 3.0, 1e-6) << treble;
        }
    }
}

TEST (TrebleHinge, EdgeCases)
{
    k36e::K36Engine e;
    e.setEra (Era::y1957Alt);

    // Too small to look at: the engine is not even touched.
    const auto before = circuit (0.7, 0.0);
    e.setParameters (before);
    EXPECT_EQ (k36e::trebleHingeHz (e, circuit (0.2, 0.00009)), -1.0);
    EXPECT_EQ (e.params.bass, 0.7);

    // An effect under 3 dB even at 20 kHz.
    EXPECT_EQ (k36e::trebleHingeHz (e, circuit (0.2, 0.02)), -1.0);

    // The engine is left holding the settings with the treble at zero.
    const auto p = circuit (-0.4, 0.9, 10000.0, 0, 250.0);
    k36e::trebleHingeHz (e, p);
    EXPECT_EQ (e.params.treble, 0.0);
    EXPECT_EQ (e.params.bass, -0.4);
    EXPECT_EQ (e.params.shelfOhms, 10000.0);
    EXPECT_EQ (e.params.sourceOhms, 250.0);
}

TEST (TrebleHinge, NeverBelowFiveHundredHertz)
{
    k36e::K36Engine e;
    e.setEra (Era::y1952);

    for (const double treble : { -1.0, 1.0, -0.3, 0.3 })
        for (const double bass : { -1.0, 1.0 })
            for (const double source : { 0.0, 100000.0 })
                for (const std::uint32_t open : { 0u, 1u })
                {
                    const auto hz = k36e::trebleHingeHz (e, circuit (bass, treble, -1.0, open, source));
                    EXPECT_TRUE (hz == -1.0 || hz >= 500.0) << hz;
                }

    // The engine does not clamp the pot: driven far past its end behind a high source
    // impedance the treble acts already at 500 Hz, and the search reports its floor.
    EXPECT_EQ (k36e::trebleHingeHz (e, circuit (-1.0, 10.0, -1.0, 0, 100000.0)), 500.0);
}
