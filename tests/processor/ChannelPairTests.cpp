#include <gtest/gtest.h>

#include "core/ParamIDs.h"
#include "tests/processor/ProcessorRig.h"

#include <cmath>

// Channels rendered in pairs (their tone engines and fade copies side by
// side) must give the host exactly the bits of channels rendered one at a
// time, whatever the bus, the channel mode and the automation.
namespace
{
    constexpr double rate = 48000.0;
    constexpr int block = 256;
    constexpr int blocks = 90;

    struct PairCase
    {
        const char* what;
        juce::AudioChannelSet bus;
        float mode;          // the Channel Mode the automation switches to
        float load;
        bool ampOffline;     // the amplifier on, rendered offline (never split)
    };

    // Full-scale highs, hot lows, different on every channel, then silence.
    juce::AudioBuffer<float> hardMaterial (int channels)
    {
        juce::AudioBuffer<float> x (channels, block * blocks);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < x.getNumSamples(); ++i)
            {
                const auto t = i / rate;
                const auto hot = (i / 4000) % 2 == 0 ? 1.0 : 0.3;
                const auto v = i > block * (blocks - 10) ? 0.0
                             : hot * (0.7 * std::sin (2.0 * 3.14159265358979 * (15000.0 - 900.0 * c) * t)
                                      + 0.6 * std::sin (2.0 * 3.14159265358979 * (90.0 + 35.0 * c) * t));
                x.setSample (c, i, (float) v);
            }

        return x;
    }

    juce::AudioBuffer<float> render (const PairCase& pc, bool inPairs)
    {
        k36test::ProcessorRig rig (rate, block, pc.bus);
        rig->renderChannelsInPairs = inPairs;
        rig->setNonRealtime (pc.ampOffline);
        rig.set (ParamIDs::load, pc.load);
        rig.set (ParamIDs::amp, pc.ampOffline ? 1.0f : 0.0f);
        rig.prepare();

        const auto input = hardMaterial (pc.bus.size());
        juce::AudioBuffer<float> output (input.getNumChannels(), input.getNumSamples());
        juce::MidiBuffer midi;

        for (int b = 0; b < blocks; ++b)
        {
            // Era switches (each a fade from a copy), knob ramps, the shelf tap
            // opening and closing (fades of their own), and a channel mode switch.
            if (b % 25 == 5)   rig.set (ParamIDs::version, (float) ((b / 25 + 1) % 3));
            if (b % 7 == 2)    rig.set (ParamIDs::bass, (float) std::sin (0.9 * b));
            if (b % 11 == 4)   rig.set (ParamIDs::treble, (float) std::cos (0.4 * b));
            if (b == 14)       rig.set (ParamIDs::ztap, 1.0f);
            if (b == 31)       rig.set (ParamIDs::ztap, 0.3f);
            if (b == 40)       rig.set (ParamIDs::chanmode, pc.mode);
            if (b == 70)       rig.set (ParamIDs::chanmode, 0.0f);

            juce::AudioBuffer<float> io (input.getNumChannels(), block);
            for (int c = 0; c < input.getNumChannels(); ++c)
                io.copyFrom (c, 0, input, c, b * block, block);

            rig->processBlock (io, midi);

            for (int c = 0; c < input.getNumChannels(); ++c)
                output.copyFrom (c, b * block, io, c, 0, block);
        }

        return output;
    }
}

TEST (ChannelPairs, GiveTheBitsOfOneChannelAtATime)
{
    using Set = juce::AudioChannelSet;

    const PairCase cases[] {
        { "stereo", Set::stereo(), 0.0f, 0.0f, false },
        { "stereo into MID", Set::stereo(), 1.0f, 0.0f, false },
        { "stereo into SIDE with a load", Set::stereo(), 2.0f, 3.0f, false },
        { "stereo into L", Set::stereo(), 3.0f, 0.0f, false },
        { "stereo into R", Set::stereo(), 4.0f, 5.0f, false },
        { "stereo, amplifier offline", Set::stereo(), 0.0f, 3.0f, true },
        { "5.1 (three pairs)", Set::create5point1(), 1.0f, 2.0f, false },
        { "mono", Set::mono(), 0.0f, 0.0f, false },
    };

    for (const auto& pc : cases)
    {
        const auto paired = render (pc, true);
        const auto single = render (pc, false);

        for (int c = 0; c < paired.getNumChannels(); ++c)
        {
            int differing = 0;
            for (int i = 0; i < paired.getNumSamples(); ++i)
                differing += paired.getSample (c, i) != single.getSample (c, i) ? 1 : 0;

            EXPECT_EQ (differing, 0) << pc.what << ", channel " << c;
        }
    }
}
