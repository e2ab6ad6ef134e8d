/*
 * Checks how the engine behaves while it runs, by driving it one sample at a time and then reading
 * its own fields: the setup for each rate, parameter ramps, supply drift, reset, copying, history
 * replay and recovery from bad numbers. Tests compare either with fixed values or with a second
 * engine taken through matching calls. Where two engines should do identical arithmetic the
 * comparison is exact, so a change that reorders floating-point work on just one of the two routes
 * shows up here.
 */
#include <gtest/gtest.h>

#include "tests/common/AllocationCounter.h"
#include "tests/engine/EngineTestHelpers.h"

#include <limits>
#include <vector>

using namespace k36test;

namespace
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

    // The sample index is passed on to testSignal, so a call that starts where the last one
    // stopped continues the same waveform. Rendering moves the engine on, so two engines can be
    // compared only if both have seen the same samples before.
    std::vector<double> render (k36e::K36Engine& e, int from, int count)
    {
        std::vector<double> out;
        out.reserve (static_cast<size_t> (count));

        for (int n = from; n < from + count; ++n)
            out.push_back (e.processSample (testSignal (n)));

        return out;
    }
}

TEST (K36EngineRuntime, OversamplingAndLatencyFollowTheRate)
{
    struct Case { double rate; std::uint32_t oversampling, latency; double internalRate; };

    // The pairs around 88 kHz and 176 kHz pin the switching points. At 87999 the factor is still
    // 4, giving 87999 * 4 = 351996, while at 88000 it drops to 2. From 176000 up there is no
    // oversampling and so no filter delay.
    const Case cases[] {
        { 44100.0, 4, 91, 176400.0 }, { 48000.0, 4, 91, 192000.0 }, { 87999.0, 4, 91, 351996.0 },
        { 88000.0, 2, 71, 176000.0 }, { 88200.0, 2, 71, 176400.0 }, { 96000.0, 2, 71, 192000.0 },
        { 176000.0, 1, 0, 176000.0 }, { 176400.0, 1, 0, 176400.0 }, { 192000.0, 1, 0, 192000.0 },
        // A rate that is not a positive number is taken as 48 kHz.
        { 0.0, 4, 91, 192000.0 }, { -44100.0, 4, 91, 192000.0 }, { notANumber, 4, 91, 192000.0 },
    };

    for (const auto& c : cases)
    {
        k36e::K36Engine e;
        e.prepare (c.rate);
        EXPECT_TRUE (e.prepared);
        EXPECT_EQ (e.oversampling, c.oversampling) << c.rate;
        EXPECT_EQ (e.latency, c.latency) << c.rate;
        EXPECT_EQ (e.internalRate, c.internalRate) << c.rate;
    }
}

// The reported latency is the delay of the signal path: a step comes out with its
// midpoint at that many samples.
TEST (K36EngineRuntime, ImpulseThroughTheFiltersPeaksAtTheLatency)
{
    for (const double rate : { 48000.0, 96000.0 })
    {
        auto e = preparedEngine (Era::y1952, rate);
        // A wandering supply would add movement of its own to the output, and the search below
        // must see only the step.
        e.driftOn = false;

        // The circuit's own response is slow next to the filters, so the output's
        // largest jump sits where the filters put the input's step.
        double previous = 0.0, largestJump = 0.0;
        // Stays at -1 if the output never moves, which cannot equal a latency.
        int where = -1;

        for (int n = 0; n < 400; ++n)
        {
            // The step enters at n = 10, so positions are counted from there. With a latency of 91
            // the largest jump is expected at n = 101, well inside the 400 samples.
            const auto y = e.processSample (n >= 10 ? 0.01 : 0.0);

            if (std::abs (y - previous) > largestJump)
            {
                largestJump = std::abs (y - previous);
                where = n - 10;
            }

            previous = y;
        }

        EXPECT_EQ (where, static_cast<int> (e.latency)) << rate;
    }
}

TEST (K36EngineRuntime, RampLengthsFollowTheAmount)
{
    struct Case { double amount, rate; int steps; };

    // Full amount is 80 ms and the shortest ramp is 5 ms: 48000 * 0.08 = 3840 and 48000 * 0.005 =
    // 240. An amount of 0.01 would give 38.4 steps, so the 5 ms floor applies. Amounts above 1
    // count as 1, and negative or NaN amounts count as 0.
    const Case cases[] {
        { 0.0, 48000.0, 240 }, { -1.0, 48000.0, 240 }, { notANumber, 48000.0, 240 }, { 0.01, 48000.0, 240 },
        { 0.5, 48000.0, 1920 }, { 1.0, 48000.0, 3840 }, { 7.0, 48000.0, 3840 }, { 1.0, 44100.0, 3528 },
        { 0.5, 100.0, 4 }, { 0.0, 100.0, 1 },   // shorter than one sample: still one step
    };

    for (const auto& c : cases)
    {
        auto e = preparedEngine (Era::y1952, c.rate, circuit (-1.0, 0.0));
        e.setParametersSmoothed (circuit (1.0, 0.0), c.amount);
        EXPECT_EQ (e.rampRemaining, c.steps) << c.amount << " at " << c.rate;
    }
}

