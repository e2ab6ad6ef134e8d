#include <gtest/gtest.h>

#include "core/ParamIDs.h"
#include "tests/processor/ProcessorRig.h"

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int block = 512;

    double toDb (double gain) { return 20.0 * std::log10 (gain); }

    float outputDb (k36test::ProcessorRig& rig)
    {
        return rig->apvts.getRawParameterValue (ParamIDs::output)->load();
    }

    // Records what a host would see of one parameter: gestures and value changes.
    struct HostView : juce::AudioProcessorParameter::Listener
    {
        explicit HostView (juce::AudioProcessorParameter& p) : param (p) { param.addListener (this); }
        ~HostView() override { param.removeListener (this); }

        void parameterValueChanged (int, float) override     { ++changes; changedInsideGesture = changedInsideGesture || inGesture; }
        void parameterGestureChanged (int, bool starting) override
        {
            inGesture = starting;
            (starting ? begins : ends) += 1;
        }

        juce::AudioProcessorParameter& param;
        int changes = 0, begins = 0, ends = 0;
        bool inGesture = false, changedInsideGesture = false;
    };

    // Feeds a steady sine in blocks and returns each block's output RMS. The
    // sine fits a whole number of cycles into a block, so the RMS of a block is
    // the level itself.
    struct LevelTrace
    {
        LevelTrace (k36test::ProcessorRig& r, int cyclesPerBlock) : rig (r), hz (cyclesPerBlock * rate / block) {}

        double next()
        {
            juce::AudioBuffer<float> buffer (2, block);
            for (int i = 0; i < block; ++i, ++position)
            {
                const auto s = (float) (0.25 * std::sin (juce::MathConstants<double>::twoPi * hz * (double) position / rate));
                buffer.setSample (0, i, s);
                buffer.setSample (1, i, s);
            }

            juce::MidiBuffer midi;
            rig->processBlock (buffer, midi);
            return k36test::rms (buffer, 0, 0, block);
        }

        double run (double seconds)
        {
            double last = 0.0;
            for (int b = 0; b < (int) (seconds * rate / block); ++b)
                last = next();
            return last;
        }

        k36test::ProcessorRig& rig;
        double hz;
        long long position = 0;
    };

    // Match on with Output dB at 0 and an Input dB that leaves the matcher applying about wantedDb.
    void settleMatchGain (k36test::ProcessorRig& rig, LevelTrace& trace, double wantedDb)
    {
        rig.set (ParamIDs::match, 1.0f);
        trace.run (1.0);
        const double circuitDb = rig->loudnessMatcher.targetDb;

        rig.set (ParamIDs::input, (float) std::round ((circuitDb - wantedDb) * 100.0) / 100.0f);
        trace.run (1.0);
    }
}

// Switching Match off hands its gain over into Output dB: one gesture on the
// next timer tick, and no jump in the output level at the switch.
struct HandOverCase
{
    double matchDb;
    float treble;        // a treble cut makes room for a large match gain
    int cyclesPerBlock;
};

void PrintTo (const HandOverCase& c, std::ostream* os) { *os << "+" << c.matchDb << " dB"; }

class GainMatchHandOver : public testing::TestWithParam<HandOverCase> {};

