#include <gtest/gtest.h>

#include "tests/engine/AmpPath.h"
#include "tests/engine/EngineTestHelpers.h"
#include "tests/engine/SignalMeasure.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace
{
    using k36test::AmpPath;

    constexpr double rate = 48000.0;
    constexpr long burstLength = 12000;
    constexpr long longestPause = static_cast<long> (60.0 * rate);
    constexpr long pauseAfterFreeze = static_cast<long> (4.0 * rate);

    // A hot chord from bass to the upper mids, full scale at its peaks.
    double burstSample (long n)
    {
        static const std::vector<k36test::Tone> chord { { 0.4, 110.0, 0.0 }, { 0.28, 440.0, 1.0 }, { 0.2, 1320.0, 2.0 },
                                                        { 0.12, 3520.0, 0.5 } };
        return k36test::toneSample (chord, rate, n);
    }

    // The tone engine's answer to the burst, then to the silence that follows it.
    struct EngineRun
    {
        std::vector<double> burst, tail, secondBurst;
    };

    EngineRun runEngine (k36test::Era era)
    {
        auto engine = k36test::preparedEngine (era, rate, k36test::circuit (0.5, 0.5));
        EngineRun run;

        for (long n = 0; n < burstLength; ++n)
            run.burst.push_back (engine.processSample (burstSample (n)));

        for (long n = 0; n < longestPause; ++n)
            run.tail.push_back (engine.processSample (0.0));

        for (long n = 0; n < burstLength; ++n)
            run.secondBurst.push_back (engine.processSample (burstSample (n)));

        return run;
    }

    // The same amplifier kept computing: a silence count held at zero never lets it freeze.
    double neverFrozen (AmpPath& path, double y)
    {
        path.amp->idleCount = 0;
        return path.process (y);
    }
}

namespace
{
    struct FreezeResult
    {
        long frozenAt = -1;             // samples into the pause, -1 when it never froze
        bool computedWhileFrozen = false;
        double worstBurst = 0.0, peak = 0.0, worstStep = 0.0;
    };

    FreezeResult burstPauseBurst (const EngineRun& run, int step)
    {
        AmpPath path (rate, step);

        for (const auto y : run.burst)
            path.process (y);

        AmpPath reference (path);
        FreezeResult result;
        long n = 0;

        for (; n < longestPause && (result.frozenAt < 0 || n < result.frozenAt + pauseAfterFreeze); ++n)
        {
            const auto expected = neverFrozen (reference, run.tail[(size_t) n]);
            result.worstStep = std::max (result.worstStep, std::abs (path.process (run.tail[(size_t) n]) - expected));

            if (result.frozenAt < 0 && path.amp->frozen)
            {
                result.frozenAt = n;
                path.amp->evaluationCount = -1;
            }
        }

        if (result.frozenAt < 0)
            return result;

        result.computedWhileFrozen = path.amp->evaluationCount != -1;
        const auto wake = n;

        for (const auto y : run.secondBurst)
        {
            const auto expected = neverFrozen (reference, y);
            const auto difference = std::abs (path.process (y) - expected);
            result.peak = std::max (result.peak, std::abs (expected));
            result.worstBurst = std::max (result.worstBurst, difference);

            if (n++ < wake + 64)
                result.worstStep = std::max (result.worstStep, difference);
        }

        return result;
    }
}

// After a loud note the amplifier keeps settling for many seconds; freezing must
// wait until what is left cannot be heard, hold the state, and carry on from it
// as if it had never stopped.
TEST (AmpFreeze, ABurstAfterTheFreezeEqualsOneFromAnAmplifierThatNeverFroze)
{
    constexpr auto eraCount = std::size (k36test::allEras);
    FreezeResult results[eraCount][5];

    // Each circuit's half minute of silence on a thread of its own.
    std::vector<std::thread> threads;

    for (size_t e = 0; e < eraCount; ++e)
        threads.emplace_back ([&results, e]
        {
            const auto run = runEngine (k36test::allEras[e]);

            for (int step = 1; step <= 5; ++step)
                results[e][step - 1] = burstPauseBurst (run, step);
        });

    for (auto& t : threads)
        t.join();

    for (size_t e = 0; e < eraCount; ++e)
    {
        for (int step = 1; step <= 5; ++step)
        {
            const auto& r = results[e][step - 1];
            const auto where = "era " + std::to_string (static_cast<int> (k36test::allEras[e])) + ", step " + std::to_string (step);

            ASSERT_GE (r.frozenAt, 0) << where << ": never froze";
            EXPECT_FALSE (r.computedWhileFrozen) << where << ": a frozen model computes nothing";
            EXPECT_LT (r.worstBurst, 1e-5 * r.peak) << where << ", froze after " << r.frozenAt / rate << " s";
            EXPECT_LT (r.worstStep, 1e-5) << where << ": a step at the freeze or the wake";
        }
    }
}
