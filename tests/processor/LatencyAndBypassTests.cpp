/*
 * Checks the latency reported to the host and the dry path that has to match it. The signal tests
 * push sines through the processor and compare the output with the input shifted by that latency.
 * Unaltered paths must differ by exactly 0.0, so even a rounding error fails. Several tests change
 * state between blocks, by bypass, reset or a parameter, because a delay line that loses its
 * history shows up just there.
 */
#include <gtest/gtest.h>

#include "core/ParamIDs.h"
#include "tests/processor/PresetTestHelpers.h"
#include "tests/processor/ProcessorRig.h"

#include <cmath>
#include <limits>

namespace
{
    // Counts just the notifications flagged as a latency change, so parameter changes and other
    // processor updates do not disturb the total.
    struct LatencyCounter : juce::AudioProcessorListener
    {
        int latencyChanges = 0;

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            if (details.latencyChanged)
                ++latencyChanges;
        }
    };
}

TEST (Latency, DependsOnTheRateOnlyAndIsNotResentWhenUnchanged)
{
    struct Case { double rate; int latency; };
    // Neighbouring rates share a latency, so the second of each pair must stay silent. For a
    // processor that starts at 0 the expected totals run 1, 1, 2, 2, 3, 3.
    const Case cases[] = { { 44100.0, 91 }, { 48000.0, 91 }, { 88200.0, 71 }, { 96000.0, 71 }, { 176400.0, 0 }, { 192000.0, 0 } };

    PluginProcessor p;
    LatencyCounter counter;
    p.addListener (&counter);

    int expectedChanges = 0;
    int previous = p.getLatencySamples();

    for (const auto& c : cases)
    {
        p.prepareToPlay (c.rate, 256);
        EXPECT_EQ (p.getLatencySamples(), c.latency) << c.rate;

        if (c.latency != previous)
            ++expectedChanges;
        previous = c.latency;

        // A new block size alone must not notify. The count is checked after both calls, so a
        // repeat from either one fails here.
        p.prepareToPlay (c.rate, 512);
        EXPECT_EQ (counter.latencyChanges, expectedChanges) << "re-sent at " << c.rate;
    }

    // The counter is declared after the processor and so destroyed first; it has to be detached
    // while both exist.
    p.removeListener (&counter);
}

TEST (Latency, HoldsInEveryChannelMode)
{
    for (int mode = 0; mode <= 4; ++mode)
    {
        k36test::ProcessorRig rig;
        rig.set (ParamIDs::chanmode, (float) mode);
        rig.prepare();
        EXPECT_EQ (rig.latency(), 91) << mode;
    }
}

TEST (Bypass, GivesTheInputDelayedByExactlyTheLatency)
{
    // One rate for each latency in use: 91, 71 and 0 samples. At 192 kHz the loop over the leading
    // silence has nothing to check.
    for (const double rate : { 48000.0, 96000.0, 192000.0 })
    {
        k36test::ProcessorRig rig (rate, 128);
        const auto input = k36test::makeSine (2, 2000, rate);
        const auto output = rig.runBypassed (input);

        const int latency = rig.latency();
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_EQ (k36test::maxDelayedDifference (output, c, input, c, latency, 0), 0.0) << rate;
            for (int i = 0; i < latency; ++i)
                ASSERT_EQ (output.getSample (c, i), 0.0f);
        }
    }
}

TEST (Bypass, EngagedMidStreamContinuesTheDryPathWithoutAJumpInTime)
{
    k36test::ProcessorRig rig (48000.0, 64);
    // With the switch off, processBlock gives the delayed input too, so both calls should be
    // interchangeable from block to block.
    rig.set (ParamIDs::inout, 0.0f);

    const auto input = k36test::makeSine (2, 6400, 48000.0, 331.0);
    auto output = input;
    juce::MidiBuffer midi;

    for (int start = 0; start < input.getNumSamples(); start += 64)
    {
        // The block points into output's own memory, so processing happens in place on the copy of
        // the input.
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, 64);
        // Blocks 1, 4, 7 and so on are bypassed, which switches in both directions many times.
        // Separate delay histories for the two calls would break the match at a switch.
        if ((start / 64) % 3 == 1)
            rig->processBlockBypassed (block, midi);
        else
            rig->processBlock (block, midi);
    }

    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (k36test::maxDelayedDifference (output, c, input, c, 91, 0), 0.0);
}

TEST (InOut, OffGivesTheInputDelayedByTheLatencyAfterItsFade)
{
    k36test::ProcessorRig rig;
    rig.set (ParamIDs::bass, 0.8f);
    rig.set (ParamIDs::load, 3.0f);

    const auto warmUp = rig.run (k36test::makeSine (2, 4800, 48000.0));
    ASSERT_TRUE (k36test::allFinite (warmUp));

    rig.set (ParamIDs::inout, 0.0f);
    const auto input = k36test::makeSine (2, 9600, 48000.0, 500.0);
    const auto output = rig.run (input);

    // At 48 kHz, 0.030 * 48000 = 1440 samples. The exact match is asked for past the fade, while
    // the second check takes the fade in and must find a difference.
    const int fade = 1440;  // 30 ms
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ (k36test::maxDelayedDifference (output, c, input, c, 91, fade + 1), 0.0);
        EXPECT_GT (k36test::maxDelayedDifference (output, c, input, c, 91, 91), 1e-3) << "the fade itself is not instant";
    }
}