TEST_P (GainMatchHandOver, MovesTheMatchGainIntoOutputDbWithoutALevelJump)
{
    const double wantedDb = GetParam().matchDb;
    const double movedDb = juce::jlimit (-12.0, 12.0, wantedDb);

    k36test::ProcessorRig rig (rate, block);
    rig.set (ParamIDs::treble, GetParam().treble);
    LevelTrace trace (rig, GetParam().cyclesPerBlock);
    settleMatchGain (rig, trace, wantedDb);

    const double matchDb = rig->matchGainDb.load();
    ASSERT_NEAR (matchDb, wantedDb, 0.05);
    const float before = outputDb (rig);

    double levelBefore = 0.0;
    for (int b = 0; b < 4; ++b)
        levelBefore += trace.next() / 4.0;

    HostView host (*rig->apvts.getParameter (ParamIDs::output));

    // The editor's Match button: arm, then switch off.
    rig->matchHandOverArmed = true;
    rig.set (ParamIDs::match, 0.0f);

    const double atSwitch = trace.next();
    rig->timerCallback();

    EXPECT_EQ (host.begins, 1);
    EXPECT_EQ (host.ends, 1);
    EXPECT_EQ (host.changes, 1);
    EXPECT_TRUE (host.changedInsideGesture);

    // Output dB takes the whole match gain, snapped to its 0.01 dB step, but never beyond 12 dB.
    ASSERT_EQ (before, 0.0f);
    const float expected = (float) juce::jlimit (-12.0, 12.0, std::round (matchDb * 100.0) / 100.0);
    EXPECT_NEAR (outputDb (rig), expected, 0.0001);
    EXPECT_NEAR (outputDb (rig), movedDb, 0.02);

    // A second tick writes nothing more.
    rig->timerCallback();
    EXPECT_EQ (host.changes, 1);

    EXPECT_NEAR (toDb (atSwitch / levelBefore), 0.0, 0.05) << "level at the switch";
    const double afterWrite = trace.next();
    EXPECT_NEAR (toDb (afterWrite / levelBefore), 0.0, 0.05) << "level when Output dB arrives";

    // The bridge ramps out over 0.5 s: only a clamped excess is left over.
    const double settled = trace.run (0.7);
    EXPECT_NEAR (toDb (settled / levelBefore), movedDb - wantedDb, 0.1) << "level after the bridge";
    EXPECT_NEAR (rig->matchGainDb.load(), 0.0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P (GainMatch, GainMatchHandOver,
                          testing::Values (HandOverCase { 2.0, 0.0f, 10 }, HandOverCase { 15.0, -1.0f, 86 }),
                          [] (const testing::TestParamInfo<HandOverCase>& p)
                          { return "Plus" + std::to_string ((int) p.param.matchDb) + "dB"; });

TEST (GainMatch, MatchTakesTheOutputDbOfTheMomentItTurnsOn)
{
    k36test::ProcessorRig rig (rate, block);
    LevelTrace trace (rig, 10);
    rig.set (ParamIDs::match, 1.0f);
    trace.run (0.3);
    EXPECT_EQ (rig->loudnessMatcher.outputDb, 0.0);
    const double targetAtZero = rig->loudnessMatcher.targetDb;

    rig.set (ParamIDs::output, -6.0f);
    trace.run (0.1);
    EXPECT_EQ (rig->loudnessMatcher.outputDb, 0.0) << "a later Output change is the user's own";
    EXPECT_NEAR (rig->loudnessMatcher.targetDb, targetAtZero, 0.2);

    rig.set (ParamIDs::match, 0.0f);
    trace.next();
    rig.set (ParamIDs::match, 1.0f);
    trace.next();
    EXPECT_FLOAT_EQ ((float) rig->loudnessMatcher.outputDb, -6.0f);
    EXPECT_NEAR (rig->loudnessMatcher.targetDb, targetAtZero + 6.0, 0.2);
}

TEST (GainMatch, TheTimersRefreshComputesACurveOnlyWhenSomethingThatShapesItChanged)
{
    struct Change { const char* what; juce::String id; float value; };
    const Change changes[] = {
        { "Bass",    ParamIDs::bass,    0.5f },
        { "Treble",  ParamIDs::treble,  -0.5f },
        { "Shelf",   ParamIDs::ztap,    0.5f },
        { "Source",  ParamIDs::source,  0.5f },
        { "Load",    ParamIDs::load,    2.0f },
        { "Circuit", ParamIDs::version, 1.0f },
        { "Amp",     ParamIDs::amp,     1.0f },
    };

    k36test::ProcessorRig rig (rate, block);
    rig->timerCallback();
    const int start = rig->matchCurveRefreshCount.load();

    for (int tick = 0; tick < 3; ++tick)
        rig->timerCallback();
    EXPECT_EQ (rig->matchCurveRefreshCount.load(), start) << "nothing changed";

    rig.set (ParamIDs::input, 6.0f);
    rig.set (ParamIDs::output, -3.0f);
    rig->timerCallback();
    EXPECT_EQ (rig->matchCurveRefreshCount.load(), start) << "the trims do not shape the curve";

    int expected = start;
    for (const auto& c : changes)
    {
        rig.set (c.id, c.value);
        rig->timerCallback();
        EXPECT_EQ (rig->matchCurveRefreshCount.load(), ++expected) << c.what;
        rig->timerCallback();
        EXPECT_EQ (rig->matchCurveRefreshCount.load(), expected) << c.what << ", second tick";
    }

    // Busy lock: the timer skips and tries again next tick.
    rig.set (ParamIDs::bass, -0.5f);
    {
        std::atomic<bool> held { false }, done { false };
        std::thread holder ([&]
        {
            const juce::ScopedLock lock (rig->analysisLock);
            held = true;
            while (! done.load())
                std::this_thread::yield();
        });
        while (! held.load())
            std::this_thread::yield();

        rig->timerCallback();
        EXPECT_EQ (rig->matchCurveRefreshCount.load(), expected) << "lock busy";
        done = true;
        holder.join();
    }
    rig->timerCallback();
    EXPECT_EQ (rig->matchCurveRefreshCount.load(), expected + 1);
}

// Runs under ThreadSanitizer in CI: the timer publishes curve after curve
// while the audio thread keeps summing the one it holds. Nothing but the
// hand-over itself orders the two threads here, so any curve the timer
// writes while the audio thread may still read it shows up as a race.
TEST (GainMatch, CurveHandOverFromTheTimerToTheAudioThreadIsRaceFreeAndDeliversTheNewest)
{
    constexpr int small = 64;
    k36test::ProcessorRig rig (rate, small);
    rig.set (ParamIDs::match, 1.0f);

    // Silence keeps the band energies flat, so the gain depends on the curve alone.
    const auto silence = k36test::makeSilence (2, small);
    rig.run (silence);

    std::atomic<bool> stop { false };
    int blocks = 0;
    bool finite = true;
    std::thread audio ([&]
    {
        while (! stop.load (std::memory_order_relaxed))
        {
            finite = k36test::allFinite (rig.run (silence)) && finite;
            ++blocks;
        }
    });

    const float basses[] = { 0.6f, 1.0f, -0.3f, -1.0f };
    for (int tick = 0; tick < 400; ++tick)
    {
        rig.set (ParamIDs::bass, basses[tick % 4]);
        rig->timerCallback();
    }

    stop = true;
    audio.join();
    EXPECT_GT (blocks, 0);
    EXPECT_TRUE (finite);

    // The last curve published is the one in use.
    rig.run (silence);
    k36test::ProcessorRig fresh (rate, small);
    fresh.set (ParamIDs::match, 1.0f);
    fresh.set (ParamIDs::bass, basses[399 % 4]);
    fresh->timerCallback();
    fresh.run (silence);
    fresh.run (silence);
    EXPECT_NEAR (rig->loudnessMatcher.targetDb, fresh->loudnessMatcher.targetDb, 1.0e-9);
    EXPECT_GT (std::abs (fresh->loudnessMatcher.targetDb), 0.5) << "full cut of Bass moves the gain";
}

TEST (GainMatch, OfflineTheAudioThreadRefreshesTheCurveEvery1600SamplesAt48k)
{
    for (const bool offline : { true, false })
    {
        k36test::ProcessorRig rig (rate, 100);
        rig->setNonRealtime (offline);
        const int start = rig->matchCurveRefreshCount.load();

        // Every block moves Bass, so every refresh that runs computes a curve.
        for (int b = 1; b <= 48; ++b)
        {
            rig.set (ParamIDs::bass, (float) b / 100.0f);
            rig.run (k36test::makeSine (2, 100, rate));

            if (offline && (b == 15 || b == 16 || b == 32 || b == 48))
            {
                EXPECT_EQ (rig->matchCurveRefreshCount.load() - start, b / 16) << "after " << b * 100 << " samples";
            }
        }

        if (! offline)
        {
            EXPECT_EQ (rig->matchCurveRefreshCount.load(), start) << "in real time only the timer refreshes";
        }
    }
}

//==============================================================================
// Match on holds the output's K-weighted loudness at the dry input's.
namespace
{
    // ITU-R BS.1770 K-weighting at 48 kHz, run as two biquads in the time domain.
    class KWeightedLoudness
    {
    public:
        double of (const juce::AudioBuffer<float>& signal, int channel, int from) const
        {
            Biquad pre { 1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585 };
            Biquad high { 1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621 };

            double sum = 0.0;
            for (int i = 0; i < signal.getNumSamples(); ++i)
            {
                const double y = high.process (pre.process (signal.getSample (channel, i)));
                if (i >= from)
                    sum += y * y;
            }
            return 10.0 * std::log10 (sum / (signal.getNumSamples() - from));
        }

    private:
        struct Biquad
        {
            double b0, b1, b2, a1, a2;
            double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

            double process (double x)
            {
                const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
                x2 = x1; x1 = x; y2 = y1; y1 = y;
                return y;
            }
        };
    };

    struct LoudnessCase
    {
        const char* name;
        float bass, treble, load;
        bool amp;
    };

    void PrintTo (const LoudnessCase& c, std::ostream* os) { *os << c.name; }

    // Pink noise (a music-like spectrum) from a fixed seed, kept inside the
    // audio band the matcher analyses (20 Hz .. 20 kHz at 48 kHz).
    juce::AudioBuffer<float> pinkNoise (int samples, float level)
    {
        juce::IIRFilter bandLimit[9];
        for (int f = 0; f < 3; ++f)
            bandLimit[f].setCoefficients (juce::IIRCoefficients::makeHighPass (rate, 40.0));
        for (int f = 3; f < 9; ++f)
            bandLimit[f].setCoefficients (juce::IIRCoefficients::makeLowPass (rate, 15000.0));

        juce::Random random (36);
        juce::AudioBuffer<float> noise (1, samples);
        double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;

        for (int i = 0; i < samples; ++i)
        {
            const double white = 2.0 * random.nextDouble() - 1.0;
            b0 = 0.99886 * b0 + white * 0.0555179;
            b1 = 0.99332 * b1 + white * 0.0750759;
            b2 = 0.96900 * b2 + white * 0.1538520;
            b3 = 0.86650 * b3 + white * 0.3104856;
            b4 = 0.55000 * b4 + white * 0.5329522;
            b5 = -0.7616 * b5 - white * 0.0168980;
            const double pink = b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362;
            b6 = white * 0.115926;
            auto x = (float) (level * pink * 0.11);
            for (auto& filter : bandLimit)
                x = filter.processSingleSampleRaw (x);
            noise.setSample (0, i, x);
        }
        return noise;
    }
}

class GainMatchLoudness : public testing::TestWithParam<LoudnessCase> {};

TEST_P (GainMatchLoudness, HoldsTheDryInputsKWeightedLoudness)
{
    const auto& c = GetParam();
    k36test::ProcessorRig rig (rate, block, juce::AudioChannelSet::mono());
    rig.set (ParamIDs::bass, c.bass);
    rig.set (ParamIDs::treble, c.treble);
    rig.set (ParamIDs::load, c.load);
    rig.set (ParamIDs::amp, c.amp ? 1.0f : 0.0f);
    rig.set (ParamIDs::match, 1.0f);

    const auto input = pinkNoise ((int) (2.0 * rate), 0.3f);
    const auto output = rig.run (input);

    // After the first analysis frame and the gain's 0.5 s glide.
    const int from = (int) (1.0 * rate);
    const KWeightedLoudness loudness;
    EXPECT_NEAR (loudness.of (output, 0, from), loudness.of (input, 0, from), 0.5);
}

INSTANTIATE_TEST_SUITE_P (GainMatch, GainMatchLoudness, testing::Values (
    LoudnessCase { "Flat",              0.0f,  0.0f, 0.0f, false },
    LoudnessCase { "BassUp",            1.0f,  0.0f, 0.0f, false },
    LoudnessCase { "BassDown",         -1.0f,  0.0f, 0.0f, false },
    LoudnessCase { "TrebleUp",          0.0f,  1.0f, 0.0f, false },
    LoudnessCase { "TrebleDown",        0.0f, -1.0f, 0.0f, false },
    LoudnessCase { "BassUpTrebleDown",  1.0f, -1.0f, 0.0f, false },
    LoudnessCase { "Load0p7",           0.0f,  0.0f, 1.0f, false },
    LoudnessCase { "Load1p5",           0.0f,  0.0f, 2.0f, false },
    LoudnessCase { "Load2p5",           0.5f,  0.5f, 3.0f, false },
    LoudnessCase { "Load3p5",           0.0f,  0.0f, 4.0f, false },
    LoudnessCase { "Load7p0",          -0.5f,  0.5f, 5.0f, false },
    LoudnessCase { "AmpLoad0p7",        0.0f,  0.0f, 1.0f, true },
    LoudnessCase { "AmpLoad2p5",        0.0f,  0.0f, 3.0f, true },
    LoudnessCase { "AmpLoad7p0",        0.0f,  0.0f, 5.0f, true }),
    [] (const testing::TestParamInfo<LoudnessCase>& p) { return std::string (p.param.name); });

// In MID, SIDE, L and R the matcher measures the part that is processed, not
// the one that passes untouched: a mono input in SIDE gives it silence. Every
// processed part below is the same sine, so the matcher must measure exactly
// what a mono instance measures from that sine, or from silence.
TEST (GainMatch, InAPartModeTheMatcherHearsOnlyTheProcessedPart)
{
    const auto sine = k36test::makeSine (1, (int) rate, rate, 200.0, 0.5f);
    const auto measured = [] (k36test::ProcessorRig& rig, const juce::AudioBuffer<float>& input)
    {
        rig.set (ParamIDs::bass, 1.0f);
        rig.set (ParamIDs::match, 1.0f);
        rig.run (input);
        const auto& energy = rig->loudnessMatcher.bandEnergy;
        return std::vector<double> (std::begin (energy), std::end (energy));
    };

    k36test::ProcessorRig monoSound (rate, block, juce::AudioChannelSet::mono());
    k36test::ProcessorRig monoSilence (rate, block, juce::AudioChannelSet::mono());
    const auto ofSound = measured (monoSound, sine);
    const auto ofSilence = measured (monoSilence, k36test::makeSilence (1, sine.getNumSamples()));
    ASSERT_NE (ofSound, ofSilence);

    enum Input { monoInput, leftOnly, rightOnly, antiPhase };
    struct Case { const char* what; int mode; Input input; bool hearsSound; };
    const Case cases[] = {
        { "MID, mono input",        PluginProcessor::modeMid,   monoInput, true },
        { "SIDE, mono input",       PluginProcessor::modeSide,  monoInput, false },
        { "MID, opposite phases",   PluginProcessor::modeMid,   antiPhase, false },
        { "SIDE, opposite phases",  PluginProcessor::modeSide,  antiPhase, true },
        { "L, sound on the left",   PluginProcessor::modeLeft,  leftOnly,  true },
        { "L, sound on the right",  PluginProcessor::modeLeft,  rightOnly, false },
        { "R, sound on the left",   PluginProcessor::modeRight, leftOnly,  false },
        { "R, sound on the right",  PluginProcessor::modeRight, rightOnly, true },
    };

    for (const auto& c : cases)
    {
        juce::AudioBuffer<float> input (2, sine.getNumSamples());
        input.clear();
        if (c.input != rightOnly)
            input.copyFrom (0, 0, sine, 0, 0, sine.getNumSamples());
        if (c.input != leftOnly)
            input.copyFrom (1, 0, sine.getReadPointer (0), sine.getNumSamples(), c.input == antiPhase ? -1.0f : 1.0f);

        k36test::ProcessorRig rig (rate, block);
        rig.set (ParamIDs::chanmode, (float) c.mode);
        rig.prepare();
        const auto energy = measured (rig, input);
        ASSERT_EQ (rig->effectiveChannelMode.load(), c.mode) << c.what;

        const auto& expected = c.hearsSound ? ofSound : ofSilence;
        for (size_t b = 0; b < expected.size(); ++b)
            EXPECT_NEAR (energy[b], expected[b], 1.0e-12 + 1.0e-9 * expected[b]) << c.what << ", band " << b;
    }
}

TEST (GainMatch, APresetAppliedAfterMatchWasSwitchedOffDropsTheHandOverAndResetsTheMatcher)
{
    k36test::ProcessorRig rig (rate, block);
    LevelTrace trace (rig, 10);
    rig.set (ParamIDs::match, 1.0f);
    trace.run (0.5);
    ASSERT_EQ (rig->loudnessMatcher.filled, rig->loudnessMatcher.fftSize);

    auto preset = rig->capturePreset ("Other", {}, true);
    preset.values[ParamIDs::bass] = 0.4f;
    preset.values[ParamIDs::match] = 0.0f;

    // The editor's Match button, then a preset load before the next block.
    rig->matchHandOverArmed = true;
    rig.set (ParamIDs::match, 0.0f);
    rig->applyPreset (preset);

    HostView host (*rig->apvts.getParameter (ParamIDs::output));
    trace.next();
    rig->timerCallback();

    EXPECT_FALSE (rig->matchHandOverPending.load());
    EXPECT_EQ (host.changes, 0);
    EXPECT_EQ (outputDb (rig), 0.0f);
    EXPECT_EQ (rig->loudnessMatcher.filled, block) << "the circuit changed: the matcher measures afresh";
}

TEST (GainMatch, AHandOverTheHostNeverTakesEndsAfterHalfASecondAndGlidesBack)
{
    k36test::ProcessorRig rig (rate, block);
    LevelTrace trace (rig, 10);
    settleMatchGain (rig, trace, 2.0);
    const double before = trace.next();

    rig->matchHandOverArmed = true;
    rig.set (ParamIDs::match, 0.0f);

    // No timer tick: Output dB never changes. The bridge holds the level for
    // 0.5 s, then ramps it back to the unmatched level over 0.5 s, never in a step.
    double previous = before, largestStepDb = 0.0, at400ms = 0.0;
    const int blocks = (int) (1.3 * rate / block);
    for (int b = 0; b < blocks; ++b)
    {
        const double level = trace.next();
        largestStepDb = juce::jmax (largestStepDb, std::abs (toDb (level / previous)));
        previous = level;
        if (b == (int) (0.4 * rate / block))
            at400ms = level;
    }

    EXPECT_EQ (outputDb (rig), 0.0f);
    EXPECT_NEAR (toDb (at400ms / before), 0.0, 0.02);
    EXPECT_NEAR (toDb (previous / before), -2.0, 0.05);
    EXPECT_LT (largestStepDb, 0.05);
}
