#include <gtest/gtest.h>

#include "core/CircuitEra.h"
#include "core/ParamIDs.h"
#include "tests/common/AllocationCounter.h"
#include "tests/processor/ProcessorRig.h"

#include <cmath>
#include <limits>
#include <memory>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int fadeSamples = 720;   // 15 ms
}

TEST (CircuitUpdate, AnEraSwitchCrossfadesAndASecondSwitchInsideTheFadeStartsNoNewCopy)
{
    k36test::ProcessorRig rig (rate, 100);
    const auto block = k36test::makeSine (2, 100, rate);
    rig.run (k36test::makeSine (2, 4800, rate));
    ASSERT_EQ (rig->getFadeLengthSamples(), fadeSamples);

    rig.set (ParamIDs::version, 1.0f);
    rig.run (block);
    EXPECT_EQ (rig->getChannelDsp (0).eraFadeCounter, fadeSamples - 100);
    EXPECT_EQ (rig->getChannelDsp (0).engine.era, k36e::K36Engine::Era::y1957);

    rig.set (ParamIDs::version, 2.0f);
    rig.run (block);
    EXPECT_EQ (rig->getChannelDsp (0).eraFadeCounter, fadeSamples - 200) << "the running fade goes on";
    EXPECT_EQ (rig->getChannelDsp (1).engine.era, k36e::K36Engine::Era::y1957Alt);

    rig.run (k36test::makeSine (2, 600, rate));
    EXPECT_EQ (rig->getChannelDsp (0).eraFadeCounter, 0);
}

TEST (CircuitUpdate, RampLengthFollowsTheSizeOfTheChange)
{
    struct Case { const char* what; float from, to; bool auditionChange; int steps; };
    const Case cases[] = {
        { "full Bass move",           -1.0f, 1.0f,  false, 3840 },   // 80 ms
        { "half Bass move",            0.0f, 1.0f,  false, 1920 },   // amount 0.5
        { "small Bass move",           0.0f, 0.02f, false, 240 },    // 5 ms minimum
        { "move after audition change", -1.0f, 1.0f, true,  240 },
    };

    for (const auto& c : cases)
    {
        k36test::ProcessorRig rig (rate, 64);
        rig.set (ParamIDs::bass, c.from);
        rig.prepare();
        rig.run (k36test::makeSine (2, 640, rate));

        if (c.auditionChange)
            rig->auditionMask = PluginProcessor::auditionTreble;

        rig.set (ParamIDs::bass, c.to);
        rig.run (k36test::makeSine (2, 64, rate));
        EXPECT_EQ (rig->getChannelDsp (0).engine.rampRemaining, c.steps - 64) << c.what;
    }
}

TEST (CircuitUpdate, OpeningTheShelfTapEndsItsRampWithACrossfade)
{
    k36test::ProcessorRig rig (rate, 64);
    rig.set (ParamIDs::ztap, 0.5f);
    rig.prepare();
    rig.run (k36test::makeSine (2, 640, rate));

    rig.set (ParamIDs::ztap, 1.0f);
    bool sawFade = false;
    for (int i = 0; i < 100 && ! sawFade; ++i)
    {
        rig.run (k36test::makeSine (2, 64, rate));
        sawFade = rig->getChannelDsp (0).shelfFadeCounter > 0;
    }
    EXPECT_TRUE (sawFade);
    EXPECT_EQ (rig->getChannelDsp (0).engine.params.shelfOpen, 1u);

    // Back from open to a tap: the fade starts at once.
    rig.run (k36test::makeSine (2, 960, rate));
    rig.set (ParamIDs::ztap, 0.25f);
    rig.run (k36test::makeSine (2, 64, rate));
    EXPECT_EQ (rig->getChannelDsp (0).shelfFadeCounter, fadeSamples - 64);
}

TEST (Amplifier, SleepsAfterASecondOfSilenceAndWakesWithoutAFade)
{
    k36test::ProcessorRig rig (rate, 480);
    rig.set (ParamIDs::load, 3.0f);
    rig.set (ParamIDs::amp, 1.0f);
    rig.prepare();

    rig.run (k36test::makeSine (2, 4800, rate));
    EXPECT_TRUE (rig->isAmpRunning());
    EXPECT_TRUE (rig->getChannelDsp (0).ampActive);

    rig.run (k36test::makeSilence (2, 24000));
    EXPECT_FALSE (rig->getChannelDsp (0).asleep) << "half a second is not enough";

    // The circuit's own tail takes a moment to fall below -70 dB.
    rig.run (k36test::makeSilence (2, 48000));
    EXPECT_TRUE (rig->getChannelDsp (0).asleep);
    EXPECT_FALSE (rig->getChannelDsp (0).ampActive);

    rig.run (k36test::makeSine (2, 480, rate));
    EXPECT_FALSE (rig->getChannelDsp (0).asleep);
    EXPECT_TRUE (rig->getChannelDsp (0).ampActive);
    EXPECT_EQ (rig->getChannelDsp (0).ampCrossfadeCounter, 0);
}

