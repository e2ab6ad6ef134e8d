#include <gtest/gtest.h>

#include "engine/AmpModel.h"
#include "engine/SpeakerLoad.h"
#include "tests/engine/AmpPath.h"
#include "tests/engine/SignalMeasure.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
    using k36e::AmpModel;
    using k36e::SpeakerLoad;

    using k36test::AmpPath;

    // The Thevenin values stay as the model has them after prepare; a test that needs a certain
    // load sets them itself.
    std::unique_ptr<AmpModel> preparedAmp (double rate)
    {
        auto amp = std::make_unique<AmpModel>();
        amp->prepare (rate);
        return amp;
    }

    // 64 points spaced evenly in log frequency: k = 0 gives 18 Hz, k = 32 about 650 Hz, k = 56
    // about 9582 Hz and k = 63 gives 21000 Hz.
    double tableFrequency (int k)  { return 18.0 * std::pow (21000.0 / 18.0, k / 63.0); }

    // A music-like test signal: a chord of sines with a slow tremolo.
    double musicSample (double level, double rate, long n)
    {
        // The four weights add up to 1, so the chord stays within plus or minus 1 and level is the
        // upper limit of the signal's peak.
        static const std::vector<k36test::Tone> chord { { 0.4, 110.0, 0.0 }, { 0.28, 440.0, 1.0 }, { 0.2, 1320.0, 2.0 },
                                                        { 0.12, 3520.0, 0.5 } };
        // Swings between 0.5 and 1.0 at 0.7 Hz, one cycle in about 1.43 s.
        const auto tremolo = 0.75 + 0.25 * std::sin (k36test::twoPi * 0.7 * static_cast<double> (n) / rate);
        return level * tremolo * k36test::toneSample (chord, rate, n);
    }
}

TEST (AmpModel, RestsAtTheRestOutputAndFreezesInPlaceAfterAtLeast2048SilentSamples)
{
    auto amp = preparedAmp (48000.0);

    for (int n = 1; n <= 2048; ++n)
    {
        const auto y = amp->processSample (0.0);
        ASSERT_NEAR (y, AmpModel::restOutput, 1e-4) << "sample " << n;
        ASSERT_FALSE (amp->frozen);
        ASSERT_GE (amp->evaluationCount, 1);
    }

    auto last = 0.0;
    long silent = 2048;

    while (! amp->frozen && silent < 60L * 48000L)
    {
        last = amp->processSample (0.0);
        ++silent;
    }

    // The rest values are a snapshot, not the model's own equilibrium: it settles
    // on from there before it freezes.
    ASSERT_TRUE (amp->frozen);

    const auto held = *amp;
    amp->evaluationCount = -1;

    for (int n = 0; n < 1000; ++n)
        ASSERT_EQ (amp->processSample (5e-8), last) << "a frozen model holds its last output";

    EXPECT_EQ (amp->evaluationCount, -1) << "a frozen model computes nothing";
    EXPECT_EQ (amp->flux, held.flux);
    EXPECT_EQ (amp->primaryVoltage, held.primaryVoltage);
    EXPECT_EQ (amp->driverCoupling, held.driverCoupling);

    amp->processSample (1e-7);
    EXPECT_FALSE (amp->frozen);
    EXPECT_GE (amp->evaluationCount, 1);
}