TEST (K36EngineRuntime, RampMovesLinearlyAndLandsOnTheTarget)
{
    auto e = preparedEngine (Era::y1957, 48000.0, circuit (-1.0, 0.5, -1.0, 0, 0.0));
    e.setParametersSmoothed (circuit (1.0, -0.5, -1.0, 0, 1000.0), 0.0);
    ASSERT_EQ (e.rampRemaining, 240);

    for (int n = 0; n < 120; ++n)
        e.processSample (0.0);

    // Halfway through the 240 steps each value is at the mean of start and target, for example -1
    // + 2 * 120 / 240 = 0 for the bass. The small tolerances leave room for rounding on the way.
    EXPECT_NEAR (e.params.bass, 0.0, 1e-12);
    EXPECT_NEAR (e.params.treble, 0.0, 1e-12);
    EXPECT_NEAR (e.params.sourceOhms, 500.0, 1e-9);

    for (int n = 0; n < 120; ++n)
        e.processSample (0.0);

    // Exact equality: the end of the ramp has to be the target itself, not a sum of increments
    // that lands close to it.
    EXPECT_EQ (e.rampRemaining, 0);
    EXPECT_EQ (e.params.bass, 1.0);
    EXPECT_EQ (e.params.treble, -0.5);
    EXPECT_EQ (e.params.sourceOhms, 1000.0);

    // The matrices follow the ramp: the engine now solves the target network.
    auto target = preparedEngine (Era::y1957, 48000.0, circuit (1.0, -0.5, -1.0, 0, 1000.0));
    // Each engine keeps two matrix slots and may be using a different one, so each side is indexed
    // by its own activeMatrix.
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ (e.inverse[e.activeMatrix][k][k], target.inverse[target.activeMatrix][k][k]);

    // setParameters ends a running ramp.
    e.setParametersSmoothed (circuit (0.0, 0.0), 1.0);
    // One sample into a ramp of 3840 steps, so there is still a long ramp left for setParameters
    // to end.
    e.processSample (0.0);
    e.setParameters (circuit (0.25, 0.25));
    EXPECT_EQ (e.rampRemaining, 0);
    EXPECT_EQ (e.params.bass, 0.25);
}

