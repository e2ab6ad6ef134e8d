#include <gtest/gtest.h>

#include "EngineTestHelpers.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

// Two engines rendered side by side must give exactly the bits each gives on
// its own: the pass only interleaves their work.
namespace
{
    using k36test::Era;

    struct PairCase
    {
        const char* what;
        Era eraA, eraB;
        double rateA, rateB;
        bool alike = false;   // both start at and ramp to the same settings
    };

    const PairCase pairCases[] {
        { "1952 pentodes at 4x", Era::y1952, Era::y1952, 48000.0, 48000.0 },
        { "ALT pentodes at 4x", Era::y1957Alt, Era::y1957Alt, 44100.0, 44100.0 },
        { "triodes at 4x", Era::y1957, Era::y1957, 48000.0, 48000.0 },
        { "triodes at 2x", Era::y1957, Era::y1957, 96000.0, 96000.0 },
        { "pentodes at 1x", Era::y1952, Era::y1952, 192000.0, 192000.0 },
        { "the two pentode networks", Era::y1952, Era::y1957Alt, 48000.0, 48000.0 },
        { "a triode beside a pentode", Era::y1957, Era::y1952, 48000.0, 48000.0 },
        { "two rates", Era::y1952, Era::y1952, 48000.0, 96000.0 },
        { "triodes at 4x ramping alike", Era::y1957, Era::y1957, 48000.0, 48000.0, true },
        { "1952 pentodes at 2x ramping alike", Era::y1952, Era::y1952, 88200.0, 88200.0, true },
        { "ALT and triode (one network) ramping alike", Era::y1957Alt, Era::y1957, 48000.0, 48000.0, true },
        { "1952 beside ALT ramping alike", Era::y1952, Era::y1957Alt, 48000.0, 48000.0, true },
    };

    // Hot and bright, with a click, a non-finite sample and silence after loud.
    double hardInput (int n, int channel)
    {
        if (n == 2500 + channel)
            return std::numeric_limits<double>::quiet_NaN();

        if (n > 9000)
            return 0.0;

        const auto hot = (n / 1500) % 2 == 1 ? 4.0 : 1.0;
        return hot * (0.6 * std::sin (0.9 * n * (1 + channel)) + 0.4 * k36test::testSignal (n + 77 * channel))
             + (n % 1000 == 500 ? 1.5 : 0.0);
    }

    bool sameBits (const std::vector<double>& a, const std::vector<double>& b)
    {
        return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (double)) == 0;
    }
}

TEST (K36EnginePair, GivesEachEngineTheBitsItGivesAlone)
{
    for (const auto& c : pairCases)
    {
        SCOPED_TRACE (c.what);

        const auto startA = k36test::circuit (0.8, -0.6, 22000.0, 0, 600.0);
        const auto startB = c.alike ? startA : k36test::circuit (-0.4, 0.7, -1.0, 1, 150.0);
        auto a = k36test::preparedEngine (c.eraA, c.rateA, startA);
        auto b = k36test::preparedEngine (c.eraB, c.rateB, startB);
        a.setTimelinePosition (12.0);
        b.setTimelinePosition (301.5);

        auto aloneA = a, aloneB = b;
        std::vector<double> pairedA, pairedB, singleA, singleB;

        for (int n = 0; n < 12000; ++n)
        {
            // Ramps of different lengths on the two, one of them opening the shelf tap;
            // alike, the same ramps, then one of them cut short by a new target.
            if (n == 1000 || n == 6000)
            {
                const auto targetA = k36test::circuit (-1.0, 1.0, -1.0, 1);
                const auto amountA = n == 1000 ? 0.3 : 1.0;

                for (auto* e : { &a, &aloneA })
                    e->setParametersSmoothed (targetA, amountA);

                for (auto* e : { &b, &aloneB })
                    e->setParametersSmoothed (c.alike ? targetA : k36test::circuit (1.0, -1.0, 4700.0, 0, 10000.0),
                                              c.alike ? amountA : 0.0);
            }

            if (c.alike && n == 6500)
                for (auto* e : { &b, &aloneB })
                    e->setParametersSmoothed (k36test::circuit (0.2, 0.1, 2200.0, 0, 300.0), 0.5);

            double ya, yb;
            k36e::K36Engine::processSamplePair (a, hardInput (n, 0), b, hardInput (n, 1), ya, yb);
            pairedA.push_back (ya);
            pairedB.push_back (yb);
            singleA.push_back (aloneA.processSample (hardInput (n, 0)));
            singleB.push_back (aloneB.processSample (hardInput (n, 1)));
        }

        EXPECT_TRUE (sameBits (pairedA, singleA));
        EXPECT_TRUE (sameBits (pairedB, singleB));
        EXPECT_EQ (a.headroomPeak, aloneA.headroomPeak);
        EXPECT_EQ (b.headroomPeak, aloneB.headroomPeak);

        // The state the pass leaves is the state a lone render leaves.
        a.replayHistory();
        aloneA.replayHistory();
        EXPECT_EQ (a.processSample (0.3), aloneA.processSample (0.3));
    }
}
