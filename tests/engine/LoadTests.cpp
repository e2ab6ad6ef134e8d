/*
 * Checks the speaker load both as a signal path and as a circuit. Gains are measured by running
 * sines through processSample and are compared with the closed-form SpeakerModel, while other
 * tests read the load's own fields to follow the fade and the derived constants. The last test
 * rebuilds the source branch by hand around theveninView and driveVoltage and expects the terminal
 * voltage that processSample gives.
 */
#include <gtest/gtest.h>

#include "engine/SpeakerLoad.h"
#include "tests/engine/SignalMeasure.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
    using k36e::SpeakerLoad;

    // The reset after the request puts the step in force at once; without it the step would arrive
    // through the fade and the derived values would not yet be those of the step.
    SpeakerLoad preparedLoad (double rate, int step)
    {
        SpeakerLoad load;
        load.prepare (rate);
        load.requestLoadStep (step);
        load.reset();
        return load;
    }

    // Runs a sine through the LOAD path and returns its complex gain, measured
    // over a window of whole cycles after the network has settled.
    std::complex<double> measuredGain (SpeakerLoad& load, double hz, double settleSeconds = 0.2)
    {
        const auto rate = load.sampleRate;
        const auto settle = static_cast<long> (settleSeconds * rate);
        // At least ten cycles, rounded to a whole number of samples, after which the frequency is
        // adjusted to fit. For 76 Hz at 48 kHz, ten cycles give 6316 samples and a tone of about
        // 75.998 Hz, so the window holds exactly ten cycles.
        const auto cycles = std::max (10.0, std::ceil (hz * 0.1));
        const auto window = static_cast<long> (std::lround (cycles * rate / hz));
        const auto exactHz = cycles * rate / static_cast<double> (window);

        const auto recording = k36test::recordTones ([&load] (double x) { return load.processSample (x); },
                                                     { { 0.5, exactHz, 0.0 } }, rate, settle, window);
        return recording.gainAt (exactHz, rate);
    }
}

TEST (SpeakerLoad, OffPassesEveryInputThroughUntouched)
{
    auto load = preparedLoad (48000.0, 0);
    const double inputs[] { 0.25, -1.0, 1e-300, 1e30, std::numeric_limits<double>::infinity() };

    for (auto x : inputs)
        EXPECT_EQ (load.processSample (x), x);

    // NaN compares unequal to itself, so it can't go in the list above.
    EXPECT_TRUE (std::isnan (load.processSample (std::numeric_limits<double>::quiet_NaN())));
}

TEST (SpeakerLoad, KilohertzLevelStaysAtUnityForEveryStep)
{
    for (auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (int step = 1; step <= 5; ++step)
        {
            // Switched on from OFF, so the step arrives through the fade.
            auto load = preparedLoad (rate, 0);
            load.requestLoadStep (step);
            const auto gain = std::abs (measuredGain (load, 1000.0));
            // The 0.2 s of settling far outlasts the 15 ms fade, so the gain is that of the
            // network alone and not of a mix with the dry signal.
            EXPECT_EQ (load.fadeLevel, 1.0);
            EXPECT_NEAR (gain, 1.0, 0.01) << "rate " << rate << ", step " << step;
        }
    }
}

TEST (SpeakerLoad, LoadResponseIsOneAtKilohertzAndWhenOff)
{
    const k36e::SpeakerModel model;

    for (auto ohms : { 0.7, 1.5, 2.5, 3.5, 7.0 })
        for (auto henry : { 0.0, 0.0001 })
            EXPECT_NEAR (model.loadResponse (ohms, 1000.0, henry), 1.0, 1e-12);

    for (auto hz : { 0.0, 20.0, 1000.0, 20000.0 })
    {
        EXPECT_EQ (model.loadResponse (0.0, hz, 0.0001), 1.0);
        EXPECT_EQ (model.loadResponse (-1.0, hz, 0.0), 1.0);
    }

    // The impedance is NaN at 0 Hz, so the exact 1 expected there with the load off can't come
    // from a calculation that includes it.
    EXPECT_TRUE (std::isnan (model.impedance (0.0).real()));
}

