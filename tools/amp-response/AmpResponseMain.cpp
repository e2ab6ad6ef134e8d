// Measures the amplifier path (the amplifier driving the loudspeaker network, as
// the processor runs it) relative to the dry input at the 64 log-spaced table
// frequencies from 18 Hz to 21 kHz, per Load step, at 48 kHz (the table for rates
// up to 50 kHz) and at 96 kHz (the table above), and prints both as C++ arrays.

#include "engine/AmpModel.h"
#include "engine/SpeakerLoad.h"

#include <cmath>
#include <complex>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
    constexpr double twoPi = 6.283185307179586;
    constexpr int frequencyCount = 64;
    constexpr int stepCount = 5;
    constexpr double testLevel = 0.01;   // -40 dBFS: the small-signal response

    double tableFrequency (int k)  { return 18.0 * std::pow (21000.0 / 18.0, k / 63.0); }

    double measure (double rate, int step, double hz)
    {
        k36e::SpeakerLoad load;
        load.prepare (rate);
        load.requestLoadStep (step);
        load.reset();

        auto amp = std::make_unique<k36e::AmpModel>();
        amp->prepare (rate);
        amp->feedbackScale = k36e::AmpModel::feedbackScaleForLoadStep (step);

        const auto settle = static_cast<long> (0.5 * rate);
        const auto cycles = std::ceil (hz * 0.1);
        const auto window = static_cast<long> (std::lround (cycles * rate / hz));
        const auto exactHz = cycles * rate / static_cast<double> (window);

        std::complex<double> in, out;
        std::vector<double> output;

        for (long n = 0; n < settle + window; ++n)
        {
            const auto x = testLevel * std::sin (twoPi * exactHz * static_cast<double> (n) / rate);
            const auto view = load.theveninView();
            amp->theveninVoltage = view.openVoltage;
            amp->theveninResistance = view.resistance;
            const auto v = amp->processSample (x * k36e::AmpModel::driveGain);
            load.driveVoltage (v);
            const auto y = -v * k36e::AmpModel::outputGain * k36e::AmpModel::outputScaleForLoadStep (step);

            if (n >= settle)
            {
                const auto phasor = std::polar (1.0, -twoPi * exactHz * static_cast<double> (n - settle) / rate);
                in += x * phasor;
                output.push_back (y);
            }
        }

        // The rest level settles slowly; its mean over the window carries no tone.
        auto mean = 0.0;

        for (auto y : output)
            mean += y;

        mean /= static_cast<double> (output.size());

        for (size_t i = 0; i < output.size(); ++i)
            out += (output[i] - mean) * std::polar (1.0, -twoPi * exactHz * static_cast<double> (i) / rate);

        return std::abs (out) / std::abs (in);
    }

    void printTable (const char* name, double rate)
    {
        std::printf ("static constexpr double %s[%d][%d] {\n", name, stepCount, frequencyCount);

        for (int step = 1; step <= stepCount; ++step)
        {
            std::printf ("    {");

            for (int k = 0; k < frequencyCount; ++k)
                std::printf ("%s%s%.4f", k == 0 ? " " : ",", k % 8 == 0 && k > 0 ? "\n      " : " ", measure (rate, step, tableFrequency (k)));

            std::printf (" },\n");
        }

        std::printf ("};\n");
    }
}

int main()
{
    printTable ("ampResponseLowRate", 48000.0);
    printTable ("ampResponseHighRate", 96000.0);
    return 0;
}
