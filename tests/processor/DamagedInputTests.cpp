/*
 * Each test runs two identical processors side by side, one given the damaged input and one left
 * undisturbed, and judges the first against the second. The rigs are built afresh for each
 * parameter or setting, so no filter or gain state carries over. Both must get the same calls in
 * the same order, because the results are compared sample by sample or block by block.
 */
#include <gtest/gtest.h>

#include "core/ParamIDs.h"
#include "tests/processor/ProcessorRig.h"

#include <cmath>
#include <limits>

// Values a broken host or a broken plug-in upstream can send: the output stays
// finite and the sound comes back at once.
namespace
{
    constexpr double rate = 48000.0;
    constexpr int block = 512;

    // Sizes come from `a`, so `b` needs at least as many channels and samples. A NaN difference
    // never raises `worst`, as std::max keeps its first argument when the comparison is false;
    // finiteness therefore needs its own check.
    double maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        double worst = 0.0;
        for (int c = 0; c < a.getNumChannels(); ++c)
            for (int i = 0; i < a.getNumSamples(); ++i)
                worst = std::max (worst, (double) std::abs (a.getSample (c, i) - b.getSample (c, i)));
        return worst;
    }

    // Returns a copy; `start + length` must stay within the signal.
    juce::AudioBuffer<float> slice (const juce::AudioBuffer<float>& signal, int start, int length)
    {
        juce::AudioBuffer<float> part (signal.getNumChannels(), length);
        for (int c = 0; c < signal.getNumChannels(); ++c)
            part.copyFrom (c, 0, signal, c, start, length);
        return part;
    }
}

TEST (DamagedInput, ANaNTrimIsIgnoredAndTheTrimStillFollowsLaterValues)
{
    for (const auto* id : { &ParamIDs::input, &ParamIDs::output })
    {
        SCOPED_TRACE (id->toStdString());
        k36test::ProcessorRig hit (rate, block), clean (rate, block);
        const auto signal = k36test::makeSine (2, block * 60, rate);

        juce::AudioBuffer<float> out[2];
        int r = 0;
        for (auto* rig : { &hit, &clean })
        {
            rig->set (*id, 3.0f);
            const auto a = rig->run (slice (signal, 0, block * 20));

            // Goes straight to the parameter, which takes a normalised value from 0 to 1, and only
            // in the disturbed rig.
            if (rig == &hit)
                (*rig)->apvts.getParameter (*id)->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
            const auto b = rig->run (slice (signal, block * 20, block * 20));

            // A trim stuck at 3 would show here as a difference from the clean rig.
            rig->set (*id, 0.0f);
            const auto c = rig->run (slice (signal, block * 40, block * 20));
            out[r++] = k36test::concat (k36test::concat (a, b), c);
        }

        EXPECT_TRUE (k36test::allFinite (out[0]));
        EXPECT_LE (maxDifference (out[0], out[1]), 1.0e-6) << "the NaN changed nothing";
        // The new value arrives at block 40, so blocks 50 to 59 leave ten blocks for settling.
        EXPECT_GT (k36test::rms (out[0], 0, block * 50, block * 60), 0.05) << "not silent after the value came back";
    }
}

TEST (DamagedInput, OneBlockOfHugeValuesIsOverWithinTwoBlocks)
{
    struct Setting { const char* what; float load, amp, match; };
    const Setting settings[] = {
        { "tone circuit only", 0.0f, 0.0f, 0.0f },
        { "loudspeaker load",  3.0f, 0.0f, 0.0f },
        { "amplifier",         3.0f, 1.0f, 0.0f },
        { "gain match",        0.0f, 0.0f, 1.0f },
    };

    for (const auto& s : settings)
    {
        SCOPED_TRACE (s.what);
        k36test::ProcessorRig hit (rate, block), clean (rate, block);

        const auto before = k36test::makeSine (2, block * 90, rate);
        auto huge = k36test::makeSine (2, block, rate);
        // The sign flips on every sample. 1e30 is still a finite float, but its square, 1e60,
        // overflows one to infinity.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < block; ++i)
                huge.setSample (c, i, (i & 1) != 0 ? 1.0e30f : -1.0e30f);

        juce::AudioBuffer<float> after[2];
        int r = 0;
        for (auto* rig : { &hit, &clean })
        {
            rig->set (ParamIDs::load, s.load);
            rig->set (ParamIDs::amp, s.amp);
            rig->set (ParamIDs::match, s.match);
            rig->run (before);
            // The clean rig gets an ordinary block here, so both stay equally long.
            rig->run (rig == &hit ? huge : k36test::makeSine (2, block, rate));
            after[r++] = rig->run (k36test::makeSine (2, block * 100, rate));
        }

        ASSERT_TRUE (k36test::allFinite (after[0]));

        // From the second block after it, each block's peak is near the undisturbed one.
        for (int b = 2; b < 100; ++b)
        {
            // Checks start at sample 2 * 512 = 1024 of `after`, about 21 ms in. The limits allow
            // roughly 6 dB either way, and silence fails the lower one.
            const double peak = after[0].getMagnitude (b * block, block);
            const double expected = after[1].getMagnitude (b * block, block);
            ASSERT_GT (peak, 0.5 * expected) << "block " << b;
            ASSERT_LT (peak, 2.0 * expected) << "block " << b;
        }
    }
}