TEST (Bypass, AResetRequestKeepsTheDelayLineSoTheStreamStaysContinuous)
{
    k36test::ProcessorRig rig (48000.0, 100);
    const auto input = k36test::makeSine (2, 2000, 48000.0, 700.0);
    auto output = input;
    juce::MidiBuffer midi;

    for (int start = 0; start < input.getNumSamples(); start += 100)
    {
        // The reset falls between two blocks. A cleared delay line would give silence for samples
        // 1000 to 1090, where input samples 909 to 999 are due.
        if (start == 1000)
            rig->reset();

        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, 100);
        rig->processBlockBypassed (block, midi);
    }

    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (k36test::maxDelayedDifference (output, c, input, c, 91, 0), 0.0);
}

TEST (Bypass, ANonFiniteSampleNeverReachesTheProcessedOutputOrTheMeterAfterTheBypass)
{
    for (const float poison : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        k36test::ProcessorRig rig (48000.0, 256);
        rig.run (k36test::makeSine (2, 2048, 48000.0));

        // The bad samples lie in the last latency-length, still in the rings when the bypass ends.
        auto bypassed = k36test::makeSine (2, 1024, 48000.0);
        // With a latency of 91 the last samples still held are 933 to 1023; the poisoned ones are
        // 1014 on the left and 964 on the right.
        bypassed.setSample (0, 1024 - 10, poison);
        bypassed.setSample (1, 1024 - 60, poison);
        rig.runBypassed (bypassed);

        const auto after = rig.run (k36test::makeSine (2, 9600, 48000.0));
        EXPECT_TRUE (k36test::allFinite (after)) << poison;

        // A sine of 0.3 peak at flat settings: about -13.5 dB on both meters.
        EXPECT_NEAR (rig->meterOutputDb.load(), rig->meterInputDb.load(), 3.0f) << poison;
        // Two meters stuck at silence would agree with each other, so the level itself needs a
        // floor as well.
        EXPECT_GT (rig->meterOutputDb.load(), -20.0f) << poison;
    }
}

// A VST3 host may give a mono track a stereo output: both outputs then carry
// the processed mono, and the bypass the delayed input, whatever the host left
// in the second channel.
TEST (MonoInStereoOut, BothOutputsCarryTheProcessedMonoAndInBypassTheDelayedInput)
{
    // Has to stand before the processor, because JUCE fixes the wrapper type during construction.
    const k36test::ScopedWrapperType vst3 (juce::AudioProcessor::wrapperType_VST3);
    PluginProcessor p;
    PluginProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    ASSERT_TRUE (p.setBusesLayout (layout));

    constexpr double rate = 48000.0;
    constexpr int block = 480;
    p.setRateAndBufferSizeDetails (rate, block);
    p.prepareToPlay (rate, block);
    ASSERT_EQ (p.getPreparedChannelCount(), 1);

    const auto input = k36test::makeSine (1, 9600, rate, 150.0, 0.5f);
    juce::Random noise (7);
    juce::MidiBuffer midi;

    for (const bool bypassed : { false, true })
    {
        juce::AudioBuffer<float> output (2, input.getNumSamples());
        for (int start = 0; start < input.getNumSamples(); start += block)
        {
            juce::AudioBuffer<float> buffer (2, block);
            buffer.copyFrom (0, 0, input, 0, start, block);
            // Noise in the second channel stands for what a host may leave there; any of it
            // leaking through breaks the comparisons below. The fixed seed makes each run the
            // same.
            for (int i = 0; i < block; ++i)
                buffer.setSample (1, i, noise.nextFloat());

            if (bypassed)
                p.processBlockBypassed (buffer, midi);
            else
                p.processBlock (buffer, midi);

            for (int c = 0; c < 2; ++c)
                output.copyFrom (c, start, buffer, c, 0, block);
        }

        const char* what = bypassed ? "bypassed" : "processed";
        EXPECT_EQ (k36test::maxDelayedDifference (output, 1, output, 0, 0, 0), 0.0) << what << ": both sides alike";
        const double fromDelayedInput = k36test::maxDelayedDifference (output, 0, input, 0, p.getLatencySamples(), 4800);
        if (bypassed)
            EXPECT_EQ (fromDelayedInput, 0.0) << what;
        else
            EXPECT_GT (fromDelayedInput, 1.0e-3) << what << ": the circuit shapes it";
        // Silence on both sides would pass the likeness check, so the second output must also
        // carry a real level.
        EXPECT_GT (k36test::rms (output, 1, 4800, 9600), 0.1) << what;
    }
}
