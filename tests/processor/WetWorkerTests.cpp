#include <gtest/gtest.h>

#include "core/ParamIDs.h"
#include "tests/common/AllocationCounter.h"
#include "tests/processor/ProcessorRig.h"

#include <atomic>
#include <chrono>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

// Threading tests of the two-thread render: every wait below is on an event
// that a hook in the processor raises, never on a sleep that hopes.
namespace
{
    using Event = PluginProcessor::WetWorkerEvent;
    using Clock = std::chrono::steady_clock;

    constexpr double rate = 48000.0;
    constexpr float load2p5 = 3.0f;

    void ampOnAtLoad (k36test::ProcessorRig& rig, float load = load2p5)
    {
        rig.set (ParamIDs::amp, 1.0f);
        rig.set (ParamIDs::load, load);
    }

    // Processes one block in place and returns it.
    juce::AudioBuffer<float> processOne (PluginProcessor& p, juce::AudioBuffer<float> block)
    {
        juce::MidiBuffer midi;
        p.processBlock (block, midi);
        return block;
    }

    bool waitUntilIdle (const PluginProcessor& p)
    {
        const auto giveUp = Clock::now() + std::chrono::seconds (20);
        while (! p.isWetWorkerIdle())
        {
            if (Clock::now() > giveUp)
                return false;
            juce::Thread::yield();
        }
        return true;
    }

    bool samplesEqual (const juce::AudioBuffer<float>& a, int channelA, const juce::AudioBuffer<float>& b, int channelB)
    {
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (channelA, i) != b.getSample (channelB, i))
                return false;
        return true;
    }

    // Counts the hook's events; the processor calls it from both threads.
    struct EventCounts
    {
        std::atomic<int> counts[7] {};
        int operator[] (Event e) const { return counts[(int) e].load(); }
        void add (Event e)             { counts[(int) e].fetch_add (1); }
    };

    // Counts events and lets every split block wait for its worker, so a
    // loaded machine cannot make a block late.
    std::function<void (Event)> countingHook (EventCounts& events, const PluginProcessor& p)
    {
        return [&events, &p] (Event e)
        {
            events.add (e);
            if (e == Event::channelOneRendered)
                while (! p.isWetWorkerIdle())
                    juce::Thread::yield();
        };
    }
}

TEST (WetWorker, SplitsOnlyStereoRealTimeAmpBlocksWithinThePreparedSize)
{
    struct Case
    {
        const char* what;
        int preparedBlock, block;
        bool offline, mono;
        float chanMode, amp, load;
        bool posts;
    };

    const Case cases[] = {
        { "stereo, amplifier, real time",  512, 512, false, false, 0.0f, 1.0f, load2p5, true },
        { "64-sample block",               512,  64, false, false, 0.0f, 1.0f, load2p5, true },
        { "32-sample block",               512,  32, false, false, 0.0f, 1.0f, load2p5, false },
        { "longer than prepared",          256, 512, false, false, 0.0f, 1.0f, load2p5, false },
        { "offline",                       512, 512, true,  false, 0.0f, 1.0f, load2p5, false },
        { "mono bus",                      512, 512, false, true,  0.0f, 1.0f, load2p5, false },
        { "MID",                           512, 512, false, false, 1.0f, 1.0f, load2p5, false },
        { "SIDE",                          512, 512, false, false, 2.0f, 1.0f, load2p5, false },
        { "L",                             512, 512, false, false, 3.0f, 1.0f, load2p5, false },
        { "R",                             512, 512, false, false, 4.0f, 1.0f, load2p5, false },
        { "Amp off",                       512, 512, false, false, 0.0f, 0.0f, load2p5, false },
        { "Amp on, Load OFF",              512, 512, false, false, 0.0f, 1.0f, 0.0f,    false },
    };

    for (const auto& c : cases)
    {
        const auto layout = c.mono ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        k36test::ProcessorRig rig (rate, c.preparedBlock, layout);
        ASSERT_TRUE (rig->isWetWorkerStarted()) << c.what;

        EventCounts events;
        rig->wetWorkerTestHook = countingHook (events, *rig);
        rig->setNonRealtime (c.offline);
        rig.set (ParamIDs::chanmode, c.chanMode);
        rig.set (ParamIDs::amp, c.amp);
        rig.set (ParamIDs::load, c.load);

        const int channels = c.mono ? 1 : 2;
        for (int b = 0; b < 4; ++b)
            processOne (*rig, k36test::makeSine (channels, c.block, rate));

        ASSERT_TRUE (waitUntilIdle (*rig));
        EXPECT_EQ (events[Event::jobPosted] > 0, c.posts) << c.what;
        EXPECT_EQ (rig->overrunCount.load(), 0) << c.what;
    }
}