TEST (Amplifier, DoesNotRunWithoutALoadStepOrInAPartMode)
{
    k36test::ProcessorRig rig;
    rig.set (ParamIDs::amp, 1.0f);
    rig.run (k36test::makeSine (2, 960, rate));
    EXPECT_FALSE (rig->isAmpRunning());
    EXPECT_FALSE (rig->getChannelDsp (0).ampActive);

    rig.set (ParamIDs::load, 2.0f);
    rig.set (ParamIDs::chanmode, 1.0f);
    rig.prepare();
    rig.run (k36test::makeSine (2, 960, rate));
    EXPECT_FALSE (rig->isAmpRunning());

    // Hovering over Load with the audition keys takes the loudspeaker and the amplifier out.
    rig.set (ParamIDs::chanmode, 0.0f);
    rig.prepare();
    rig.run (k36test::makeSine (2, 960, rate));
    EXPECT_TRUE (rig->isAmpRunning());
    rig->auditionMask = PluginProcessor::auditionLoad;
    EXPECT_FALSE (rig->isAmpRunning());
    rig.run (k36test::makeSine (2, 960, rate));
    EXPECT_EQ (rig->getChannelDsp (0).load.loadStep, 0);

    // Above 100 kHz the amplifier runs only when rendering offline.
    k36test::ProcessorRig fast (192000.0, 512);
    fast.set (ParamIDs::amp, 1.0f);
    fast.set (ParamIDs::load, 2.0f);
    EXPECT_FALSE (fast->isAmpRunning());
    fast->setNonRealtime (true);
    EXPECT_TRUE (fast->isAmpRunning());
}

TEST (BlockProcessing, BadInputAndOddBlocksKeepTheOutputFiniteAndTheProcessorWorking)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    struct Case { const char* what; double sampleRate; int prepared; int blockSize; float poison; };
    const Case cases[] = {
        { "NaN input",           rate, 512, 512,  nan },
        { "infinite input",      rate, 512, 512,  inf },
        { "denormal input",      rate, 512, 512,  1.0e-40f },
        { "one-sample blocks",   rate, 512, 1,    0.0f },
        { "longer than prepared", rate, 64, 1000, 0.0f },
        { "sample rate 0",       0.0,  512, 512,  nan },
    };

    for (const auto& c : cases)
    {
        k36test::ProcessorRig rig (c.sampleRate, c.prepared);
        rig.set (ParamIDs::load, 3.0f);
        rig.set (ParamIDs::amp, 1.0f);
        rig.blockSize = c.blockSize;

        auto input = k36test::makeSine (2, 4000, 48000.0);
        for (int i = 100; i < 4000; i += 37)
            input.setSample (i % 2, i, c.poison != 0.0f ? c.poison : input.getSample (i % 2, i));

        const auto output = rig.run (input);
        EXPECT_TRUE (k36test::allFinite (output)) << c.what;

        juce::AudioBuffer<float> empty (2, 0);
        juce::MidiBuffer midi;
        rig->processBlock (empty, midi);

        const auto after = rig.run (k36test::makeSine (2, 4800, 48000.0));
        EXPECT_TRUE (k36test::allFinite (after)) << c.what;
        EXPECT_GT (k36test::rms (after, 0, 2400, 4800), 0.01) << c.what << ": still processing";
        EXPECT_TRUE (std::isfinite (rig->meterOutputDb.load())) << c.what;
        EXPECT_GT (rig->meterOutputDb.load(), -60.0f) << c.what;
    }
}

TEST (BlockProcessing, ABlockBeforeAnyPreparationPassesTheAudioUntouched)
{
    PluginProcessor p;
    auto buffer = k36test::makeSine (2, 256, rate);
    const auto input = buffer;
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    EXPECT_EQ (k36test::maxDelayedDifference (buffer, 0, input, 0, 0, 0), 0.0);
}

TEST (BlockProcessing, SilenceReadsMinusOneHundredOnEveryMeter)
{
    k36test::ProcessorRig rig;
    rig.run (k36test::makeSilence (2, 4800));
    EXPECT_EQ (rig->meterInputDb.load(), -100.0f);
    EXPECT_EQ (rig->meterPostInputDb.load(), -100.0f);
    EXPECT_LE (rig->meterOutputDb.load(), -99.0f);
}