TEST (SpeakerLoad, SeriesInductanceIsPrewarpedOnlyWhereFourteenKilohertzFits)
{
    struct Case { double rate; bool prewarped; };
    const Case cases[] { { 16000.0, false }, { 22050.0, false }, { 44100.0, true }, { 48000.0, true }, { 192000.0, true } };

    for (const auto& c : cases)
    {
        const auto load = preparedLoad (c.rate, 3);
        // The inductor's companion resistance under the plain bilinear transform, 2 * rate * L:
        // 9.6 at 48 kHz.
        const auto plain = 2.0 * c.rate * 0.0001;

        if (c.prewarped)
        {
            // The constant is 2 * pi * 14000. At 48 kHz the prewarped value is about 6.75 instead
            // of 9.6. At 22.05 kHz, 14 kHz lies above half the rate, so the plain value is
            // expected there.
            EXPECT_NEAR (load.seriesImpedance, 87964.5943005142 / std::tan (87964.5943005142 / (2.0 * c.rate)) * 0.0001, 1e-12)
                << c.rate;
        }
        else
        {
            EXPECT_EQ (load.seriesImpedance, plain) << c.rate;
        }

        EXPECT_EQ (load.seriesImpedance != plain, c.prewarped) << c.rate;
        EXPECT_DOUBLE_EQ (load.fadeStep, 1.0 / (c.rate * 0.015));
        EXPECT_DOUBLE_EQ (load.sourceConductance, 1.0 / (2.5 + load.seriesImpedance));
    }
}

TEST (SpeakerLoad, PrepareFallsBackTo48kHzWithoutARate)
{
    SpeakerLoad load;
    load.prepare (0.0);
    EXPECT_EQ (load.sampleRate, 48000.0);
    // 48000 * 0.015 = 720 samples for a full fade.
    EXPECT_DOUBLE_EQ (load.fadeStep, 1.0 / 720.0);
}

TEST (SpeakerLoad, StepChangeFadesOutRebuildsOnceAndFadesIn)
{
    auto load = preparedLoad (48000.0, 2);
    const auto fadeSamples = static_cast<int> (std::ceil (1.0 / load.fadeStep));

    for (int n = 0; n < 1000; ++n)
        load.processSample (0.1 * std::sin (0.05 * n));

    load.requestLoadStep (4);

    int ohmsChanges = 0, sampleOfChange = -1;
    auto previousOhms = load.ampOhms, previousFade = load.fadeLevel;

    for (int n = 0; n < 3 * fadeSamples; ++n)
    {
        const auto x = 0.1 * std::sin (0.05 * n);
        const auto y = load.processSample (x);

        // The resistance may change only when the fade has reached zero, where the output is the
        // input itself and swapping the network can't cause a jump.
        if (load.ampOhms != previousOhms)
        {
            ++ohmsChanges;
            sampleOfChange = n;
            EXPECT_EQ (previousOhms, 1.5);
            EXPECT_EQ (load.ampOhms, 3.5);
            EXPECT_EQ (load.fadeLevel, 0.0);
            EXPECT_EQ (y, x) << "the switch happens on the dry signal";
        }

        // The level may only fall before the switch and only rise after it; the sample of the
        // switch is left out of both checks.
        if (sampleOfChange < 0)
        {
            EXPECT_LE (load.fadeLevel, previousFade);
        }
        else if (n > sampleOfChange)
        {
            EXPECT_GE (load.fadeLevel, previousFade);
        }

        previousOhms = load.ampOhms;
        previousFade = load.fadeLevel;
    }

    EXPECT_EQ (ohmsChanges, 1);
    // The first sample after the request already moves the fade, so about 720 steps end at index
    // 719. The margin of one allows for rounding in the summed steps.
    EXPECT_NEAR (sampleOfChange, fadeSamples - 1, 1);
    EXPECT_EQ (load.fadeLevel, 1.0);
    EXPECT_FALSE (load.pending);

    // To OFF: fades out and then stays on the dry signal.
    load.requestLoadStep (0);

    for (int n = 0; n < fadeSamples + 5; ++n)
        load.processSample (0.1);

    EXPECT_EQ (load.ampOhms, 0.0);

    for (int n = 0; n < 100; ++n)
        EXPECT_EQ (load.processSample (0.1 * n), 0.1 * n);
}