// The two ways a split block's channel 0 gets rendered: by the worker, or
// taken back by the audio thread before the worker starts it.
class WetWorkerSplit : public testing::TestWithParam<bool> {};

TEST_P (WetWorkerSplit, GivesTheSameOutputAsOneThreadBitForBit)
{
    const bool takeBack = GetParam();
    constexpr int block = 512, blocks = 12;

    const auto input = k36test::makeSine (2, block * blocks, rate, 180.0, 0.5f);

    k36test::ProcessorRig single (rate, block);
    single->setNonRealtime (true);   // offline never splits
    ampOnAtLoad (single);
    const auto expected = single.run (input);

    k36test::ProcessorRig split (rate, block);
    ampOnAtLoad (split);

    EventCounts events;
    juce::WaitableEvent tookJob, releaseWorker;
    split->wetWorkerTestHook = [&] (Event e)
    {
        events.add (e);

        if (takeBack)
        {
            // Hold the worker before it looks at the slot, so the audio thread takes the job back.
            if (e == Event::workerWoke)
                releaseWorker.wait (-1);
        }
        else
        {
            // Make sure the worker has the job, then give it all the time it needs.
            if (e == Event::workerTookJob)
                tookJob.signal();
            if (e == Event::jobPosted)
                tookJob.wait (-1);
            if (e == Event::channelOneRendered)
                while (! split->isWetWorkerIdle())
                    juce::Thread::yield();
        }
    };

    juce::AudioBuffer<float> output (2, input.getNumSamples());
    for (int b = 0; b < blocks; ++b)
    {
        juce::AudioBuffer<float> in (2, block);
        for (int c = 0; c < 2; ++c)
            in.copyFrom (c, 0, input, c, b * block, block);

        const auto out = processOne (*split, in);
        for (int c = 0; c < 2; ++c)
            output.copyFrom (c, b * block, out, c, 0, block);

        if (takeBack)
        {
            // Let the held worker find the slot empty before the next block posts.
            const int before = events[Event::workerFoundNoJob];
            releaseWorker.signal();
            while (events[Event::workerFoundNoJob] == before)
                juce::Thread::yield();
        }
    }

    EXPECT_EQ (events[Event::jobPosted], blocks);
    EXPECT_EQ (events[takeBack ? Event::jobTakenBack : Event::workerFinishedJob], blocks);
    EXPECT_EQ (split->overrunCount.load(), 0);

    for (int c = 0; c < 2; ++c)
        EXPECT_TRUE (samplesEqual (output, c, expected, c)) << "channel " << c;

    EXPECT_EQ (split->meterPostInputDb.load(), single->meterPostInputDb.load());
}

INSTANTIATE_TEST_SUITE_P (WetWorker, WetWorkerSplit, testing::Values (false, true),
                          [] (const testing::TestParamInfo<bool>& p) { return p.param ? "TakenBack" : "OnTheWorker"; });