TEST (AmpModel, LowLevelResponseMatchesTheAmplifierResponseTables)
{
    // Around -40 dBFS the amplifier path's magnitude relative to the dry input is what
    // the gain-match curve's amplifier tables hold: near 1, between 0.86 and 1.03,
    // and 0.9872 / 0.9999 (step 1 at 18 / 650 Hz), 0.8884 / 0.8826 (step 5 at
    // 18 / 9582 Hz) at the lower rates.
    constexpr double rate = 48000.0;
    std::vector<k36test::Tone> tones;

    // Rounding to whole hertz gives each tone a whole number of cycles in one second, the 48000
    // samples passed to recordTones below.
    for (int k = 0; k < 64; k += 3)
        tones.push_back ({ 0.003, std::round (tableFrequency (k)), 0.37 * k });

    // Entries 32 and 56 are not multiples of 3, so the loop skips them; they are added because the
    // quoted values at 650 and 9582 Hz need a tone there.
    tones.push_back ({ 0.003, std::round (tableFrequency (32)), 0.1 });
    tones.push_back ({ 0.003, std::round (tableFrequency (56)), 0.2 });
    tones.push_back ({ 0.003, 21000.0, 0.3 });

    struct Quoted { int step; double hz; double value; };
    const Quoted quoted[] { { 1, 18.0, 0.9872 }, { 1, 650.0, 0.9999 }, { 5, 18.0, 0.8884 }, { 5, 9582.0, 0.8826 } };

    for (int step = 1; step <= 5; ++step)
    {
        AmpPath path (rate, step);
        auto recording = k36test::recordTones ([&path] (double x) { return path.process (x); },
                                               tones, rate, static_cast<long> (0.5 * rate), static_cast<long> (rate));
        // Slow drift is taken out of the output before the gains are read, since it would
        // otherwise disturb the lowest tones most.
        recording.out = k36test::withoutTrend (recording.out);

        for (const auto& tone : tones)
        {
            const auto gain = std::abs (recording.gainAt (tone.hz, rate));
            EXPECT_GE (gain, 0.86) << "step " << step << " at " << tone.hz << " Hz";
            EXPECT_LE (gain, 1.03) << "step " << step << " at " << tone.hz << " Hz";

            for (const auto& q : quoted)
            {
                // Steps 2 to 4 have no quoted values and are held to the range alone. The 1 Hz
                // window pairs a quoted frequency with its rounded tone without comparing doubles
                // for equality.
                if (q.step == step && std::abs (q.hz - tone.hz) < 1.0)
                {
                    EXPECT_NEAR (gain, q.value, 0.006) << "step " << step << " at " << tone.hz << " Hz";
                }
            }
        }

        // Confirms that the measurement stayed in the low-level range: one overdriven sample would
        // make the gains above depend on level.
        EXPECT_EQ (path.amp->overdriveCount, 0) << "step " << step;
    }
}

TEST (AmpModel, DrivenHardStaysFiniteAndBoundedAndCountsOverdrive)
{
    constexpr double rate = 48000.0;

    // Both levels share the same limits although the drive more than triples, so the upper one
    // shows that the output saturates. The lower one rules out a model that stays finite by going
    // quiet.
    for (auto level : { 3.0, 10.0 })
    {
        AmpPath path (rate, 1);
        auto peak = 0.0;

        for (long n = 0; n < static_cast<long> (0.5 * rate); ++n)
        {
            const auto y = path.process (musicSample (level, rate, n));
            ASSERT_TRUE (std::isfinite (y)) << "sample " << n;
            peak = std::max (peak, std::abs (y));
        }

        EXPECT_GT (path.amp->overdriveCount, 0) << "level " << level;
        EXPECT_LT (peak, 10.0) << "level " << level;
        EXPECT_GT (peak, 0.3) << "level " << level;
    }
}

TEST (AmpModel, EverySampleStaysWithinTheEvaluationBudget)
{
    constexpr double rate = 44100.0;

    for (int step : { 1, 5 })
    {
        AmpPath path (rate, step);
        auto total = 0L;
        auto worst = 0;
        long n = 0;

        // The index n runs on through the calls, so the signals join up and the model's state
        // carries over from one passage to the next. A failed ASSERT leaves just this lambda; the
        // later passages still run.
        const auto run = [&] (long count, auto&& signal)
        {
            for (long i = 0; i < count; ++i, ++n)
            {
                // Zeroed for each sample so that one which computes nothing, as in the frozen part
                // of the opening silence, adds nothing to the total.
                path.amp->evaluationCount = 0;
                path.process (signal (n));
                worst = std::max (worst, static_cast<int> (path.amp->evaluationCount));
                total += path.amp->evaluationCount;
                ASSERT_LE (path.amp->evaluationCount, AmpModel::maxEvaluationsPerSample) << "sample " << n;
            }
        };

        run (4000, [] (long) { return 0.0; });
        run (8000, [&] (long i) { return musicSample (0.05, rate, i); });
        run (8000, [&] (long i) { return musicSample (0.5, rate, i); });
        run (8000, [&] (long i) { return musicSample (20.0, rate, i); });
        // 50 samples at each level make a 441 Hz square wave at 44100 Hz. The passage begins at n
        // = 28000, where 28000 / 50 = 560 is even, so it starts at +3.
        run (2000, [] (long i) { return (i / 50) % 2 == 0 ? 3.0 : -3.0; });   // hard steps
        // n runs from 30000 to 31999 here, which gives four impulses, at 30000, 30500, 31000 and
        // 31500.
        run (2000, [] (long i) { return i % 500 == 0 ? 30.0 : 0.0; });       // impulses

        EXPECT_GT (worst, 4) << "the hard passages reach the fallback";
        // The average is over 32000 samples, the cheap frozen ones included, so the total must
        // stay below 192000 evaluations.
        EXPECT_LT (static_cast<double> (total) / static_cast<double> (n), 6.0);
    }
}

