/*
 * Tests the loudness matcher in its two halves, and a small delay line at the end. On the analysis
 * side, pushBlock gathers samples into overlapping frames and spreads their transform over several
 * calls, which ends in a power per band. On the gain side, updateGain turns those powers, the
 * published curve and the two trims into a target, and advanceGain moves towards it one sample at
 * a time. The tests call each half directly and read the fields in between.
 */
#include <gtest/gtest.h>

#include "engine/LoudnessMatcher.h"
#include "engine/SampleDelay.h"
#include "tests/common/AllocationCounter.h"
#include "tests/engine/SignalMeasure.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>
#include <vector>

namespace
{
    using k36e::LoudnessMatcher;

    std::unique_ptr<LoudnessMatcher> preparedMatcher (double rate, int channels = 2)
    {
        auto matcher = std::make_unique<LoudnessMatcher>();
        matcher->prepare (rate, channels);
        return matcher;
    }

    // Feeds one mono signal in blocks until every frame started has finished.
    void feed (LoudnessMatcher& matcher, const std::vector<float>& signal, int blockSize)
    {
        // The last block may be shorter than the rest: 48000 samples in blocks of 512 end with one
        // of 384. Both channels point at the same samples.
        for (size_t start = 0; start < signal.size(); start += static_cast<size_t> (blockSize))
        {
            const auto n = static_cast<int> (std::min (signal.size() - start, static_cast<size_t> (blockSize)));
            const float* channels[] { signal.data() + start, signal.data() + start };
            matcher.pushBlock (channels, 2, n);
        }
    }

    // The values go into the idle curve and count only once published. The gain itself does not
    // move until updateGain is called.
    void setCurve (LoudnessMatcher& matcher, double value)
    {
        std::fill (matcher.idleCurve(), matcher.idleCurve() + LoudnessMatcher::bandCount, value);
        matcher.publishCurve();
    }

    std::vector<float> sine (double amplitude, double hz, double rate, size_t length)
    {
        std::vector<float> s (length);

        for (size_t n = 0; n < length; ++n)
            s[n] = static_cast<float> (amplitude * std::sin (k36test::twoPi * hz * static_cast<double> (n) / rate));

        return s;
    }

    // A band includes its lower edge but not its upper one, so a frequency on a shared edge
    // belongs to the higher band. Outside all bands the answer is -1.
    int bandOf (const LoudnessMatcher& m, double hz)
    {
        for (int b = 0; b < LoudnessMatcher::bandCount; ++b)
            if (hz >= m.bandEdges[b] && hz < m.bandEdges[b + 1])
                return b;

        return -1;
    }
}

TEST (LoudnessMatcher, FftSizeAndBandsFollowTheRate)
{
    struct Case { double rate; int fftSize; double top; };
    // The top edge is 20 kHz or 0.45 of the rate, whichever is lower: 44100 * 0.45 = 19845, while
    // 48000 * 0.45 = 21600 is cut to 20000. The transform doubles with the rate but does not go
    // below 4096.
    const Case cases[] { { 44100.0, 4096, 19845.0 }, { 48000.0, 4096, 20000.0 }, { 96000.0, 8192, 20000.0 },
                         { 192000.0, 16384, 20000.0 }, { 22050.0, 4096, 9922.5 } };

    for (const auto& c : cases)
    {
        const auto m = preparedMatcher (c.rate);
        EXPECT_EQ (m->fftSize, c.fftSize) << c.rate;
        EXPECT_EQ (m->hop, c.fftSize / 2) << c.rate;
        // There is one stage more than the powers of two in the size: 4096 is 2 to the 12th, which
        // makes 13.
        EXPECT_EQ (1 << (m->stageCount - 1), c.fftSize) << c.rate;
        EXPECT_EQ (m->rampLength, static_cast<int> (0.5 * c.rate));
        EXPECT_DOUBLE_EQ (m->bandEdges[0], 20.0);
        EXPECT_NEAR (m->bandEdges[48], c.top, 1e-9 * c.top) << c.rate;
        // The centre is the geometric mean of the edges.
        EXPECT_DOUBLE_EQ (m->bandCentres[10], std::sqrt (m->bandEdges[10] * m->bandEdges[11]));

        for (size_t k = 1; k < m->binToBand.size(); ++k)
        {
            // Bin 100 at 48 kHz stands for 100 * 48000 / 4096 = 1171.875 Hz. A bin close to an
            // edge may fall one band to either side, but one outside the range has to be exactly
            // -1.
            const auto hz = static_cast<double> (k) * c.rate / c.fftSize;
            const auto expected = bandOf (*m, hz);
            ASSERT_NEAR (m->binToBand[k], expected, expected < 0 ? 0 : 1) << "bin " << k << " at " << c.rate;
        }

        EXPECT_EQ (m->binToBand[0], -1);
    }
}