TEST (K36EngineRuntime, ShelfRampsBetweenOpenAndTap)
{
    // Open tap to a tap resistor: starts from 1.2e7 ohm with the open-tap shunts gone.
    {
        auto e = preparedEngine (Era::y1952, 48000.0, circuit (0.0, 0.0, -1.0, 1));
        e.setParametersSmoothed (circuit (0.0, 0.0, 10000.0, 0), 0.0);

        // These hold as soon as the ramp is requested, before any sample runs. The open tap's -1.0
        // is no resistance to interpolate from, so a very large one stands in for it and the open
        // flag is cleared at once.
        EXPECT_EQ (e.params.shelfOhms, 1.2e7);
        EXPECT_EQ (e.params.shelfOpen, 0u);
        EXPECT_TRUE (e.shelfRamping);
        EXPECT_EQ (e.resistorCount, 15);   // tap to ground in place of the two shunts

        e.processSample (0.0);
        EXPECT_LT (e.params.shelfOhms, 1.2e7);
        EXPECT_GT (e.params.shelfOhms, 10000.0);

        // Starts at 1 because one of the 240 steps was already taken above.
        for (int n = 1; n < 240; ++n)
            e.processSample (0.0);

        EXPECT_EQ (e.params.shelfOhms, 10000.0);
        EXPECT_FALSE (e.shelfRamping);
    }

    // A tap resistor to an open tap: ends open, and says so one step ahead.
    {
        auto e = preparedEngine (Era::y1952, 48000.0, circuit (0.0, 0.0, 10000.0, 0));
        e.setParametersSmoothed (circuit (0.0, 0.0, -1.0, 1), 0.0);

        // The flag is read before each sample, so it must be false while two or more steps remain.
        // After 239 samples exactly one is left, and only then does it turn true.
        for (int n = 0; n < 239; ++n)
        {
            EXPECT_FALSE (e.isOnLastStepOpeningShelf()) << n;
            e.processSample (0.0);
        }

        EXPECT_TRUE (e.isOnLastStepOpeningShelf());
        EXPECT_EQ (e.params.shelfOpen, 0u);
        e.processSample (0.0);

        // The flag and the -1.0 arrive together on the 240th step. Until then the network has 15
        // resistors, with the tap resistor in place; opening the tap brings the two shunts back in
        // its stead, which makes 16.
        EXPECT_EQ (e.params.shelfOpen, 1u);
        EXPECT_EQ (e.params.shelfOhms, -1.0);
        EXPECT_FALSE (e.shelfEndsOpen);
        EXPECT_EQ (e.resistorCount, 16);
    }

    // Open to open: no shelf ramp at all.
    {
        auto e = preparedEngine (Era::y1952, 48000.0, circuit (0.0, 0.0, -1.0, 1));
        e.setParametersSmoothed (circuit (0.5, 0.0, -1.0, 1), 0.0);
        EXPECT_FALSE (e.shelfRamping);
        EXPECT_EQ (e.params.shelfOpen, 1u);
        EXPECT_EQ (e.params.shelfOhms, -1.0);
    }

    // A fade copy frozen mid-ramp stays where it was.
    {
        auto e = preparedEngine (Era::y1952, 48000.0, circuit (-1.0, 0.0, 10000.0, 0));
        e.setParametersSmoothed (circuit (1.0, 0.0, -1.0, 1), 0.0);

        // Stops after 100 of 240 steps, with the bass at about -1 + 2 * 100 / 240 = -0.17 and the
        // shelf partway to open.
        for (int n = 0; n < 100; ++n)
            e.processSample (0.0);

        auto copy = e;
        copy.freezeRamp();
        const auto bass = copy.params.bass;
        const auto shelf = copy.params.shelfOhms;

        // More samples than the 140 steps that were left, so a copy that still ramped would have
        // reached the target and opened its tap.
        for (int n = 0; n < 300; ++n)
            copy.processSample (0.0);

        EXPECT_EQ (copy.params.bass, bass);
        EXPECT_EQ (copy.params.shelfOhms, shelf);
        EXPECT_EQ (copy.params.shelfOpen, 0u);
    }
}

TEST (K36EngineRuntime, DriftStaysInBoundsAndRepeats)
{
    auto a = preparedEngine (Era::y1952, 48000.0);
    auto b = preparedEngine (Era::y1952, 48000.0);
    a.driftAmount = b.driftAmount = 5.0;   // drives the limits
    // Both start outside the expected range on the far side, so the first ratio replaces them.
    double lowest = 2.0, highest = 0.0;

    for (double seconds = 0.0; seconds < 600.0; seconds += 0.37)
    {
        // Each position is set and one sample is processed before the supply is read. Steps of
        // 0.37 s cover ten minutes with some 1600 readings instead of running every sample.
        a.setTimelinePosition (seconds);
        a.processSample (0.0);
        const auto ratio = a.supply / a.baseSupply;
        lowest = std::min (lowest, ratio);
        highest = std::max (highest, ratio);
        EXPECT_EQ (a.baseSupply, 250.0);

        b.setTimelinePosition (seconds);
        // The input differs from the one given to the other engine on purpose: supply and rest
        // current have to follow from the timeline position alone, not from the signal.
        b.processSample (0.3);
        EXPECT_EQ (b.supply, a.supply) << seconds;
        EXPECT_EQ (b.restCurrent, a.restCurrent) << seconds;
    }

    // The extremes must be reached as well as respected. With a base of 250 the ratios 0.92 and
    // 1.04 correspond to 230 and 260.
    EXPECT_NEAR (lowest, 0.92, 1e-12);
    EXPECT_NEAR (highest, 1.04, 1e-12);

    // At the normal amount the supply wanders by a few percent and stays inside.
    auto c = preparedEngine (Era::y1957, 48000.0);

    for (double seconds = 0.0; seconds < 600.0; seconds += 1.1)
    {
        c.setTimelinePosition (seconds);
        c.processSample (0.0);
        EXPECT_GE (c.supply, 0.92 * 300.0);
        EXPECT_LE (c.supply, 1.04 * 300.0);
    }

    // Nonsense positions anchor at zero rather than overflowing the sample count.
    c.setTimelinePosition (notANumber);
    EXPECT_EQ (c.timelineOffset, 0);
    c.setTimelinePosition (infinity);
    EXPECT_EQ (c.timelineOffset, 0);
    // Finite but far beyond what a sample count can hold. The result has to stay positive; a
    // conversion that wrapped round could come out as zero or negative.
    c.setTimelinePosition (1e300);
    EXPECT_GT (c.timelineOffset, 0);
}

