/*
 * Runs a new load and amplifier sample by sample on a faded-in sine, lets the start transient die
 * away, then correlates the sine and the amplifier's output with the same frequency under the same
 * window. Window gain and length cancel in the ratio of the two sums.
 */
#include "processor/AmpResponseMeasurement.h"

#include "engine/AmpModel.h"
#include "engine/SpeakerLoad.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>

namespace
{
    constexpr double twoPi = 6.283185307179586;

    // The coupling and screen capacitors settle within about 0.3 s; a second
    // leaves the start transient below the table's resolution (a 3 s settle
    // reads the same to four places).
    constexpr double settleSeconds = 1.0;
    constexpr double fadeInSeconds = 0.05;
    constexpr double measureSeconds = 0.25;
    constexpr int minimumMeasuredCycles = 20;

    void prepareLoad (k36e::SpeakerLoad& load, double rate, int step) noexcept
    {
        load.sampleRate = rate;
        load.fadeStep = 1.0 / (rate * 0.015);
        load.rebuild();
        load.loadStep = step;
        load.on = step > 0;
        load.pending = true;
        load.reset();
    }

    // The complex amplitude of one frequency over a Hann window, which keeps
    // the amplifier's rest offset and its harmonics out of the reading.
    struct Correlator
    {
        std::complex<double> sum {};

        void add (double sample, double phase, double window) noexcept
        {
            // Turning the sample back by its phase makes the wanted frequency add up, while other
            // frequencies keep rotating and largely cancel.
            sum += sample * window * std::complex<double> (std::cos (phase), -std::sin (phase));
        }
    };
}

double measureAmpResponse (int loadStep, double hz, double sampleRate, double level)
{
    const int step = std::clamp (loadStep, 1, 5);

    auto load = std::make_unique<k36e::SpeakerLoad>();
    auto amp = std::make_unique<k36e::AmpModel>();

    prepareLoad (*load, sampleRate, step);
    amp->prepare (sampleRate);
    amp->feedbackScale = k36e::AmpModel::feedbackScaleForLoadStep (step);
    const double outputScale = k36e::AmpModel::outputGain * k36e::AmpModel::outputScaleForLoadStep (step);

    const int settle = (int) (settleSeconds * sampleRate);
    const int fadeIn = (int) (fadeInSeconds * sampleRate);
    // Whole cycles, at least 20: 20 Hz at a rate of 48000 takes 20 cycles or 48000 samples, 1000
    // Hz takes 250 cycles or 12000 samples.
    const double cycles = std::max ((double) minimumMeasuredCycles, std::ceil (measureSeconds * hz));
    const int measured = (int) std::lround (cycles * sampleRate / hz);

    const double omega = twoPi * hz / sampleRate;
    Correlator driveReading, ampReading;

    for (int i = 0; i < settle + measured; ++i)
    {
        // Computed from the index, so rounding errors do not add up over the run.
        const double phase = std::fmod (omega * i, twoPi);
        const double ramp = i < fadeIn ? 0.5 * (1.0 - std::cos (0.5 * twoPi * i / fadeIn)) : 1.0;
        const double y = level * ramp * std::sin (phase);

        // The same order as in PluginProcessor::ampPath: view, amplifier, then the load driven
        // with that view. Another order would measure a response the processor does not play.
        const auto view = load->theveninView();
        amp->theveninVoltage = view.openVoltage;
        amp->theveninResistance = view.resistance;
        const double a = amp->processSample (y * k36e::AmpModel::driveGain);
        load->driveVoltage (view, a);
        const double ampOut = -a * outputScale;

        if (i >= settle)
        {
            const int k = i - settle;
            const double window = 0.5 * (1.0 - std::cos (twoPi * k / measured));
            driveReading.add (y, phase, window);
            ampReading.add (ampOut, phase, window);
        }
    }

    // The drive reading is the divisor, so level must not be zero.
    return std::abs (ampReading.sum) / std::abs (driveReading.sum);
}