TEST (LoudnessMatcher, KWeightsFollowTheStandardFilter)
{
    // About +4 dB at the top, flat around 1 kHz, a steep fall below 100 Hz.
    EXPECT_NEAR (10.0 * std::log10 (LoudnessMatcher::kWeightingPower (997.0)), 0.0, 0.7);
    EXPECT_NEAR (10.0 * std::log10 (LoudnessMatcher::kWeightingPower (10000.0)), 4.0, 0.5);
    EXPECT_LT (10.0 * std::log10 (LoudnessMatcher::kWeightingPower (30.0)), -3.0);

    const auto m = preparedMatcher (96000.0);
    EXPECT_DOUBLE_EQ (m->kWeights[20], LoudnessMatcher::kWeightingPower (m->bandCentres[20]));
}

TEST (LoudnessMatcher, SilenceNeverStartsAFrame)
{
    const auto m = preparedMatcher (48000.0);
    const std::vector<float> silence (48000, 0.0f);

    feed (*m, silence, 512);
    EXPECT_FALSE (m->haveFirstFrame);
    EXPECT_EQ (m->fftState, 0);

    // The bands start from a small equal power instead of zero, 48 / 2400 = 0.02 in total, and
    // silence must leave that start untouched.
    for (auto e : m->bandEnergy)
        EXPECT_EQ (e, 1.0 / 2400.0);

    feed (*m, sine (0.5, 1000.0, 48000.0, 48000), 512);
    ASSERT_TRUE (m->haveFirstFrame);

    feed (*m, std::vector<float> (8192, 0.0f), 512);   // lets the frames of the tail finish
    std::vector<double> before (std::begin (m->bandEnergy), std::end (m->bandEnergy));

    // Exact equality: silence after a signal holds the last powers and does not let them decay.
    feed (*m, silence, 512);
    EXPECT_EQ (std::vector<double> (std::begin (m->bandEnergy), std::end (m->bandEnergy)), before);
}

TEST (LoudnessMatcher, GainCancelsTheCurveAndTheTrims)
{
    struct Case { double curve; double inputDb; double outputDb; double expectedDb; };
    // The curve is a power ratio, so the gain is -10 * log10 of it, minus both trims. A curve of
    // 100 gives -20 dB, and trims of 6 and -2 give -4 dB. Results stop at 36 dB either way, as
    // with 1e8, which would be -80 dB. A curve that is not finite gives 0 dB.
    const Case cases[] { { 1.0, 0.0, 0.0, 0.0 },  { 100.0, 0.0, 0.0, -20.0 }, { 0.01, 0.0, 0.0, 20.0 },
                         { 1.0, 6.0, -2.0, -4.0 }, { 1e8, 0.0, 0.0, -36.0 },   { 1e-8, 0.0, 0.0, 36.0 },
                         { 1.0, 30.0, 30.0, -36.0 }, { std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0, 0.0 },
                         { std::numeric_limits<double>::infinity(), 0.0, 0.0, 0.0 } };

    for (const auto& c : cases)
    {
        const auto m = preparedMatcher (48000.0);
        setCurve (*m, c.curve);
        m->inputDb = c.inputDb;
        m->outputDb = c.outputDb;
        m->enabled = true;
        m->updateGain();

        EXPECT_NEAR (m->targetDb, c.expectedDb, 1e-9) << "curve " << c.curve;
        EXPECT_NEAR (m->targetGain, std::pow (10.0, c.expectedDb / 20.0), 1e-9) << "curve " << c.curve;

        m->enabled = false;
        m->updateGain();
        EXPECT_EQ (m->targetGain, 1.0) << "disabled, the gain stays at unity";
    }
}

TEST (LoudnessMatcher, SineAndPinkishNoiseLandInTheirBands)
{
    constexpr double rate = 48000.0;

    {
        const auto m = preparedMatcher (rate);
        feed (*m, sine (0.5, 1000.0, rate, 16384), 256);

        const auto band = bandOf (*m, 1000.0);
        const auto total = std::accumulate (std::begin (m->bandEnergy), std::end (m->bandEnergy), 0.0);
        // A sine of amplitude 0.5 has a power of 0.5 * 0.5 / 2 = 0.125.
        EXPECT_NEAR (total, 0.5 * 0.5 / 2.0, 0.01 * 0.125) << "the bands hold the sine's power";
        EXPECT_GT (m->bandEnergy[band], 0.9 * total);
    }

    {
        // Equal-amplitude tones, four per band: equal power in every band that is
        // wide enough (eight bins and more, from about 600 Hz) for the Hann
        // window's leakage from the coarse low bands to stay out.
        const auto m = preparedMatcher (rate);
        std::vector<k36test::Tone> tones;

        // Tones fill bands 2 to 45, but only 24 to 43 are checked, so each checked band has filled
        // neighbours on both sides. Within a band the four sit at 1/8, 3/8, 5/8 and 7/8 of its
        // width on a logarithmic scale, and their phases differ to keep the peaks from lining up.
        for (int b = 2; b < 46; ++b)
            for (int t = 0; t < 4; ++t)
                tones.push_back ({ 0.01, m->bandEdges[b] * std::pow (m->bandEdges[b + 1] / m->bandEdges[b], (t + 0.5) / 4.0), 1.7 * (b * 4 + t) });

        std::vector<float> signal (40960);

        for (size_t n = 0; n < signal.size(); ++n)
            signal[n] = static_cast<float> (k36test::toneSample (tones, rate, static_cast<long> (n)));

        feed (*m, signal, 512);

        // Four tones of power 0.01 * 0.01 / 2 each make 0.0002 per band.
        const auto perBand = 4 * 0.01 * 0.01 / 2.0;

        for (int b = 24; b < 44; ++b)
            EXPECT_NEAR (10.0 * std::log10 (m->bandEnergy[b] / perBand), 0.0, 1.0) << "band " << b;
    }
}