TEST (K36EngineRuntime, SameTimelineGivesTheSameOutput)
{
    auto a = preparedEngine (Era::y1957Alt, 44100.0, circuit (0.3, -0.4, 22000.0));
    auto b = a;
    a.setTimelinePosition (123.456);
    b.setTimelinePosition (123.456);

    EXPECT_EQ (render (a, 0, 3000), render (b, 0, 3000));

    // Drift on and off differ once the supply has moved.
    auto c = preparedEngine (Era::y1957Alt, 44100.0, circuit (0.3, -0.4, 22000.0));
    auto d = c;
    d.driftOn = false;
    c.setTimelinePosition (123.456);
    d.setTimelinePosition (123.456);
    EXPECT_NE (render (c, 0, 3000), render (d, 0, 3000));
}

TEST (K36EngineRuntime, ResetReturnsToAFreshlyPreparedEngine)
{
    const auto p = circuit (0.5, 0.5, 4700.0, 0, 300.0);
    auto used = preparedEngine (Era::y1957, 48000.0, p);
    // Moves the drift as well as the signal state. The output depends on both, so the comparison
    // below fails if reset leaves either behind.
    used.setTimelinePosition (30.0);
    render (used, 0, 2000);
    used.reset();

    auto fresh = preparedEngine (Era::y1957, 48000.0, p);
    // The parameters are not set again after reset, so this also requires reset to keep them.
    EXPECT_EQ (render (used, 0, 1000), render (fresh, 0, 1000));
}

TEST (K36EngineRuntime, CopiesAreIndependentOfTheOriginal)
{
    auto original = preparedEngine (Era::y1952, 48000.0, circuit (0.2, 0.6));
    render (original, 0, 500);

    auto copy = original;
    // A second copy taken at the same moment, which gives the expected output without relying on
    // the original.
    auto reference = original;

    // Re-preparing (or destroying) the original must not reach the copy's filters.
    original.prepare (96000.0);
    original = k36e::K36Engine();

    EXPECT_EQ (render (copy, 500, 1000), render (reference, 500, 1000));
    // The filters refer to their design by pointer, and a plain member-by-member copy would leave
    // that pointer aimed at the original. Equal output alone might not reveal it, since copy and
    // reference would then share the same wrong tables.
    EXPECT_EQ (copy.up1.design, &copy.stage1Design);
    EXPECT_EQ (copy.down2.design, &copy.stage2Design);
}

TEST (K36EngineRuntime, ReplayKeepsCountersAndPeak)
{
    for (const double rate : { 48000.0, 96000.0, 192000.0 })
    {
        auto e = preparedEngine (Era::y1952, rate, circuit (0.9, 0.9));
        render (e, 0, 1000);
        // A marker that float holds exactly. Replay runs old samples through the engine again, and
        // their peaks must not replace the one already recorded.
        e.headroomPeak = 0.125f;
        const auto counter = e.sampleCounter;
        const auto index = e.historyIndex;
        // The entry just before the write position. Adding 255 instead of subtracting 1 keeps the
        // index valid at the wrap: 0 becomes 255 and 5 becomes 4.
        const auto latest = e.history[(index + 255) % 256];

        e.replayHistory();

        EXPECT_EQ (e.headroomPeak, 0.125f) << rate;
        EXPECT_EQ (e.sampleCounter, counter) << rate;
        EXPECT_EQ (e.historyIndex, index) << rate;
        EXPECT_EQ (e.history[(index + 255) % 256], latest) << rate;
    }

    // At 1x there is no history, and an unprepared engine does nothing.
    auto single = preparedEngine (Era::y1952, 192000.0);
    render (single, 0, 10);
    EXPECT_EQ (single.historyIndex, 0);

    k36e::K36Engine unprepared;
    unprepared.replayHistory();
    EXPECT_EQ (unprepared.sampleCounter, 0);
}

