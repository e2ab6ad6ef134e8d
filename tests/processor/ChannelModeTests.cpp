/*
 * Runs a whole processor through a test rig and checks which part of the signal each channel mode
 * processes, and how a mode change takes effect. Parameters are set first, then audio is run, and
 * the tests read back the mode in force, the fade machine's state and gain, and the output
 * samples. A requested mode and the mode in force differ until the fade-out has ended, so most
 * checks depend on how many blocks have run since the request. The last tests cover the isolate
 * flag and the loudness measurement, which have to stay in step with these changes.
 */
#include <gtest/gtest.h>

#include "core/ParamIDs.h"
#include "tests/processor/ProcessorRig.h"

#include <cmath>
#include <vector>

using Mode = PluginProcessor::ChannelMode;
using State = ChannelModeMachine::State;

TEST (ChannelModes, MidWithIsolatePlaysTheProcessedMidOnBothChannels)
{
    k36test::ProcessorRig rig;
    rig.set (ParamIDs::chanmode, (float) Mode::modeMid);
    rig.set (ParamIDs::bass, 0.7f);
    rig.prepare();
    rig->setIsolate (true);

    const auto output = rig.run (k36test::makeSine (2, 9600, 48000.0));
    EXPECT_EQ (rig->effectiveChannelMode.load(), Mode::modeMid);

    // Skips the first 4800 samples, 100 ms at 48 kHz, so the start-up does not count.
    double worst = 0.0;
    for (int i = 4800; i < output.getNumSamples(); ++i)
        worst = juce::jmax (worst, (double) std::abs (output.getSample (0, i) - output.getSample (1, i)));

    EXPECT_EQ (worst, 0.0);
    // Two silent channels would also be equal; the level check rules that out.
    EXPECT_GT (k36test::rms (output, 0, 4800, 9600), 0.01);
}

TEST (ChannelModes, EachPartModeKeepsTheUntouchedPartDelayedByTheLatency)
{
    struct Case { Mode mode; const char* name; };
    const Case cases[] = { { Mode::modeMid, "MID" }, { Mode::modeSide, "SIDE" }, { Mode::modeLeft, "L" }, { Mode::modeRight, "R" } };

    const auto input = k36test::makeSine (2, 9600, 48000.0);
    // The delay in samples at 48 kHz. The comparison starts at sample 4800, so i - latency is at
    // least 4709 and never reads before the input.
    constexpr int latency = 91;

    for (const auto& c : cases)
    {
        k36test::ProcessorRig rig;
        rig.set (ParamIDs::chanmode, (float) c.mode);
        rig.set (ParamIDs::bass, 0.9f);
        rig.set (ParamIDs::treble, -0.6f);
        rig.prepare();

        const auto output = rig.run (input);
        ASSERT_EQ (rig->effectiveChannelMode.load(), c.mode) << c.name;

        // Recover the untouched component from the recombined output and
        // compare it with the same component of the input, L samples earlier.
        double worstUntouched = 0.0, worstProcessed = 0.0;
        for (int i = 4800; i < output.getNumSamples(); ++i)
        {
            const double l = output.getSample (0, i), r = output.getSample (1, i);
            const double dl = input.getSample (0, i - latency), dr = input.getSample (1, i - latency);

            double untouched = 0.0, expected = 0.0, processed = 0.0, dryProcessed = 0.0;
            switch (c.mode)
            {
                // Mid is half the sum and side half the difference: l = 0.6 and r = 0.2 give mid
                // 0.4 and side 0.2. In MID the side must come back as it went in, while the mid
                // may change.
                case Mode::modeMid:   untouched = (l - r) * 0.5; expected = (dl - dr) * 0.5; processed = (l + r) * 0.5; dryProcessed = (dl + dr) * 0.5; break;
                case Mode::modeSide:  untouched = (l + r) * 0.5; expected = (dl + dr) * 0.5; processed = (l - r) * 0.5; dryProcessed = (dl - dr) * 0.5; break;
                case Mode::modeLeft:  untouched = r; expected = dr; processed = l; dryProcessed = dl; break;
                // The table holds no stereo case, so the stereo label is there for the switch
                // alone.
                case Mode::modeRight:
                case Mode::modeStereo: untouched = l; expected = dl; processed = r; dryProcessed = dr; break;
            }

            worstUntouched = juce::jmax (worstUntouched, std::abs (untouched - expected));
            worstProcessed = juce::jmax (worstProcessed, std::abs (processed - dryProcessed));
        }

        EXPECT_LT (worstUntouched, 1e-6) << c.name;
        // A processor that merely delayed its input would pass the check above; this one demands
        // that the knobs had an effect on the selected part.
        EXPECT_GT (worstProcessed, 1e-3) << c.name << ": the processed part must change";
    }
}