TEST (SpeakerLoad, SmallSignalResponseAgreesWithImpedanceAndLoadResponse)
{
    // The discrete network is the continuous one at the bilinear transform's
    // warped frequency; the source inductance alone is prewarped at 14 kHz.
    struct Case { double rate; double hz; double responseTolerance; };
    // The tolerances widen with frequency because loadResponse is taken at the true frequency with
    // the inductance not prewarped, while the network follows the warped one.
    const Case cases[] { { 48000.0, 40.0, 0.002 }, { 48000.0, 76.0, 0.002 }, { 48000.0, 250.0, 0.002 },
                         { 48000.0, 2000.0, 0.01 }, { 44100.0, 5000.0, 0.05 }, { 96000.0, 10000.0, 0.05 } };
    const k36e::SpeakerModel model;

    for (const auto& c : cases)
    {
        auto load = preparedLoad (c.rate, 3);
        const auto gain = measuredGain (load, c.hz);

        EXPECT_NEAR (std::abs (gain) / model.loadResponse (2.5, c.hz, 0.0001), 1.0, c.responseTolerance) << c.hz << " Hz";

        const auto halfAngle = k36test::twoPi * c.hz / (2.0 * c.rate);
        // At 96 kHz, a 10 kHz tone meets the speaker impedance of about 10.37 kHz.
        const auto warpedHz = c.rate / (k36test::twoPi / 2.0) * std::tan (halfAngle);
        const auto discreteSource = std::complex<double> { 2.5, load.seriesImpedance * std::tan (halfAngle) };

        // Without the output gain, the response is the divider d = Z / (Zs + Z), which gives Z =
        // Zs * d / (1 - d). With Zs = 2.5 and d = 0.8, Z is 10.
        const auto divider = gain / load.outputGain;
        const auto measured = discreteSource * divider / (1.0 - divider);
        const auto expected = model.impedance (warpedHz);

        EXPECT_NEAR (std::abs (measured - expected) / std::abs (expected), 0.0, 1e-3) << c.hz << " Hz";
    }
}

TEST (SpeakerLoad, NonFiniteInputIsTreatedAsSilence)
{
    auto load = preparedLoad (48000.0, 5);

    for (int n = 0; n < 100; ++n)
        load.processSample (0.3);

    EXPECT_TRUE (std::isfinite (load.processSample (std::numeric_limits<double>::quiet_NaN())));

    // One NaN must not stay in the network's state, where it would spoil the samples that follow.
    for (int n = 0; n < 100; ++n)
        EXPECT_TRUE (std::isfinite (load.processSample (0.3)));
}

TEST (SpeakerLoad, TheveninViewAndDrivenTerminalReproduceTheLoadPath)
{
    // Driving the terminal through the source branch by hand, from the Thevenin
    // view, must give the same network as the LOAD path's own driven matrix.
    auto viaLoadPath = preparedLoad (48000.0, 3);
    // Copied before any sample is run, so both networks start from the same state.
    auto viaTerminal = viaLoadPath;
    const auto g = viaLoadPath.sourceConductance;
    auto history = 0.0;

    for (int n = 0; n < 2000; ++n)
    {
        const auto u = 0.4 * std::sin (0.031 * n) + 0.2 * std::sin (0.0021 * n);
        const auto expected = viaLoadPath.processSample (u) / viaLoadPath.outputGain;

        const auto view = viaTerminal.theveninView();
        // Current balance at the terminal: (u - v) * g + history flows in from the source and (v -
        // openVoltage) / resistance flows on into the speaker, solved here for v.
        const auto terminal = (u * g + history + view.openVoltage / view.resistance) / (g + 1.0 / view.resistance);
        viaTerminal.driveVoltage (view, terminal);

        const auto i = (u - terminal) * g + history;
        // The trapezoidal rule's memory of the source inductor: its voltage, u - terminal - i *
        // ampOhms, plus i * seriesImpedance, scaled by g. It must be formed after i and used only
        // on the next sample.
        history = (u - terminal - i * viaLoadPath.ampOhms + i * viaLoadPath.seriesImpedance) * g;

        ASSERT_NEAR (terminal, expected, 1e-9 * (1.0 + std::abs (expected))) << "sample " << n;
    }
}
