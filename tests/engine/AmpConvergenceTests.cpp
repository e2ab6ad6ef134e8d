#include <gtest/gtest.h>

#include "tests/engine/AmpLowLevelFixture.h"
#include "tests/engine/AmpPath.h"
#include "tests/engine/ConvergedAmpSolve.h"
#include "tests/engine/SignalMeasure.h"

#include <algorithm>
#include <cmath>
#include <limits>

using k36e::AmpModel;
using k36test::AmpPath;

namespace
{
    struct DrivenCase
    {
        double rate, hz, level;
        int step;
        double settleSeconds = 0.3;
    };

    // Full-scale and hot highs, where a few samples per cycle leave the predictor
    // far off, and a low tone at the loosest Load step, driven into the cathode's
    // climb beyond what the valves idle at; and full-scale treble at the loosest
    // step straight from rest, whose onset sends the fallback's inner solves far.
    constexpr DrivenCase drivenCases[] {
        { 44100.0, 15000.0, 1.0, 1 }, { 44100.0, 15000.0, 0.5, 3 }, { 44100.0, 12000.0, 0.25, 4 },
        { 48000.0, 5000.0, 0.5, 4 },  { 48000.0, 1000.0, 1.0, 5 },  { 96000.0, 15000.0, 1.0, 1 },
        { 44100.0, 15000.0, 1.0, 5, 0.0 },
    };

    std::string describe (const DrivenCase& c)
    {
        return std::to_string ((int) c.rate) + " Hz rate, " + std::to_string ((int) c.hz) + " Hz at "
             + std::to_string (c.level) + ", Load step " + std::to_string (c.step)
             + (c.settleSeconds > 0.0 ? "" : ", from rest");
    }

    double sine (const DrivenCase& c, long n)
    {
        return c.level * std::sin (k36test::twoPi * c.hz * static_cast<double> (n) / c.rate);
    }

    // The solver's own acceptance: the scaled norm of the residuals below 1.
    bool meetsTolerance (const AmpModel& before, double u, const AmpModel& after)
    {
        auto probe = std::make_unique<AmpModel> (before);
        const auto e = probe->evaluate (u, before.flux, after.primaryVoltage, after.inverterOut, after.outputCathode);
        const auto primaryTolerance = std::max (4e-8 * std::abs (before.primaryVoltage), 1e-7);

        return std::abs (e.residual[0]) < primaryTolerance && std::abs (e.residual[1]) < 1e-5 && std::abs (e.residual[2]) < 1e-8;
    }
}

TEST (AmpConvergence, DrivenHardEverySampleMeetsToleranceAndFollowsTheConvergedSolution)
{
    // The model settles on the tone, then it and a copy solved to convergence run
    // on from the same state: the model must meet its tolerance in every sample
    // and stay on the converged path.
    for (const auto& c : drivenCases)
    {
        AmpPath model (c.rate, c.step);
        long n = 0;

        for (const auto settle = static_cast<long> (c.settleSeconds * c.rate); n < settle; ++n)
            model.process (sine (c, n));

        AmpPath converged (model);
        auto before = std::make_unique<AmpModel>();
        long misses = 0, firstMiss = -1;
        double errorEnergy = 0.0, energy = 0.0, modelPeak = 0.0, convergedPeak = 0.0;

        for (long k = 0; k < 3000; ++k, ++n)
        {
            const auto u = sine (c, n) * AmpModel::driveGain;

            model.viewLoad();
            *before = *model.amp;
            const auto out = model.finish (model.amp->processSample (u));

            if (! meetsTolerance (*before, u, *model.amp))
            {
                firstMiss = misses++ == 0 ? k : firstMiss;
            }

            converged.viewLoad();
            const auto reference = converged.finish (k36test::processConverged (*converged.amp, u));

            errorEnergy += (out - reference) * (out - reference);
            energy += reference * reference;
            modelPeak = std::max (modelPeak, std::abs (out));
            convergedPeak = std::max (convergedPeak, std::abs (reference));
        }

        EXPECT_EQ (misses, 0) << describe (c) << ": first at sample " << firstMiss;
        EXPECT_LE (10.0 * std::log10 (errorEnergy / energy), -100.0) << describe (c);
        EXPECT_NEAR (20.0 * std::log10 (modelPeak / convergedPeak), 0.0, 0.1) << describe (c);
    }
}

TEST (AmpConvergence, AtLowLevelEveryLoadStepGivesWhatItGaveBefore)
{
    constexpr double rate = 48000.0;

    for (const auto& expected : k36test::lowLevelAmpOutputs)
    {
        AmpPath path (rate, expected.step);

        for (int n = 0; n < 4800; ++n)
        {
            const auto out = path.process (0.1 * std::sin (k36test::twoPi * 1000.0 * n / rate));

            if (n % 100 == 0)
            {
                ASSERT_NEAR (out, expected.samples[n / 100], 1e-9 * expected.peak) << "step " << expected.step << ", sample " << n;
            }
        }
    }
}

TEST (AmpConvergence, AOneUlpNudgeOfTheDriveBarelyMovesTheDrivenOutput)
{
    // A solve that stops short of its tolerance makes the output hang on the last
    // bit of its input (and of the maths library); a converged one does not.
    for (const auto& c : drivenCases)
    {
        AmpPath plain (c.rate, c.step), nudged (c.rate, c.step);
        double peak = 0.0, largest = 0.0;

        for (long n = 0; n < static_cast<long> (0.3 * c.rate); ++n)
        {
            const auto u = sine (c, n) * AmpModel::driveGain;
            plain.viewLoad();
            nudged.viewLoad();
            const auto a = plain.finish (plain.amp->processSample (u));
            const auto b = nudged.finish (nudged.amp->processSample (std::nextafter (u, std::numeric_limits<double>::infinity())));

            peak = std::max (peak, std::abs (a));
            largest = std::max (largest, std::abs (a - b));
        }

        EXPECT_LT (largest, 1e-6 * peak) << describe (c);
    }
}