TEST (BlockProcessing, InputAuditionGlidesTheTrimToZeroDecibels)
{
    k36test::ProcessorRig rig (rate, 480);
    rig.set (ParamIDs::input, 6.0f);
    rig.prepare();
    rig.run (k36test::makeSine (2, 4800, rate));
    const float trimmed = rig->meterPostInputDb.load();
    EXPECT_NEAR (trimmed - rig->meterInputDb.load(), 6.0f, 0.01f);

    rig->auditionMask = PluginProcessor::auditionInput;
    rig.run (k36test::makeSine (2, 480, rate));
    const float gliding = rig->meterPostInputDb.load() - rig->meterInputDb.load();
    EXPECT_GT (gliding, 0.1f) << "a 15 ms glide, not a jump";
    EXPECT_LT (gliding, 5.9f);

    rig.run (k36test::makeSine (2, 4800, rate));
    EXPECT_NEAR (rig->meterPostInputDb.load(), rig->meterInputDb.load(), 0.01f);
}

TEST (BlockProcessing, NoAllocationAtThePreparedBlockSize)
{
    for (const int mode : { 0, 1 })
    {
        k36test::ProcessorRig rig (rate, 512);
        rig.set (ParamIDs::chanmode, (float) mode);
        rig.set (ParamIDs::load, 3.0f);
        rig.set (ParamIDs::amp, 1.0f);
        rig.prepare();

        auto buffer = k36test::makeSine (2, 512, rate);
        juce::MidiBuffer midi;
        rig->processBlock (buffer, midi);

        k36test::AllocationCounter counter;
        for (int i = 0; i < 8; ++i)
        {
            rig.set (ParamIDs::bass, -0.5f + 0.1f * (float) i);   // ramps on the way
            rig->processBlock (buffer, midi);
            rig->processBlockBypassed (buffer, midi);
        }
        EXPECT_EQ (counter.count(), 0u) << "mode " << mode;
    }
}

TEST (Lamps, HeadroomAndOverdriveLampsRiseWithAHotSignalAndFallInSilence)
{
    k36test::ProcessorRig rig (rate, 480);
    rig.set (ParamIDs::load, 3.0f);
    rig.set (ParamIDs::amp, 1.0f);
    rig.set (ParamIDs::input, 6.0f);
    rig.prepare();

    rig.run (k36test::makeSine (2, 9600, rate, 300.0, 0.5f));
    const float lit = rig->headroomLamps[0].load();
    EXPECT_GT (lit, 0.1f);
    EXPECT_GT (rig->headroomLamps[1].load(), 0.0f);

    rig.run (k36test::makeSilence (2, 480));
    EXPECT_TRUE (rig->ampOverdriven.load()) << "lit by the hot signal";

    // The headroom lamps decay over 60 ms; the overdrive lamp holds 150 ms
    // after the amplifier's last overdriven sample, and a driven amplifier
    // still overdrives a moment while it recovers, so it is lit 110 ms in.
    rig.run (k36test::makeSilence (2, 4800));
    EXPECT_LT (rig->headroomLamps[0].load(), lit * 0.2f);
    EXPECT_TRUE (rig->ampOverdriven.load()) << "held 150 ms";

    rig.run (k36test::makeSilence (2, 24000));
    EXPECT_FALSE (rig->ampOverdriven.load());
}

// The lamps show the headroom of what the user hears: with In/Out off the
// output is the dry input, however hard the circuit is driven.
TEST (Lamps, HeadroomLampsStayDarkWhileInOutIsOffInEveryMode)
{
    struct Case { const char* what; int mode; bool lamp0, lamp1; };
    const Case cases[] = {
        { "STEREO", PluginProcessor::modeStereo, true,  true },
        { "MID",    PluginProcessor::modeMid,    true,  false },
        { "R",      PluginProcessor::modeRight,  false, true },
    };

    for (const auto& c : cases)
    {
        k36test::ProcessorRig rig (rate, 480);
        rig.set (ParamIDs::chanmode, (float) c.mode);
        rig.set (ParamIDs::input, 12.0f);
        rig.set (ParamIDs::inout, 0.0f);
        rig.prepare();

        const auto hot = k36test::makeSine (2, 9600, rate, 300.0, 1.0f);
        rig.run (hot);
        EXPECT_EQ (rig->headroomLamps[0].load(), 0.0f) << c.what;
        EXPECT_EQ (rig->headroomLamps[1].load(), 0.0f) << c.what;

        // The same signal with In/Out on lights the processed side's lamp.
        rig.set (ParamIDs::inout, 1.0f);
        rig.run (hot);
        EXPECT_EQ (rig->headroomLamps[0].load() > 0.1f, c.lamp0) << c.what;
        EXPECT_EQ (rig->headroomLamps[1].load() > 0.1f, c.lamp1) << c.what;
    }
}