TEST (AmpModel, PredictorWithoutSensitivityLetsTheFeedbackHoldTheFirstGrid)
{
    struct Case { int step; double du; bool moves; };
    // The cases straddle a 400 V limit on the move. At step 1, where the feedback scale is about
    // 1, a du of 4.99 gives 4.99 / 0.0125 = 399.2 V and is followed, while 5.0 gives 400 V and is
    // not. At step 5 the smaller scale brings the limit down to somewhere between 0.5 and 0.8.
    const Case cases[] { { 1, 0.001, true }, { 1, -2.0, true }, { 1, 4.99, true }, { 1, 5.0, false },
                         { 5, 0.5, true }, { 5, -0.8, false }, { 5, 1.0, false } };

    for (const auto& c : cases)
    {
        auto amp = preparedAmp (48000.0);
        amp->feedbackScale = AmpModel::feedbackScaleForLoadStep (c.step);
        ASSERT_FALSE (amp->sensitivityValid);

        const auto start = amp->primaryVoltage;
        // predict takes the drive itself, not a change. The model has processed nothing yet, so du
        // counts from a drive of zero.
        const auto predicted = amp->predict (c.du);
        const auto expected = c.moves ? start - c.du / (0.0125 * amp->feedbackScale) : start;

        EXPECT_NEAR (predicted.x, expected, 1e-9) << "step " << c.step << ", du " << c.du;
        EXPECT_LT (std::abs (predicted.x - start), 400.0);
        // Without a sensitivity just x is moved; the other two unknowns start from their last
        // values.
        EXPECT_EQ (predicted.y, amp->inverterOut);
        EXPECT_EQ (predicted.z, amp->outputCathode);
    }
}

TEST (AmpModel, NonFiniteDriveYieldsZeroAndLeavesTheModelAtRest)
{
    auto amp = preparedAmp (48000.0);

    // Takes the model well away from rest first. Otherwise the rest output expected after the bad
    // samples would prove nothing about a reset.
    for (int n = 0; n < 200; ++n)
        amp->processSample (0.3 * std::sin (0.05 * n));

    EXPECT_EQ (amp->processSample (std::numeric_limits<double>::quiet_NaN()), 0.0);
    EXPECT_EQ (amp->processSample (std::numeric_limits<double>::infinity()), 0.0);
    EXPECT_NEAR (amp->processSample (0.0), AmpModel::restOutput, 1e-5);

    // The model must also work on afterwards: a NaN left in its state would spread into these
    // outputs.
    for (int n = 0; n < 200; ++n)
        ASSERT_TRUE (std::isfinite (amp->processSample (0.3 * std::sin (0.05 * n))));
}

