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

    /** The signal less its straight-line trend, so that a slowly settling DC
        level does not leak into the lowest tones' phasors.
    */
    inline std::vector<double> withoutTrend (std::vector<double> signal)
    {
        const auto n = static_cast<double> (signal.size());
        auto sumT = 0.0, sumY = 0.0, sumTT = 0.0, sumTY = 0.0;

        for (size_t i = 0; i < signal.size(); ++i)
        {
            const auto t = static_cast<double> (i);
            sumT += t;
            sumY += signal[i];
            sumTT += t * t;
            sumTY += t * signal[i];
        }

        const auto slope = (n * sumTY - sumT * sumY) / (n * sumTT - sumT * sumT);
        const auto offset = (sumY - slope * sumT) / n;

        for (size_t i = 0; i < signal.size(); ++i)
            signal[i] -= offset + slope * static_cast<double> (i);

        return signal;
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

    /** The input and output of a process over a window, after it has settled. */
    struct Recording
    {
        std::vector<double> in, out;

        std::complex<double> gainAt (double hz, double rate) const
        {
            return phasorAt (out, hz, rate) / phasorAt (in, hz, rate);
        }
    };

    template <typename Process>
    Recording recordTones (Process&& process, const std::vector<Tone>& tones, double rate, long settle, long window)
    {
        Recording r;

        for (long n = 0; n < settle + window; ++n)
        {
            const auto x = toneSample (tones, rate, n);
            const auto y = process (x);

            if (n >= settle)
            {
                r.in.push_back (x);
                r.out.push_back (y);
            }
        }

        return r;
    }
}