// A Load change hides the rebuild of the loudspeaker network: the load fades
// to the tone engine's signal over 15 ms, takes the new step there, and fades
// back in over 15 ms, at every rate.
TEST (LoadChange, FadesOutOver15msSwitchesAtTheBottomAndFadesBackInOver15ms)
{
    for (const double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        k36test::ProcessorRig rig (sampleRate, 1);
        rig.set (ParamIDs::load, 3.0f);
        rig.prepare();
        rig.run (k36test::makeSine (2, 2400, sampleRate, 220.0, 0.5f));

        const auto& load = rig->getChannelDsp (0).load;
        ASSERT_EQ (load.fadeLevel, 1.0);

        rig.set (ParamIDs::load, 5.0f);
        const double fade = sampleRate * 0.015;
        const auto input = k36test::makeSine (2, (int) (3.0 * fade), sampleRate, 220.0, 0.5f);

        int switchedAt = -1, backAt = -1;
        double atHalfOut = 0.0, atHalfIn = 0.0;
        for (int i = 0; i < input.getNumSamples() && backAt < 0; ++i)
        {
            juce::AudioBuffer<float> one (2, 1);
            for (int ch = 0; ch < 2; ++ch)
                one.setSample (ch, 0, input.getSample (ch, i));
            rig.run (one);

            const int done = i + 1;
            if (switchedAt < 0 && ! load.pending)
                switchedAt = done;
            if (done == (int) (fade / 2))
                atHalfOut = load.fadeLevel;
            if (switchedAt > 0 && done == switchedAt + (int) (fade / 2))
                atHalfIn = load.fadeLevel;
            if (switchedAt > 0 && load.fadeLevel >= 1.0)
                backAt = done;
        }

        const auto why = juce::String (sampleRate) + " Hz";
        EXPECT_NEAR (switchedAt, fade, 1.0) << why << ": the new step at the bottom of the fade";
        EXPECT_EQ (load.loadStep, 5) << why;
        EXPECT_NEAR (backAt - switchedAt, fade, 1.0) << why << ": back in";
        EXPECT_NEAR (atHalfOut, 0.5, 1.5 / fade) << why << ": linear out";
        EXPECT_NEAR (atHalfIn, 0.5, 1.5 / fade) << why << ": linear in";
    }
}

namespace
{
    // Pearson correlation of out[i] with in[i - delay] over [from, to).
    double delayedCorrelation (const juce::AudioBuffer<float>& out, const juce::AudioBuffer<float>& in,
                               int channel, int delay, int from, int to)
    {
        double sxy = 0.0, sxx = 0.0, syy = 0.0;
        for (int i = from; i < to; ++i)
        {
            const double x = in.getSample (channel, i - delay), y = out.getSample (channel, i);
            sxy += x * y;
            sxx += x * x;
            syy += y * y;
        }
        return sxy / std::sqrt (juce::jmax (1.0e-30, sxx * syy));
    }

    // A host play head that reports the time of the block it is asked for.
    struct TimelineHead : juce::AudioPlayHead
    {
        double seconds = 0.0;

        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setTimeInSeconds (seconds);
            return info;
        }
    };

    // Runs the input in blocks with the play head advancing from the given time.
    juce::AudioBuffer<float> runOnTimeline (k36test::ProcessorRig& rig, TimelineHead& head, double startSeconds,
                                            const juce::AudioBuffer<float>& input)
    {
        rig->setPlayHead (&head);
        juce::AudioBuffer<float> output (input);
        juce::MidiBuffer midi;

        for (int start = 0; start < output.getNumSamples(); start += rig.blockSize)
        {
            const int n = juce::jmin (rig.blockSize, output.getNumSamples() - start);
            head.seconds = startSeconds + start / rig.rate;
            juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, n);
            rig->processBlock (block, midi);
        }

        rig->setPlayHead (nullptr);
        return output;
    }
}

TEST (WetPath, AtFlatSettingsKeepsThePolarityOfTheInputInStereoAndMid)
{
    for (const int mode : { 0, 1 })
    {
        k36test::ProcessorRig rig;
        rig.set (ParamIDs::chanmode, (float) mode);
        rig.prepare();

        const auto input = k36test::makeSine (2, 9600, rate, 440.0);
        const auto output = rig.run (input);
        ASSERT_EQ (rig->effectiveChannelMode.load(), mode);

        for (int c = 0; c < 2; ++c)
            EXPECT_GT (delayedCorrelation (output, input, c, rig.latency(), 4800, 9600), 0.95) << "mode " << mode << " channel " << c;
    }
}