TEST (AmpModel, JacobianMatchesTheResidualsFiniteDifferences)
{
    // Newton and the predictor both rest on the analytic derivatives.
    auto amp = preparedAmp (48000.0);
    amp->theveninResistance = 7.7;
    amp->theveninVoltage = 0.05;

    struct At { double u, x, y, z; };
    const At points[] { { 0.0, -0.01, -0.03, 17.9 }, { 0.3, -20.0, 5.0, 18.0 }, { -1.0, 50.0, -10.0, 17.0 }, { 2.0, -150.0, 30.0, 20.0 } };
    // One step size per unknown, x, y and z. The points have x as large as 150 in magnitude, so it
    // gets the larger step to keep rounding from swamping the difference.
    const double steps[3] { 1e-5, 1e-6, 1e-6 };

    for (const auto& p : points)
    {
        const auto at = amp->evaluate (p.u, amp->flux, p.x, p.y, p.z);

        // Central differences, one column at a time. For x = -20 the residuals are taken at
        // -19.99999 and -20.00001 and their difference is divided by 2e-5. The flux stays the same
        // throughout, so just the one unknown varies.
        for (int c = 0; c < 3; ++c)
        {
            double up[3] { p.x, p.y, p.z }, down[3] { p.x, p.y, p.z };
            up[c] += steps[c];
            down[c] -= steps[c];
            const auto plus = amp->evaluate (p.u, amp->flux, up[0], up[1], up[2]);
            const auto minus = amp->evaluate (p.u, amp->flux, down[0], down[1], down[2]);

            for (int r = 0; r < 3; ++r)
            {
                const auto numeric = (plus.residual[r] - minus.residual[r]) / (2.0 * steps[c]);
                // The tolerance is 1e-5 absolute for small derivatives and turns relative for
                // large ones.
                EXPECT_NEAR (at.jacobian[r][c], numeric, 1e-5 * (1.0 + std::abs (numeric))) << "J[" << r << "][" << c << "] at x " << p.x;
            }
        }

        // The same check for the derivative by the drive, which the predictor's sensitivity
        // depends on.
        const auto plus = amp->evaluate (p.u + 1e-6, amp->flux, p.x, p.y, p.z);
        const auto minus = amp->evaluate (p.u - 1e-6, amp->flux, p.x, p.y, p.z);

        for (int r = 0; r < 3; ++r)
        {
            const auto numeric = (plus.residual[r] - minus.residual[r]) / 2e-6;
            EXPECT_NEAR (at.residualByInput[r], numeric, 1e-5 * (1.0 + std::abs (numeric))) << "dr" << r << "/du at x " << p.x;
        }
    }
}

TEST (AmpModel, NewtonFailureHandsTheBestPointToTheScalarFallback)
{
    auto reference = preparedAmp (48000.0);
    reference->theveninResistance = 8.0;
    ASSERT_TRUE (reference->solveNewton (0.2, reference->predict (0.2)));
    const auto solution = reference->primaryVoltage;

    auto amp = preparedAmp (48000.0);
    amp->theveninResistance = 8.0;

    // One evaluation short of the budget: Newton gets its start point only, and fails.
    // The inverter output starts above where the inverter would put it (it
    // conducts there), so the start is evaluated as it is.
    const AmpModel::Point start { solution + 45.0, amp->inverterOut + 150.0, amp->outputCathode };
    amp->evaluationCount = 15;

    EXPECT_FALSE (amp->solveNewton (0.2, start));
    EXPECT_EQ (amp->primaryVoltage, start.x);
    EXPECT_EQ (amp->inverterOut, start.y);
    EXPECT_FALSE (amp->sensitivityValid);

    amp->evaluationCount = 0;
    amp->solveScalar (0.2);
    EXPECT_LE (amp->evaluationCount, AmpModel::maxEvaluationsPerSample);
    EXPECT_NEAR (amp->primaryVoltage, solution, 2.0) << "the bracket closes in on the solution within its budget";
}

TEST (AmpModel, WithoutATheveninResistanceTheLoadIsFifteenOhms)
{
    // 9375 ohms on the primary of the 25:1 transformer: 15 ohms at the secondary.
    auto fixedLoad = preparedAmp (48000.0);
    // A transformer scales resistance by the square of its ratio: 9375 / (25 * 25) = 15. The first
    // model keeps its default resistance, and both get the same drive.
    auto fifteenOhms = preparedAmp (48000.0);
    fifteenOhms->theveninResistance = 15.0;

    for (long n = 0; n < 4800; ++n)
    {
        const auto u = musicSample (1.0, 48000.0, n) * AmpModel::driveGain;
        const auto a = fixedLoad->processSample (u);
        const auto b = fifteenOhms->processSample (u);
        ASSERT_NEAR (a, b, 1e-9 * (1.0 + std::abs (b))) << "sample " << n;
    }
}