TEST (LoudnessMatcher, NewTargetRestartsTheRampFromTheGainReached)
{
    const auto m = preparedMatcher (48000.0);
    m->enabled = true;
    setCurve (*m, 100.0);
    m->updateGain();

    // Half a second at 48 kHz.
    ASSERT_EQ (m->rampRemaining, 24000);

    for (int n = 0; n < 12000; ++n)
        m->advanceGain();

    const auto reached = m->currentGain;
    // The curve of 100 asks for a gain of 0.1. The ramp is linear in gain, not in decibels, so
    // halfway it stands at 1 - 0.9 / 2 = 0.55.
    EXPECT_NEAR (reached, 0.55, 1e-9);

    setCurve (*m, 1.0);
    m->updateGain();
    EXPECT_EQ (m->rampRemaining, 24000);
    // The new ramp has its full length again and covers only what is left: 0.45 / 24000 per
    // sample. Starting from the old target instead would make the gain jump.
    EXPECT_NEAR (m->rampStep, (1.0 - reached) / 24000.0, 1e-15);
    EXPECT_NEAR (m->currentDb, 20.0 * std::log10 (reached), 1e-9);

    for (int n = 0; n < 24000; ++n)
        m->advanceGain();

    // Exact, so the last step has to set the target itself and leave no rounding behind.
    EXPECT_EQ (m->currentGain, 1.0);
    EXPECT_EQ (m->rampRemaining, 0);

    m->updateGain();
    EXPECT_EQ (m->rampRemaining, 0) << "an unchanged target leaves the ramp alone";
}

TEST (LoudnessMatcher, FrameIsSpreadOverTheBlocks)
{
    const auto m = preparedMatcher (48000.0);
    // One whole frame and one hop more, which makes 96 blocks of 64 samples.
    const auto signal = sine (0.3, 440.0, 48000.0, 4096 + 2048);
    int blocksInFrame = 0, framesSeen = 0;

    for (size_t start = 0; start < signal.size(); start += 64)
    {
        const float* channels[] { signal.data() + start };
        m->pushBlock (channels, 1, 64);

        // A state other than 0 after the call means that a frame is still being worked on. Blocks
        // that find it back at 0 count only once such work has been seen.
        if (m->fftState != 0)
            ++blocksInFrame;
        else if (blocksInFrame > 0)
            ++framesSeen;
    }

    EXPECT_GE (framesSeen, 1);
    EXPECT_GT (blocksInFrame, 10) << "a frame's stages run over many small blocks";
}

TEST (LoudnessMatcher, PushBlockAndUpdateGainNeverAllocate)
{
    const auto m = preparedMatcher (44100.0, 2);
    const auto signal = sine (0.4, 220.0, 44100.0, 44100);
    // Built ahead of the counter, because the vector itself allocates.
    std::vector<float> odd (signal.begin(), signal.begin() + 1000);

    m->enabled = true;
    setCurve (*m, 3.0);

    k36test::AllocationCounter counter;

    // From single samples up to 8192, which is two whole frames in one call at this rate.
    for (auto blockSize : { 512, 1, 37, 4096, 8192 })
    {
        feed (*m, signal, blockSize);
        m->updateGain();
    }

    // One channel where two were prepared, then no channel pointers at all, then a channel count
    // of zero: each call has to return without allocating.
    const float* oneChannel[] { odd.data() };
    m->pushBlock (oneChannel, 1, 1000);
    m->pushBlock (nullptr, 2, 10);
    m->pushBlock (oneChannel, 0, 1000);
    m->updateGain();
    m->reset();

    EXPECT_EQ (counter.count(), 0u);
}

TEST (SampleDelay, DelaysByItsLengthAndClears)
{
    k36e::SampleDelay delay;
    delay.prepare (3);

    const double in[] { 1.0, 2.0, 3.0, 4.0, 5.0 };
    // The line starts out filled with zeros, so with a length of 3 the first input comes out at
    // index 3.
    const double expected[] { 0.0, 0.0, 0.0, 1.0, 2.0 };

    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ (delay.process (in[i]), expected[i]);

    delay.clear();
    EXPECT_EQ (delay.pos, 0);
    // Without the clear, the next value out would have been the 3.0 still waiting in the line.
    EXPECT_EQ (delay.process (9.0), 0.0);

    // With a length of zero there is nothing to store, and the input comes back in the same call.
    k36e::SampleDelay none;
    none.prepare (0);
    EXPECT_EQ (none.process (7.0), 7.0);
}