TEST (WetPath, AnInOutCrossfadeAtFlatSettingsHasNoLevelDip)
{
    for (const float target : { 0.0f, 1.0f })
    {
        k36test::ProcessorRig rig (rate, 480);
        rig.set (ParamIDs::inout, 1.0f - target);
        rig.prepare();

        const auto input = k36test::makeSine (2, 14400, rate, 1000.0);
        juce::AudioBuffer<float> before (2, 4800), during (2, 9600);
        for (int c = 0; c < 2; ++c)
        {
            before.copyFrom (c, 0, input, c, 0, 4800);
            during.copyFrom (c, 0, input, c, 4800, 9600);
        }

        const auto steady = rig.run (before);
        rig.set (ParamIDs::inout, target);
        const auto fading = rig.run (during);
        const double level = k36test::rms (steady, 0, 2400, 4800);

        // 5 ms windows over the 30 ms fade and past it.
        for (int from = 0; from < 2400; from += 240)
            EXPECT_NEAR (juce::Decibels::gainToDecibels (k36test::rms (fading, 0, from, from + 240) / level), 0.0, 1.0)
                << "to " << target << " at " << from;
    }
}

// Switching In/Out crossfades linearly over 30 ms between the input delayed
// by the latency and the processed signal, which keeps running underneath.
TEST (WetPath, TheInOutSwitchCrossfadesLinearlyOver30msBetweenDelayedDryAndWet)
{
    struct Case { double rate; float target; };
    for (const auto c : { Case { 48000.0, 0.0f }, Case { 48000.0, 1.0f }, Case { 96000.0, 0.0f }, Case { 96000.0, 1.0f } })
    {
        const int block = 480;
        const auto makeRig = [&] (float inOut)
        {
            auto rig = std::make_unique<k36test::ProcessorRig> (c.rate, block);
            rig->set (ParamIDs::bass, 1.0f);
            rig->set (ParamIDs::treble, -1.0f);
            rig->set (ParamIDs::inout, inOut);
            rig->prepare();
            return rig;
        };

        auto switching = makeRig (1.0f - c.target);
        auto wetOnly = makeRig (1.0f);

        const int before = 4 * block, fade = (int) (c.rate * 0.03);
        const auto input = k36test::makeSine (2, before + fade + 4 * block, c.rate, 150.0, 0.5f);
        juce::AudioBuffer<float> first (2, before), second (2, input.getNumSamples() - before);
        for (int ch = 0; ch < 2; ++ch)
        {
            first.copyFrom (ch, 0, input, ch, 0, before);
            second.copyFrom (ch, 0, input, ch, before, second.getNumSamples());
        }

        switching->run (first);
        wetOnly->run (first);
        switching->set (ParamIDs::inout, c.target);
        const auto output = switching->run (second);
        const auto wet = wetOnly->run (second);

        const int latency = switching->latency();
        const double step = 1.0 / (c.rate * 0.03);
        double worst = 0.0, wetFromDry = 0.0;
        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < output.getNumSamples(); ++i)
            {
                const double dry = input.getSample (ch, before + i - latency);
                const double faded = juce::jlimit (0.0, 1.0, (i + 1) * step);
                const double position = c.target > 0.5f ? faded : 1.0 - faded;
                const double expected = (1.0 - position) * dry + position * wet.getSample (ch, i);
                worst = juce::jmax (worst, std::abs (output.getSample (ch, i) - expected));
                wetFromDry = juce::jmax (wetFromDry, std::abs (wet.getSample (ch, i) - dry));
            }
        }

        EXPECT_LT (worst, 1.0e-5) << c.rate << " Hz to " << c.target;
        EXPECT_GT (wetFromDry, 0.1) << "the wet signal must differ from the dry for the fade to show";
    }
}