TEST (AmpModel, LessFeedbackHoldsTheLoudspeakerMoreLoosely)
{
    // The output impedance from the drop between a light and a heavy resistive load.
    const auto outputOhms = [] (int step)
    {
        double level[2];
        // 1e6 ohms stands for an open output and 8 ohms for the heavy load. The formula below
        // relies on this order.
        const double loads[2] { 1e6, 8.0 };

        for (int i = 0; i < 2; ++i)
        {
            // A new model for each load, so that the second measurement does not start from the
            // state the first one left.
            auto amp = preparedAmp (48000.0);
            amp->feedbackScale = AmpModel::feedbackScaleForLoadStep (step);
            amp->theveninResistance = loads[i];

            const auto recording = k36test::recordTones ([&amp] (double x) { return amp->processSample (x * AmpModel::driveGain); },
                                                         { { 0.002, 1000.0, 0.0 } }, 48000.0, 9600, 4800);
            level[i] = std::abs (recording.gainAt (1000.0, 48000.0));
        }

        // The output impedance R and the load form a divider, level[1] = level[0] * 8 / (8 + R),
        // solved here for R. With levels of 1.0 and 0.8 that is 8 * (1.25 - 1) = 2 ohms.
        return loads[1] * (level[0] / level[1] - 1.0);
    };

    const auto tight = outputOhms (1), loose = outputOhms (5);
    EXPECT_GT (tight, 0.0);
    EXPECT_GT (loose, 4.0 * tight);
}

