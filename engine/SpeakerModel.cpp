/*
 * Computes the loudspeaker's impedance by folding its circuit inwards from the far branches with
 * series sums and parallel, which rests on divideComplex. loadResponse uses that impedance in a
 * voltage divider and scales the result to its 1 kHz value. Everything is computed afresh from the
 * model's fields, with no stored state.
 */
#include "engine/SpeakerModel.h"

#include <cmath>
#include <limits>

namespace k36e
{
    namespace
    {
        using Complex = std::complex<double>;

        constexpr double twoPi = 6.283185307179586;
        constexpr double twoPiKilohertz = 6283.185307179586;

        Complex parallel (Complex a, Complex b) noexcept  { return divideComplex (a * b, a + b); }
        Complex capacitor (Complex s, double farads) noexcept { return divideComplex (1.0, s * farads); }
    }

    Complex divideComplex (Complex a, Complex b) noexcept
    {
        const auto c = b.real(), d = b.imag();

        if (! std::isfinite (c) || ! std::isfinite (d) || (c == 0.0 && d == 0.0))
            return { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN() };

        // Dividing by the larger part first avoids squaring the divisor, which could overflow or
        // underflow. For 1 / (3 + 4i) the second branch has ratio 0.75 and denominator 6.25,
        // giving 0.12 - 0.16i.
        if (std::abs (c) >= std::abs (d))
        {
            const auto ratio = d / c;
            const auto denominator = c + d * ratio;
            return { (a.real() + a.imag() * ratio) / denominator,
                     (a.imag() - a.real() * ratio) / denominator };
        }

        const auto ratio = c / d;
        const auto denominator = c * ratio + d;
        return { (a.real() * ratio + a.imag()) / denominator,
                 (a.imag() * ratio - a.real()) / denominator };
    }

    double SpeakerModel::motionalHenry() const noexcept
    {
        const auto w = twoPi * resonanceHz;
        // Solves w * w * L * C = 1 for L; the default values give about 0.0209 H.
        return 1.0 / (w * w * motionalFarads);
    }

    Complex SpeakerModel::impedance (double hz) const noexcept
    {
        // At 0 Hz s is zero, so the capacitor divisions yield NaN, which carries through to the
        // result.
        const Complex s { 0.0, twoPi * hz };
        const auto n2 = turnsRatio * turnsRatio;

        const auto series   = parallel (s * seriesHenry, seriesDampOhms);
        const auto tank     = parallel (parallel (s * tankHenry, capacitor (s, tankFarads)), tankOhms);
        const auto motional = parallel (parallel (s * motionalHenry(), motionalOhms), capacitor (s, motionalFarads));
        const auto driver   = parallel (capacitor (s, driverShuntFarads), coilOhms + s * coilHenry + motional);
        const auto shunted  = parallel (capacitor (s, shuntFarads), tank + driver);
        const auto branch   = parallel (snubberOhms + capacitor (s, snubberFarads), branchCoilOhms + s * branchCoilHenry);
        const auto secondary = parallel (secondaryShuntOhms, capacitor (s, secondaryFarads) + branch);
        const auto primary  = parallel (s * (n2 * magnetisingHenry), n2 * secondary);

        return parallel (series + shunted, capacitor (s, branchFarads) + primary);
    }

    double SpeakerModel::loadResponse (double ampOhms, double hz, double sourceHenry) const noexcept
    {
        if (! (ampOhms > 0.0))
            return 1.0;

        const auto dividerAt = [&] (double frequency, double omega)
        {
            const auto z = impedance (frequency);
            return std::abs (z) / std::abs (z + Complex { ampOhms, omega * sourceHenry });
        };

        const auto atKilohertz = dividerAt (1000.0, twoPiKilohertz);

        // Written as a negated comparison so that a NaN divider also falls back to 1.0.
        if (! (atKilohertz > 1e-12))
            return 1.0;

        return dividerAt (hz, twoPi * hz) / atKilohertz;
    }
}
