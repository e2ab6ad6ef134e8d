#include <gtest/gtest.h>

#include "processor/ParamIDs.h"
#include "tests/common/AllocationCounter.h"
#include "tests/processor/ProcessorRig.h"

#include <cmath>
#include <limits>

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
    const bool overdrivenBefore = rig->ampOverdriven.load();

    // The headroom lamps decay over 60 ms; the overdrive lamp holds 150 ms after
    // the amplifier's last overdriven sample, and a driven amplifier takes a
    // moment to recover from blocking.
    rig.run (k36test::makeSilence (2, 4800));
    EXPECT_LT (rig->headroomLamps[0].load(), lit * 0.2f);
    EXPECT_TRUE (rig->ampOverdriven.load() || ! overdrivenBefore);

    rig.run (k36test::makeSilence (2, 24000));
    EXPECT_FALSE (rig->ampOverdriven.load());
}