TEST (AmpModel, PredictorMovesTheLastSolutionAlongItsDriveSensitivity)
{
    // Driven at the loosest Load step, where a predictor that also follows the
    // other state changes would land somewhere else.
    AmpPath path (48000.0, 5);

    long n = 0;

    for (; n < 2400 || (! path.amp->sensitivityValid && n < 4800); ++n)
        path.process (musicSample (1.0, 48000.0, n));

    auto& amp = *path.amp;
    ASSERT_TRUE (amp.sensitivityValid);

    // The sensitivity is the converged solution's slope against the drive.
    {
        const auto u = amp.lastInput, h = 1e-3;
        auto below = std::make_unique<AmpModel> (amp), above = std::make_unique<AmpModel> (amp), at = std::make_unique<AmpModel> (amp);
        ASSERT_TRUE (below->solveNewton (u - h, below->predict (u - h)));
        ASSERT_TRUE (above->solveNewton (u + h, above->predict (u + h)));
        ASSERT_TRUE (at->solveNewton (u, at->predict (u)));

        const double numeric[3] { (above->solution.x - below->solution.x) / (2.0 * h),
                                  (above->solution.y - below->solution.y) / (2.0 * h),
                                  (above->solution.z - below->solution.z) / (2.0 * h) };

        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR (at->sensitivity[i], numeric[i], 1e-3 * (1.0 + std::abs (numeric[i]))) << "d" << "xyz"[i] << "/du";
    }

    const auto x = amp.primaryVoltage, y = amp.inverterOut, z = amp.outputCathode;

    // An earlier solution four times nearer in drive is moved instead of the last
    // one; a farther or invalid one is not.
    {
        const auto u0 = amp.lastInput + 1.0;
        AmpModel::PastSolution past { u0, x + 10.0, y - 3.0, z + 2.0, { 1.0, 2.0, 3.0 }, true };

        struct PastCase { double u; bool valid; double x, y, z; };
        const PastCase pastCases[] {
            { u0 + 0.01, true,  x + 10.01, y - 2.98, z + 2.03 },
            { u0 - 0.15, true,  x + 9.85,  y - 3.3,  z + 1.55 },
            { u0 + 0.01, false, x + 1.01 * amp.sensitivity[0], y + 1.01 * amp.sensitivity[1], std::max (z + 1.01 * amp.sensitivity[2], 0.0) },
            { amp.lastInput + 0.3, true, x + 0.3 * amp.sensitivity[0], y + 0.3 * amp.sensitivity[1], std::max (z + 0.3 * amp.sensitivity[2], 0.0) },
        };

        for (const auto& c : pastCases)
        {
            auto probe = std::make_unique<AmpModel> (amp);

            for (auto& p : probe->pastSolutions)
                p.valid = false;

            probe->pastSolutions[1] = past;
            probe->pastSolutions[1].valid = c.valid;
            const auto p = probe->predict (c.u);
            EXPECT_NEAR (p.x, c.x, 1e-9 * (1.0 + std::abs (c.x))) << "u " << c.u << (c.valid ? "" : ", invalid");
            EXPECT_NEAR (p.y, c.y, 1e-9 * (1.0 + std::abs (c.y))) << "u " << c.u << (c.valid ? "" : ", invalid");
            EXPECT_NEAR (p.z, c.z, 1e-9 * (1.0 + std::abs (c.z))) << "u " << c.u << (c.valid ? "" : ", invalid");
        }
    }

    // From here on only the last solution: no earlier one lies nearer in drive.
    for (auto& past : amp.pastSolutions)
        past.valid = false;

    struct Case { double du, zSensitivity; double x, y, z; };
    const double s0 = amp.sensitivity[0], s1 = amp.sensitivity[1], s2 = amp.sensitivity[2];
    const auto tooFar = 1200.0 / std::abs (s0);
    const Case cases[] {
        { 0.01, s2, x + 0.01 * s0, y + 0.01 * s1, z + 0.01 * s2 },
        { -0.2, s2, x - 0.2 * s0, y - 0.2 * s1, std::max (z - 0.2 * s2, 0.0) },
        { 1.01 * tooFar, s2, x, y + 1.01 * tooFar * s1, std::max (z + 1.01 * tooFar * s2, 0.0) },   // 1200 V or more: x stays
        { 0.01, 1e5, x + 0.01 * s0, y + 0.01 * s1, z + 0.01 * 1e5 },                                // the cathode may climb far
        { 0.01, -1e5, x + 0.01 * s0, y + 0.01 * s1, 0.0 },                                          // but never below ground
    };

    for (const auto& c : cases)
    {
        amp.sensitivity[2] = c.zSensitivity;
        const auto p = amp.predict (amp.lastInput + c.du);
        EXPECT_DOUBLE_EQ (p.x, c.x) << "du " << c.du;
        EXPECT_DOUBLE_EQ (p.y, c.y) << "du " << c.du;
        EXPECT_DOUBLE_EQ (p.z, c.z) << "du " << c.du;
    }
}

TEST (AmpModel, NewtonFailureKeepsTheBestPointOfTheRunNotTheLast)
{
    // A hard transient from a settled state: the run's trials do not all improve
    // on one another. Cutting the budget after k evaluations must leave the best
    // of those k points, so the stored point's norm can only fall as k grows,
    // even where the k-th trial is worse than an earlier one.
    AmpPath path (48000.0, 3);

    for (long n = 0; n < 2400; ++n)
        path.process (musicSample (0.5, 48000.0, n));

    const auto u = -25.0;
    const auto start = path.amp->predict (u);
    const auto normAt = [&] (const AmpModel& a)
    {
        auto probe = std::make_unique<AmpModel> (a);
        return probe->evaluate (u, a.flux, a.primaryVoltage, a.inverterOut, a.outputCathode).norm;
    };

    auto previous = std::numeric_limits<double>::infinity();
    auto worseLastTrials = 0;

    for (int k = 1; k <= 16; ++k)
    {
        auto amp = std::make_unique<AmpModel> (*path.amp);
        amp->evaluationCount = 16 - k;

        if (amp->solveNewton (u, start))
            break;   // converged within k evaluations: no failure left to look at

        const auto norm = normAt (*amp);
        EXPECT_LE (norm, previous) << "budget " << k;

        // The same point as with one evaluation fewer although this run made k of
        // them: its last trial was no better than an earlier one.
        if (norm == previous && amp->evaluationCount == 16)
            ++worseLastTrials;

        previous = norm;

        if (amp->evaluationCount < 16)
            break;   // failed before the budget ran out: every larger budget runs the same
    }

    EXPECT_GT (worseLastTrials, 0) << "the fixture must contain a last trial worse than an earlier one";
}