TEST (BlockProcessing, TheOutputMeterIgnoresDcAndReadsTheSignalAroundIt)
{
    k36test::ProcessorRig rig (rate, 480);
    rig.set (ParamIDs::inout, 0.0f);   // the output is the input, DC and all
    rig.prepare();

    auto input = k36test::makeSine (2, 96000, rate, 1000.0, 0.1f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.setSample (c, i, input.getSample (c, i) + 0.5f);

    rig.run (input);
    EXPECT_NEAR (rig->meterOutputDb.load(), juce::Decibels::gainToDecibels (0.1f / std::sqrt (2.0f)), 0.2f);
    EXPECT_GT (rig->meterInputDb.load(), -7.0f) << "the input meter sees the DC";
}

TEST (Drift, FollowsTheHostTimelineNotTheProcessorsOwnHistory)
{
    const auto input = k36test::makeSine (2, 9600, rate, 330.0, 0.4f);
    TimelineHead head;

    k36test::ProcessorRig fresh (rate, 480);
    const auto atLateTime = runOnTimeline (fresh, head, 1000.0, input);

    // A processor that ran a while on its own (silence leaves the circuit at
    // rest), then joins the host at the same position, gives the same sound
    // (to the solver's own rounding: its Newton start carries the last point).
    k36test::ProcessorRig seasoned (rate, 480);
    seasoned.run (k36test::makeSilence (2, 96000));
    const auto joined = runOnTimeline (seasoned, head, 1000.0, input);
    EXPECT_LT (k36test::maxDelayedDifference (joined, 0, atLateTime, 0, 0, 0), 1e-9);

    // Another host position is another drift.
    k36test::ProcessorRig early (rate, 480);
    const auto atStart = runOnTimeline (early, head, 0.0, input);
    EXPECT_GT (k36test::maxDelayedDifference (atStart, 0, atLateTime, 0, 0, 4800), 1e-5);
}

TEST (Lamps, TheOverdriveLampLightsOnAHotAmpAndGoesOutAbout150msAfterTheLastEvent)
{
    constexpr int block = 48;                // 1 ms: the lamp is read often enough to time it
    constexpr int holdSamples = 7200;        // 150 ms
    k36test::ProcessorRig rig (rate, block);
    rig.set (ParamIDs::load, 3.0f);
    rig.set (ParamIDs::amp, 1.0f);
    rig.prepare();

    const auto events = [&rig] { return rig->getChannelDsp (0).amp.overdriveCount + rig->getChannelDsp (1).amp.overdriveCount; };

    // A quiet signal never lights it.
    rig.run (k36test::makeSine (2, 9600, rate, 300.0, 0.02f));
    EXPECT_EQ (events(), 0);
    EXPECT_FALSE (rig->ampOverdriven.load());

    rig.set (ParamIDs::input, 6.0f);
    rig.run (k36test::makeSine (2, 9600, rate, 300.0, 0.5f));
    EXPECT_GT (events(), 0);
    EXPECT_TRUE (rig->ampOverdriven.load());

    // Silence: a driven amplifier still overdrives for a moment while it recovers.
    struct Reading { int end; int events; bool lit; };
    std::vector<Reading> readings { { 0, events(), true } };
    for (int end = block; end <= 24000; end += block)
    {
        rig.run (k36test::makeSilence (2, block));
        readings.push_back ({ end, events(), rig->ampOverdriven.load() });
    }

    int lastEventBlockStart = -block;
    for (size_t b = 1; b < readings.size(); ++b)
        if (readings[b].events != readings[b - 1].events)
            lastEventBlockStart = readings[b].end - block;

    ASSERT_LT (lastEventBlockStart + block + holdSamples, 24000 - block) << "the events stop in silence";

    for (const auto& r : readings)
    {
        if (r.end <= lastEventBlockStart + holdSamples)
        {
            EXPECT_TRUE (r.lit) << "still held at " << r.end;
        }
        else if (r.end >= lastEventBlockStart + block + holdSamples)
        {
            EXPECT_FALSE (r.lit) << "out at " << r.end;
        }
    }
}

namespace
{
    // A tone engine set up as the processor sets up a channel's engine.
    std::unique_ptr<k36e::K36Engine> referenceEngine (const k36::CircuitParameters& p, k36e::K36Engine::Era era)
    {
        auto e = std::make_unique<k36e::K36Engine>();
        e->prepare (rate);
        e->setEra (era);
        e->setParameters (p);
        e->reset();
        return e;
    }

    void runEngine (k36e::K36Engine& e, const juce::AudioBuffer<float>& input, std::vector<double>* out = nullptr)
    {
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            const double y = e.processSample ((double) input.getSample (0, i));
            if (out != nullptr)
                out->push_back (y);
        }
    }

    // The largest |output - expected| over channel 0, where the expected wet
    // sample is the linear fade from the old engine's to the new one's
    // (flat trims, no load, In/Out on: the output is the engine's, sign undone).
    double worstFadeError (const juce::AudioBuffer<float>& output, const std::vector<double>& newer,
                           const std::vector<double>& older, int fade)
    {
        double worst = 0.0;
        for (int i = 0; i < output.getNumSamples(); ++i)
        {
            const double w = i < fade ? (double) (fade - i) / fade : 0.0;
            const double expected = -((1.0 - w) * newer[(size_t) i] + w * older[(size_t) i]);
            worst = juce::jmax (worst, std::abs ((double) output.getSample (0, i) - expected));
        }
        return worst;
    }

    // The two engines a switch fades between, fed what the processor's channel 0 is fed.
    struct FadeReferences
    {
        FadeReferences (const k36::CircuitParameters& p, int olderCircuit, int newerCircuit)
            : older (referenceEngine (p, eraForCircuit (olderCircuit))),
              newer (referenceEngine (p, eraForCircuit (newerCircuit)))
        {
        }

        void run (const juce::AudioBuffer<float>& input)
        {
            runEngine (*older, input);
            runEngine (*newer, input);
        }

        // After the switch: how far the output is from the 15 ms fade of the
        // two, and how far from the new engine alone (which must be clearly
        // more for the fade to show).
        struct Errors { double fromFade, fromNewerAlone; };

        Errors compare (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output)
        {
            std::vector<double> oldOut, newOut;
            runEngine (*older, input, &oldOut);
            runEngine (*newer, input, &newOut);
            return { worstFadeError (output, newOut, oldOut, fadeSamples), worstFadeError (output, newOut, newOut, 0) };
        }

        std::unique_ptr<k36e::K36Engine> older, newer;
    };
}