// The switch clears the engines; their first latency's worth of output is
// the filters filling up, so the silence after the switch lasts L + 1 samples
// before the new mode fades in.
TEST (ChannelModes, ASwitchFadesOutHoldsSilenceForTheLatencyPlusOneThenFadesInTheNewMode)
{
    struct Case { double rate; Mode from, to; int latency; };
    const Case cases[] = {
        { 48000.0, Mode::modeStereo, Mode::modeMid,    91 },
        { 96000.0, Mode::modeMid,    Mode::modeStereo, 71 },
        { 44100.0, Mode::modeStereo, Mode::modeRight,  91 },
    };

    for (const auto& c : cases)
    {
        constexpr int block = 64;
        k36test::ProcessorRig rig (c.rate, block);
        rig.set (ParamIDs::chanmode, (float) c.from);
        rig.prepare();
        // The expected silence below is derived from the table's latency, so a wrong entry stops
        // the test here.
        ASSERT_EQ (rig.latency(), c.latency);
        rig.run (k36test::makeSine (2, 4800, c.rate));

        rig.set (ParamIDs::chanmode, (float) c.to);
        const auto why = juce::String (c.rate) + " Hz";

        // The mode in force changes at the switch, which comes at a block start.
        const auto input = k36test::makeSine (2, block, c.rate);
        std::vector<float> fromSwitch[2];
        // Collects four blocks (256 samples) from the switch on, more than the longest expected
        // silence of 92. The limit of 100 blocks ends the loop if the switch never comes.
        for (int b = 0; b < 100 && fromSwitch[0].size() < 4 * block; ++b)
        {
            const bool before = rig->effectiveChannelMode.load() == c.from;
            const auto out = rig.run (input);
            // The old mode both before and after the block means no switch happened in it. The
            // block where the two readings differ is kept from its first sample, because the
            // silence is counted from there.
            if (before && rig->effectiveChannelMode.load() == c.from)
            {
                EXPECT_EQ (rig->getChannelModeMachine().getState(), State::fadingOut) << why;
                continue;
            }

            for (int ch = 0; ch < 2; ++ch)
                fromSwitch[ch].insert (fromSwitch[ch].end(), out.getReadPointer (ch), out.getReadPointer (ch) + block);
        }
        ASSERT_EQ (fromSwitch[0].size(), (size_t) (4 * block)) << why << ": no switch";

        int silent = 0;
        // Both channels must be exactly zero; the bound on silent keeps the index inside the
        // collected samples.
        while (silent < 4 * block && fromSwitch[0][(size_t) silent] == 0.0f && fromSwitch[1][(size_t) silent] == 0.0f)
            ++silent;
        EXPECT_EQ (silent, c.latency + 1) << why;

        // Then the 12 ms fade in.
        rig.run (k36test::makeSine (2, (int) (c.rate * 0.012) + block, c.rate));
        // At 48 kHz this run adds 576 + 64 = 640 samples to the 256 - 92 = 164 collected after the
        // silence, so the fade must be complete and the gain exactly 1.
        EXPECT_EQ (rig->getChannelModeMachine().getState(), State::idle) << why;
        EXPECT_EQ (rig->getChannelModeMachine().getGain(), 1.0) << why;
    }
}

TEST (ChannelModes, ARequestWithdrawnDuringTheFadeOutSwitchesNothing)
{
    k36test::ProcessorRig rig (48000.0, 64);
    const auto input = k36test::makeSine (2, 64, 48000.0);
    rig.run (k36test::makeSine (2, 4800, 48000.0));

    rig.set (ParamIDs::chanmode, (float) Mode::modeSide);
    rig.run (input);
    // The request has to be withdrawn while the fade is still under way, with some gain left;
    // otherwise the rest would test an ordinary switch.
    ASSERT_EQ (rig->getChannelModeMachine().getState(), State::fadingOut);
    ASSERT_GT (rig->getChannelModeMachine().getGain(), 0.0);

    rig.set (ParamIDs::chanmode, (float) Mode::modeStereo);
    for (int i = 0; i < 20; ++i)
    {
        rig.run (input);
        EXPECT_EQ (rig->effectiveChannelMode.load(), Mode::modeStereo);
        // The silence after a switch lasts 92 samples here, longer than a block of 64, so looking
        // once per block is enough to catch a hold.
        EXPECT_NE (rig->getChannelModeMachine().getState(), State::holding);
    }

    EXPECT_EQ (rig->getChannelModeMachine().getState(), State::idle);
}