TEST (WetWorker, ASlowWorkerGivesChannelOneOnBothSidesThenSkippedBlocksKeepEachChannelsDryInStep)
{
    constexpr int block = 512;
    k36test::ProcessorRig rig (rate, block);
    ampOnAtLoad (rig);
    const int latency = rig.latency();
    ASSERT_GT (latency, 0);

    // Each channel of everything fed so far, as the dry path should hear it
    // (the sines differ: 300 Hz on the left, 400 Hz on the right).
    std::vector<float> heard[2];
    const auto feed = [&heard] (const juce::AudioBuffer<float>& in, const std::vector<float>& cleaned = {})
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < in.getNumSamples(); ++i)
                heard[c].push_back (cleaned.empty() ? in.getSample (c, i) : cleaned[(size_t) (c * in.getNumSamples() + i)]);
    };
    // True when each channel is its own dry input delayed by the latency.
    const auto playsDelayedDry = [&] (const juce::AudioBuffer<float>& out)
    {
        const int first = (int) heard[0].size() - out.getNumSamples();
        for (int c = 0; c < 2; ++c)
        {
            for (int i = 0; i < out.getNumSamples(); ++i)
            {
                const int t = first + i - latency;
                const float expected = t >= 0 ? heard[c][(size_t) t] : 0.0f;
                if (out.getSample (c, i) != expected)
                    return false;
            }
        }
        return true;
    };

    const auto start = k36test::makeSine (2, block * 4, rate);
    rig.run (start);
    feed (start);
    ASSERT_EQ (rig->overrunCount.load(), 0);

    std::atomic<bool> hold { true };
    juce::WaitableEvent tookJob, releaseWorker;
    rig->wetWorkerTestHook = [&] (Event e)
    {
        if (e == Event::workerTookJob && hold.load())
        {
            tookJob.signal();
            releaseWorker.wait (-1);
        }
        if (e == Event::jobPosted && hold.load())
            tookJob.wait (-1);

        // Once released, a block waits for the worker as the rig's own hook does,
        // so a slow (sanitized, loaded) machine cannot turn it into an overrun.
        if (e == Event::channelOneRendered && ! hold.load())
            while (! rig->isWetWorkerIdle())
                juce::Thread::yield();
    };

    const auto input = k36test::makeSine (2, block, rate, 300.0, 0.4f);
    const auto late = processOne (*rig, input);
    feed (input);
    EXPECT_TRUE (samplesEqual (late, 0, late, 1)) << "channel 0 is a copy of channel 1";
    EXPECT_FALSE (samplesEqual (late, 1, input, 1)) << "channel 1 was rendered";
    EXPECT_EQ (rig->overrunCount.load(), 1);

    // The worker is still held: each following block waits one block's time,
    // then is skipped, and the host hears each channel's own dry input at the
    // usual latency, with damaged samples made harmless.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Damage { int at; float value, heardAs; };
    const Damage damage[] = { { 3, inf, 0.0f }, { 5, -inf, 0.0f }, { 7, nan, 0.0f }, { 9, 1.0e30f, 100.0f }, { 11, -1.0e30f, -100.0f } };

    struct Wait { int samples; int budgetSamples; };
    for (const auto w : { Wait { block, block }, Wait { 32, 64 } })
    {
        auto skippedInput = k36test::makeSine (2, w.samples, rate, 300.0, 0.4f);
        std::vector<float> cleaned;
        for (int c = 0; c < 2; ++c)
            cleaned.insert (cleaned.end(), skippedInput.getReadPointer (c), skippedInput.getReadPointer (c) + w.samples);
        for (const auto& d : damage)
        {
            for (int c = 0; c < 2; ++c)
            {
                skippedInput.setSample (c, d.at, d.value);
                cleaned[(size_t) (c * w.samples + d.at)] = d.heardAs;
            }
        }

        const auto began = Clock::now();
        const auto skipped = processOne (*rig, skippedInput);
        const double waited = std::chrono::duration<double> (Clock::now() - began).count();
        feed (skippedInput, cleaned);

        const double budget = w.budgetSamples / rate;
        EXPECT_GE (waited, budget);
        EXPECT_LT (waited, budget + 0.5) << "bounded by the block's time, not by the worker";
        EXPECT_TRUE (playsDelayedDry (skipped)) << w.samples << " samples";
    }
    EXPECT_EQ (rig->overrunCount.load(), 3);

    // The host's bypass waits the same way and keeps the same latency.
    {
        auto bypassed = input;
        juce::MidiBuffer midi;
        rig->processBlockBypassed (bypassed, midi);
        feed (input);
        EXPECT_TRUE (playsDelayedDry (bypassed));
        EXPECT_EQ (rig->overrunCount.load(), 4);
    }

    hold = false;
    releaseWorker.signal();
    ASSERT_TRUE (waitUntilIdle (*rig));

    const auto after = processOne (*rig, input);
    feed (input);
    EXPECT_EQ (rig->overrunCount.load(), 4);
    EXPECT_FALSE (samplesEqual (after, 0, input, 0));
    EXPECT_TRUE (k36test::allFinite (after));

    // Each dry ring went on through the skipped blocks: the bypass goes on in step.
    auto bypassedAfter = input;
    juce::MidiBuffer midi;
    rig->processBlockBypassed (bypassedAfter, midi);
    feed (input);
    EXPECT_TRUE (playsDelayedDry (bypassedAfter));
    EXPECT_EQ (rig->overrunCount.load(), 4);
}

