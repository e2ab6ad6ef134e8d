#pragma once

#include <cmath>
#include <complex>
#include <vector>

namespace k36test
{
    inline constexpr double twoPi = 6.283185307179586;

    /** The complex amplitude of one frequency in a signal, by correlation. Exact
        for a window that holds a whole number of cycles of every tone present.
    */
    inline std::complex<double> phasorAt (const std::vector<double>& signal, double hz, double rate)
    {
        std::complex<double> sum;
        const auto omega = twoPi * hz / rate;

        for (size_t n = 0; n < signal.size(); ++n)
            sum += signal[n] * std::polar (1.0, -omega * static_cast<double> (n));

        return sum * (2.0 / static_cast<double> (signal.size()));
    }

    /** A sum of sines: amplitude, frequency and phase per tone. */
    struct Tone
    {
        double amplitude, hz, phase;
    };

    inline double toneSample (const std::vector<Tone>& tones, double rate, long n)
    {
        auto sum = 0.0;

        for (const auto& t : tones)
            sum += t.amplitude * std::sin (twoPi * t.hz * static_cast<double> (n) / rate + t.phase);

        return sum;
    }
}
