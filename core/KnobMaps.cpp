/*
 * Turns knob positions into ohms by finding the table segment around the knob and interpolating
 * geometrically, so equal knob steps within a segment multiply the resistance by equal factors.
 */
#include "core/KnobMaps.h"

#include <algorithm>
#include <array>
#include <cmath>

double sourceOhmsFromKnob (double knob)
{
    static constexpr std::array<double, 7> x { 0.0, 2.0 / 9.0, 4.0 / 9.0, 6.0 / 9.0, 7.0 / 9.0, 8.0 / 9.0, 1.0 };
    static constexpr std::array<double, 7> y { 0.0, 600.0, 2500.0, 10000.0, 39000.0, 125000.0, 250000.0 };

    // NaN has to go before the clamp, which would pass it through to the result.
    const double k = std::isfinite (knob) ? std::clamp (knob, 0.0, 1.0) : 0.0;

    for (std::size_t i = 0; i + 1 < x.size(); ++i)
    {
        if (x[i + 1] < k)
            continue;

        const double t = (k - x[i]) / (x[i + 1] - x[i]);

        // The first segment starts at 0 ohms, where a geometric law has no footing.
        if (y[i] <= 0.0)
            return y[i + 1] * t;

        // Knob 1/3 lies halfway between 2/9 and 4/9: 600 * sqrt(2500 / 600), about 1225 ohms.
        return y[i] * std::pow (y[i + 1] / y[i], t);
    }

    return y.back();
}

ShelfSetting shelfFromKnob (double knob, int circuitIndex)
{
    using Table = std::array<double, 9>;
    static constexpr Table table1952 { 600.0, 20900.0, 46200.0, 80000.0, 129500.0, 211900.0, 378300.0, 899200.0, 12000000.0 };
    static constexpr Table table1957 { 600.0, 15730.0, 30050.0, 49370.0, 78560.0, 127800.0, 226500.0, 515500.0, 12000000.0 };

    if (! std::isfinite (knob) || knob <= 0.0005)
        return { 0, -1.0 };

    if (knob >= 0.9995)
        return { 1, -1.0 };

    const auto& t = circuitIndex == 0 ? table1952 : table1957;
    const double p = knob * 8.0;
    // Held to 7 so that index + 1 stays inside the table. Knob 0.5 gives p = 4 and exactly 129500
    // ohms for circuit 0.
    const int i = p >= 8.0 ? 7 : (int) std::floor (p);
    const auto index = (std::size_t) i;

    return { 0, t[index] * std::pow (t[index + 1] / t[index], p - i) };
}