TEST (CircuitUpdate, AnEraSwitchFadesLinearlyFromTheOldVintageToTheNew)
{
    k36test::ProcessorRig rig (rate, 480);
    FadeReferences references (rig->getCircuitParameters(), 0, 1);

    // Silence before the switch leaves every engine at rest, so the references start alike.
    const auto silence = k36test::makeSilence (2, 4800);
    rig.run (silence);
    references.run (silence);

    rig.set (ParamIDs::version, 1.0f);
    const auto input = k36test::makeSine (2, 1440, rate, 220.0, 0.5f);
    const auto errors = references.compare (input, rig.run (input));
    EXPECT_LT (errors.fromFade, 1e-6);
    EXPECT_GT (errors.fromNewerAlone, 1e-3);
}

TEST (CircuitUpdate, ClosingTheOpenShelfTapFadesAtOnceFromTheOpenTapToTheRamp)
{
    k36test::ProcessorRig rig (rate, 480);
    rig.set (ParamIDs::ztap, 1.0f);
    rig.prepare();
    ASSERT_EQ (rig->getCircuitParameters().shelfOpen, 1u);
    FadeReferences references (rig->getCircuitParameters(), 0, 0);

    const auto before = k36test::makeSine (2, 4800, rate, 150.0, 0.5f);
    rig.run (before);
    references.run (before);

    rig.set (ParamIDs::ztap, 0.25f);
    references.newer->setParametersSmoothed (rig->getCircuitParameters(), 0.75);   // the knob moved by 0.75

    const auto input = k36test::makeSine (2, 1440, rate, 150.0, 0.5f);
    const auto errors = references.compare (input, rig.run (input));
    EXPECT_LT (errors.fromFade, 1e-6);
    EXPECT_GT (errors.fromNewerAlone, 1e-4);
}

TEST (CircuitUpdate, AfterACircuitChangeTheEngineSoundsAsOneThatRanTheRecentInputAtTheNewVintage)
{
    k36test::ProcessorRig rig (rate, 480);
    FadeReferences references (rig->getCircuitParameters(), 0, 1);

    // 44 whole cycles, so the sine runs on without a seam at the switch.
    const auto before = k36test::makeSine (2, 9600, rate, 220.0, 0.5f);
    rig.run (before);
    references.run (before);

    // The moment of the switch: an engine that only changed vintage would
    // click here; the settled one sounds like the reference that ran the
    // input at the new vintage all along.
    rig.set (ParamIDs::version, 1.0f);
    const auto input = k36test::makeSine (2, 240, rate, 220.0, 0.5f);
    const auto output = rig.run (input);

    const double peak = k36test::rms (output, 0, 0, 240) * std::sqrt (2.0);
    EXPECT_LT (references.compare (input, output).fromFade, 0.01 * peak);
}

namespace
{
    constexpr int ampLoadStep = 3;                          // Load "2.5"
    constexpr double ampFeedback = 0.3981071706;            // -8 dB at that step
    constexpr double ampOutputScale = 0.4026212906;
    constexpr double restFlux = 0.019254189103088133;
    constexpr double restPrimary = -0.00946212953737311;
    constexpr double restPlay = 2.145647644440291e-05;

    // The amplifier driving a loudspeaker load for one sample, as its caller drives it.
    double referenceAmpPath (k36e::AmpModel& amp, k36e::SpeakerLoad& load, double y)
    {
        const auto source = load.theveninView();
        amp.theveninVoltage = source.openVoltage;
        amp.theveninResistance = source.resistance;
        const double a = amp.processSample (y * 5.45339411);
        load.driveVoltage (source, a);
        return -a * 0.05773502692 * ampOutputScale;
    }