TEST (K36EngineRuntime, NonFiniteInputIsSolvedAsSilence)
{
    // At 1x an infinite sample gives exactly the output of a zero sample.
    for (const double bad : { infinity, -infinity, notANumber })
    {
        // At 1x there is no interpolator to spread the bad sample over its neighbours, which is
        // what makes an exact comparison possible.
        auto a = preparedEngine (Era::y1957, 192000.0, circuit (0.1, 0.2));
        auto b = a;
        render (a, 0, 300);
        render (b, 0, 300);
        EXPECT_EQ (a.processSample (bad), b.processSample (0.0));
        // Sample 300 was the bad one or its zero, so both continue at 301. Equality over the next
        // 300 samples shows that no state was disturbed.
        EXPECT_EQ (render (a, 301, 300), render (b, 301, 300));
    }

    // Oversampled, the value sits in the interpolators for a while; every output
    // stays finite and the engine plays on normally afterwards.
    for (const double rate : { 48000.0, 96000.0 })
    {
        auto e = preparedEngine (Era::y1952, rate, circuit (0.1, 0.2));
        render (e, 0, 300);
        e.processSample (notANumber);

        for (const auto y : render (e, 301, 2000))
            ASSERT_TRUE (std::isfinite (y)) << rate;

        // Finite output could also be endless silence from clearing the state again and again. A
        // non-zero sample this late rules that out.
        EXPECT_GT (std::abs (render (e, 2301, 100)[50]), 0.0);
    }
}

TEST (K36EngineRuntime, NonFiniteResultClearsTheSignalState)
{
    auto e = preparedEngine (Era::y1952, 192000.0);
    render (e, 0, 100);
    e.capVoltage[6] = infinity;   // the output coupling capacitor

    // The result is replaced by exact silence, and at 1x there is no decimator that would delay or
    // smear it.
    EXPECT_EQ (e.processSample (0.1), 0.0);

    for (int k = 0; k < 8; ++k)
    {
        EXPECT_EQ (e.capVoltage[k], 0.0);
        EXPECT_EQ (e.capCurrent[k], 0.0);
    }

    EXPECT_EQ (e.valveCurrent, 0.0);
    // A single infinity left in the state would carry into this sample.
    EXPECT_TRUE (std::isfinite (e.processSample (0.1)));
}

TEST (K36EngineRuntime, HeadroomReadsHowHardTheValveIsDriven)
{
    auto quiet = preparedEngine (Era::y1952, 48000.0);
    auto loud = preparedEngine (Era::y1952, 48000.0);

    for (int n = 0; n < 4800; ++n)
    {
        quiet.processSample (0.001 * std::sin (0.05 * n));
        loud.processSample (4.0 * std::sin (0.05 * n));
    }

    EXPECT_GT (quiet.headroomPeak, 0.0f);
    EXPECT_LT (quiet.headroomPeak, 0.05f);
    // The drive is 4000 times that of the quiet engine, yet the reading is exactly 1.0, so it
    // saturates instead of growing with the level.
    EXPECT_EQ (loud.headroomPeak, 1.0f);
}

TEST (K36EngineRuntime, UnpreparedEnginesNeverBuildMatrices)
{
    k36e::K36Engine e;
    e.setEra (Era::y1957);
    e.setParameters (circuit (0.5, 0.5));
    e.setParametersSmoothed (circuit (-0.5, 0.5), 1.0);

    EXPECT_FALSE (e.prepared);
    EXPECT_EQ (e.activeMatrix, 0);
    // Both slots still hold their initial zeros, although an era, a direct setting and a smoothed
    // one were all given before prepare.
    EXPECT_EQ (e.inverse[0][0][0], 0.0);
    EXPECT_EQ (e.inverse[1][0][0], 0.0);
}

TEST (K36EngineRuntime, ProcessingAllocatesNothing)
{
    auto e = preparedEngine (Era::y1957, 48000.0, circuit (0.2, 0.3, 22000.0));
    auto pentode = preparedEngine (Era::y1952, 96000.0, circuit (0.2, 0.3, 22000.0));
    double sum = 0.0;

    // Created after both engines are prepared, so that only the processing is counted.
    k36test::AllocationCounter counter;

    for (int n = 0; n < 2048; ++n)
    {
        if (n % 512 == 0)
        {
            // Half the amount is 1920 steps at 48 kHz, but a new target comes every 512 samples.
            // Each later call therefore lands in a running ramp, and the open flag alternates
            // between 1 and 0.
            e.setParametersSmoothed (circuit (std::sin (n * 0.1), 0.3, -1.0, n % 1024 == 0 ? 1u : 0u), 0.5);
            e.setTimelinePosition (n / 48000.0);
        }

        // Sample 1000 lies inside the ramp begun at 512, so the replay and the era change are
        // exercised while the parameters are moving.
        if (n == 1000)
        {
            e.replayHistory();
            e.setEra (Era::y1957Alt);
        }

        sum += e.processSample (testSignal (n)) + pentode.processSample (testSignal (n));
    }

    // Comes before the count is read, so the frequency response is held to the same rule.
    sum += std::abs (e.acResponse (1000.0));
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_TRUE (std::isfinite (sum));
}