TEST (AmpModel, FreezesInPlaceAfterSilenceAtEveryLoadStep)
{
    constexpr double rate = 48000.0;

    for (int step = 1; step <= 5; ++step)
    {
        AmpPath path (rate, step);

        for (long n = 0; n < 4800; ++n)
            path.process (musicSample (0.5, rate, n));

        long silent = 0;
        auto last = 0.0;

        while (! path.amp->frozen && silent < static_cast<long> (60.0 * rate))
        {
            last = path.process (0.0);
            ++silent;
        }

        ASSERT_TRUE (path.amp->frozen) << "step " << step;
        EXPECT_GT (silent, 2048) << "step " << step;

        // The core keeps the note's remanence; the output stays where it was.
        EXPECT_NE (path.amp->play[0], preparedAmp (rate)->play[0]) << "step " << step;
        path.amp->evaluationCount = -1;

        for (int n = 0; n < 100; ++n)
            EXPECT_EQ (path.process (0.0), last) << "step " << step;

        EXPECT_EQ (path.amp->evaluationCount, -1) << "step " << step << ": a frozen model computes nothing";
    }
}

namespace
{
    // 4 s of a varied drive: a sine sweep from 30 Hz to 18 kHz with bursts of
    // four times its level, single-sample clicks and short silences.
    double variedSample (double level, double rate, long n)
    {
        const auto t = static_cast<double> (n) / rate;
        constexpr double seconds = 4.0, from = 30.0, ratio = 600.0;
        // The integral of the rising frequency 30 * 600^(t / 4), so the phase has no jumps: 30 Hz
        // at the start, about 735 Hz at 2 s and 18 kHz at 4 s.
        const auto phase = k36test::twoPi * from * seconds / std::log (ratio) * (std::pow (ratio, t / seconds) - 1.0);
        auto x = 0.25 * std::sin (phase);

        // The first 0.06 s of each 0.3 s, which raises the sine's peak from 0.25 to 1.0.
        if (std::fmod (t, 0.3) < 0.06)
            x *= 4.0;

        // Also true at n = 0, so the signal opens with a click; at 48 kHz the next ones follow
        // about every 0.25 s.
        if (n % 12007 == 0)
            x += 1.0;

        // Comes last so that it also silences bursts and clicks. At 48 kHz the 0.07 s are about
        // 3360 samples, more than the 2048 that freezing needs.
        if (std::fmod (t, 1.0) > 0.93)
            x = 0.0;

        return level * x;
    }
}

TEST (AmpModel, SmallPentodeBiasCarriedAcrossSamplesChangesNothing)
{
    // The same amplifier once with the small pentodes' bias carried from sample
    // to sample and once worked out afresh in every sample: every Load step,
    // moderate and driven 20 dB hotter, to the last bit.
    constexpr double rate = 48000.0;
    constexpr long length = static_cast<long> (4.0 * rate);

    for (const auto level : { 1.0, 10.0 })
    {
        for (int step = 1; step <= 5; ++step)
        {
            AmpPath carried (rate, step), fresh (rate, step);
            long fallbacks = 0;

            for (long n = 0; n < length; ++n)
            {
                fresh.amp->driverBias = {};
                fresh.amp->inverterBias = {};

                const auto x = variedSample (level, rate, n);
                const auto a = carried.process (x);
                const auto b = fresh.process (x);
                ASSERT_EQ (a, b) << "level " << level << " step " << step << " sample " << n;

            }

            fallbacks = carried.amp->fallbackCount;

            if (level > 1.0)
            {
                EXPECT_GT (fallbacks, 0) << "step " << step << ": the driven run must reach the scalar fallback";
            }
        }
    }
}