TEST (ChannelModes, MonoAndSurroundBusesRenderEveryChannelAsStereoWould)
{
    using Set = juce::AudioChannelSet;
    for (const auto& set : { Set::mono(), Set::create5point1() })
    {
        k36test::ProcessorRig rig (48000.0, 256, set);
        // Asks for SIDE on buses that are not stereo; the mode in force must stay stereo, with
        // every channel processed.
        rig.set (ParamIDs::chanmode, (float) Mode::modeSide);
        rig.set (ParamIDs::bass, 0.8f);
        rig.set (ParamIDs::load, 2.0f);
        rig.prepare();

        const int channels = set.size();
        EXPECT_EQ (rig->getPreparedChannelCount(), channels);

        // The same signal on every channel must come out the same on every channel.
        auto input = k36test::makeSine (1, 4800, 48000.0);
        juce::AudioBuffer<float> all (channels, input.getNumSamples());
        for (int c = 0; c < channels; ++c)
            all.copyFrom (c, 0, input, 0, 0, input.getNumSamples());

        const auto output = rig.run (all);
        EXPECT_EQ (rig->effectiveChannelMode.load(), Mode::modeStereo) << set.getDescription();

        for (int c = 0; c < channels; ++c)
        {
            EXPECT_GT (k36test::maxDelayedDifference (output, c, all, c, 91, 2400), 1e-3) << "channel " << c << " processed";
            // Exact equality with channel 0: no channel may get settings or state of its own.
            EXPECT_EQ (k36test::maxDelayedDifference (output, c, output, 0, 0, 0), 0.0) << "channel " << c;
        }
    }
}

TEST (ChannelModes, AResetRequestSnapsTheNextBlockToTheRequestedMode)
{
    k36test::ProcessorRig rig (48000.0, 64);
    rig.run (k36test::makeSine (2, 640, 48000.0));

    rig.set (ParamIDs::chanmode, (float) Mode::modeLeft);
    // The flag is acted on by the next block, which takes the new mode without a fade. An ordinary
    // request would still be fading out after one block of 64.
    rig->reset();
    EXPECT_EQ (rig->effectiveChannelMode.load(), Mode::modeStereo) << "reset only raises a flag";

    rig.run (k36test::makeSine (2, 64, 48000.0));
    EXPECT_EQ (rig->effectiveChannelMode.load(), Mode::modeLeft);
    EXPECT_EQ (rig->getChannelModeMachine().getState(), State::idle);
}

TEST (Isolate, FollowsTheTreeAtPreparationAndTheTimerClearsAStaleTreeFlag)
{
    k36test::ProcessorRig rig;
    // The property must be in the tree before prepare, which copies it into the flag.
    rig->apvts.state.setProperty ("isol", true, nullptr);
    rig.prepare();
    EXPECT_TRUE (rig->isolateOn.load());

    // Writing the flag directly bypasses setIsolate and leaves the tree at true. The timer then
    // brings the tree into line with the flag, not the other way round.
    rig->isolateOn = false;
    rig->timerCallback();
    EXPECT_FALSE ((bool) rig->apvts.state.getProperty ("isol"));

    // setIsolate updates the tree itself, without waiting for the timer.
    rig->setIsolate (true);
    EXPECT_TRUE ((bool) rig->apvts.state.getProperty ("isol"));
}

TEST (ChannelModes, TheMatcherStartsItsMeasurementAfreshAtTheSwitchOnly)
{
    constexpr int block = 64;
    k36test::ProcessorRig rig (48000.0, block);
    rig.run (k36test::makeSine (2, 9600, 48000.0));
    const auto& matcher = rig->loudnessMatcher;
    // A full measurement is the starting point; without it, a restart could not be told from a
    // window still filling.
    ASSERT_EQ (matcher.filled, matcher.fftSize);

    // A request withdrawn during the fade-out switches nothing and keeps the measurement.
    rig.set (ParamIDs::chanmode, (float) Mode::modeSide);
    rig.run (k36test::makeSine (2, block, 48000.0));
    rig.set (ParamIDs::chanmode, (float) Mode::modeStereo);
    rig.run (k36test::makeSine (2, 40 * block, 48000.0));
    EXPECT_EQ (matcher.filled, matcher.fftSize);

    rig.set (ParamIDs::chanmode, (float) Mode::modeMid);
    for (int b = 0; b < 100 && rig->effectiveChannelMode.load() != Mode::modeMid; ++b)
    {
        rig.run (k36test::makeSine (2, block, 48000.0));
        // The block that makes the switch is left out here, since the measurement restarts in it.
        if (rig->effectiveChannelMode.load() != Mode::modeMid)
        {
            EXPECT_EQ (matcher.filled, matcher.fftSize) << "still fading out";
        }
    }

    ASSERT_EQ (rig->effectiveChannelMode.load(), Mode::modeMid);
    // The switch block has already fed the new measurement by the time it is read, so up to 64
    // samples are allowed rather than zero.
    EXPECT_LE (matcher.filled, block) << "the switch block starts a new measurement";
    EXPECT_FALSE (matcher.haveFirstFrame);
}