    // Channel 0's output when Amp is switched on (or off) at the first sample
    // of the input, from a copy of the channel as it stood: a 15 ms linear
    // fade from the plain load to the amplifier (or back), the amplifier
    // starting from rest when switched on (when resetOnSwitch says so).
    std::vector<double> referenceAmpSwitch (const ChannelDsp& at, const juce::AudioBuffer<float>& input,
                                            bool on, bool resetOnSwitch)
    {
        auto ch = std::make_unique<ChannelDsp> (at);
        ch->amp.feedbackScale = ampFeedback;
        ch->loadFade = ch->load;
        if (on && resetOnSwitch)
            ch->amp.resetToRest();

        std::vector<double> out;
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            const double y = ch->engine.processSample ((double) input.getSample (0, i));
            const double newer = on ? referenceAmpPath (ch->amp, ch->load, y) : ch->load.processSample (y);
            const double older = on ? ch->loadFade.processSample (y) : referenceAmpPath (ch->amp, ch->loadFade, y);
            const double w = i < fadeSamples ? (double) (fadeSamples - i) / fadeSamples : 0.0;
            out.push_back (-((1.0 - w) * newer + w * older));
        }
        return out;
    }

    double worstDifference (const juce::AudioBuffer<float>& output, const std::vector<double>& expected)
    {
        double worst = 0.0;
        for (int i = 0; i < output.getNumSamples(); ++i)
            worst = juce::jmax (worst, std::abs ((double) output.getSample (0, i) - expected[(size_t) i]));
        return worst;
    }

    double worstDifference (const std::vector<double>& a, const std::vector<double>& b)
    {
        double worst = 0.0;
        for (size_t i = 0; i < a.size(); ++i)
            worst = juce::jmax (worst, std::abs (a[i] - b[i]));
        return worst;
    }
}

TEST (Amplifier, SwitchingOffFadesLinearlyToThePlainLoadThenRestsTheAmplifier)
{
    k36test::ProcessorRig rig (rate, 480);
    rig.set (ParamIDs::load, (float) ampLoadStep);
    rig.set (ParamIDs::amp, 1.0f);
    rig.prepare();
    rig.run (k36test::makeSine (2, 9600, rate, 220.0, 0.5f));
    ASSERT_TRUE (rig->getChannelDsp (0).ampActive);

    const auto at = std::make_unique<ChannelDsp> (rig->getChannelDsp (0));
    rig.set (ParamIDs::amp, 0.0f);
    const auto input = k36test::makeSine (2, 960, rate, 220.0, 0.5f);
    const auto output = rig.run (input);

    EXPECT_LT (worstDifference (output, referenceAmpSwitch (*at, input, false, false)), 1e-6);

    const auto& amp = rig->getChannelDsp (0).amp;
    EXPECT_EQ (rig->getChannelDsp (0).ampCrossfadeCounter, 0);
    EXPECT_EQ (amp.flux, restFlux) << "rested at the end of the fade";
    EXPECT_EQ (amp.primaryVoltage, restPrimary);
    EXPECT_EQ (amp.play[0], restPlay);
}

TEST (Amplifier, SleepKeepsItsStateAndSwitchingOnLaterStartsFromRestWithALinearFade)
{
    k36test::ProcessorRig rig (rate, 480);
    rig.set (ParamIDs::load, (float) ampLoadStep);
    rig.set (ParamIDs::amp, 1.0f);
    rig.prepare();
    rig.run (k36test::makeSine (2, 9600, rate, 300.0, 1.0f));

    // A signal below -70 dB puts the channel to sleep while keeping the
    // amplifier computing (so it never freezes at rest by itself); the core's
    // hysteresis still remembers the hard drive, and the fade into sleep ends
    // without resting the amplifier.
    rig.run (k36test::makeSine (2, 72000, rate, 220.0, 1.0e-4f));
    ASSERT_TRUE (rig->getChannelDsp (0).asleep);
    ASSERT_EQ (rig->getChannelDsp (0).ampCrossfadeCounter, 0);
    EXPECT_NE (rig->getChannelDsp (0).amp.play[0], restPlay) << "not rested while asleep";

    // Amp off while asleep, then sound: the channel wakes on the plain load.
    rig.set (ParamIDs::amp, 0.0f);
    rig.run (k36test::makeSine (2, 4800, rate, 220.0, 0.3f));
    ASSERT_FALSE (rig->getChannelDsp (0).ampActive);
    ASSERT_NE (rig->getChannelDsp (0).amp.play[0], restPlay);

    const auto at = std::make_unique<ChannelDsp> (rig->getChannelDsp (0));
    rig.set (ParamIDs::amp, 1.0f);
    const auto input = k36test::makeSine (2, 960, rate, 220.0, 0.3f);
    const auto output = rig.run (input);

    const auto fromRest = referenceAmpSwitch (*at, input, true, true);
    EXPECT_LT (worstDifference (output, fromRest), 1e-6);
    EXPECT_GT (worstDifference (fromRest, referenceAmpSwitch (*at, input, true, false)), 1e-4)
        << "the amplifier's state before the switch must matter for this to show anything";
}