TEST (WetWorker, PreparingKeepsTheThreadUnlessTheRateOrBlockSizeChanges)
{
    k36test::ProcessorRig rig (rate, 512);
    ASSERT_TRUE (rig->isWetWorkerStarted());
    EXPECT_EQ (rig->getWetWorkerStartCount(), 1);

    rig->prepareToPlay (rate, 512);
    EXPECT_EQ (rig->getWetWorkerStartCount(), 1) << "same rate and size";

    rig->prepareToPlay (rate, 256);
    EXPECT_EQ (rig->getWetWorkerStartCount(), 2) << "new block size";

    rig->prepareToPlay (44100.0, 256);
    EXPECT_EQ (rig->getWetWorkerStartCount(), 3) << "new rate";
    EXPECT_TRUE (rig->isWetWorkerStarted());

    // The restarted thread takes jobs.
    EventCounts events;
    rig->wetWorkerTestHook = countingHook (events, *rig);
    ampOnAtLoad (rig);
    for (int b = 0; b < 3; ++b)
        processOne (*rig, k36test::makeSine (2, 256, 44100.0));
    ASSERT_TRUE (waitUntilIdle (*rig));
    EXPECT_EQ (events[Event::jobPosted], 3);
}

TEST (WetWorker, DestroyingTheProcessorWhileAJobRunsLetsTheJobFinish)
{
    auto rig = std::make_unique<k36test::ProcessorRig> (rate, 512);
    ampOnAtLoad (*rig);

    std::atomic<bool> finished { false };
    juce::WaitableEvent tookJob;
    (*rig)->wetWorkerTestHook = [&] (Event e)
    {
        if (e == Event::jobPosted)
            tookJob.wait (-1);

        if (e == Event::workerTookJob)
        {
            tookJob.signal();
            // Keep rendering until the destructor has asked the thread to stop.
            while (! juce::Thread::currentThreadShouldExit())
                juce::Thread::yield();
        }

        if (e == Event::workerFinishedJob)
            finished = true;
    };

    processOne (**rig, k36test::makeSine (2, 512, rate));
    EXPECT_EQ ((*rig)->overrunCount.load(), 1) << "the held job came too late for its block";
    EXPECT_FALSE (finished.load());

    rig.reset();
    EXPECT_TRUE (finished.load());
}

TEST (WetWorker, RendersASplitBlockWithoutAllocatingOnEitherThread)
{
    constexpr int block = 512;
    k36test::ProcessorRig rig (rate, block);
    ampOnAtLoad (rig);
    rig.run (k36test::makeSine (2, block * 4, rate));

    // The counter sees only the thread that made it, so the worker makes its own.
    std::optional<k36test::AllocationCounter> workerCounter;
    std::atomic<int> workerAllocations { 0 }, jobsCounted { 0 };
    rig->wetWorkerTestHook = [&] (Event e)
    {
        if (e == Event::workerTookJob)
            workerCounter.emplace();

        if (e == Event::workerFinishedJob && workerCounter.has_value())
        {
            workerAllocations += (int) workerCounter->count();
            workerCounter.reset();
            ++jobsCounted;
        }

        if (e == Event::channelOneRendered)
            while (! rig->isWetWorkerIdle())
                juce::Thread::yield();
    };

    auto buffer = k36test::makeSine (2, block, rate, 300.0, 0.5f);
    juce::MidiBuffer midi;
    k36test::AllocationCounter audioCounter;
    for (int b = 0; b < 8; ++b)
    {
        rig.set (ParamIDs::bass, -0.4f + 0.1f * (float) b);   // ramps on the way
        rig->processBlock (buffer, midi);
    }

    ASSERT_TRUE (waitUntilIdle (*rig));
    EXPECT_EQ (jobsCounted.load(), 8) << "every block rendered channel 0 on the worker";
    EXPECT_EQ (workerAllocations.load(), 0);
    EXPECT_EQ (audioCounter.count(), 0u);
}
