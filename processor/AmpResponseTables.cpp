/*
 * Looks up the amplifier response by turning a frequency into a fractional column on a logarithmic
 * axis and blending the two columns around it; frequency() maps the other way.
 */
#include "processor/AmpResponseTables.h"

#include <algorithm>
#include <cmath>

namespace AmpResponseTables
{
    double frequency (int column) noexcept
    {
        return lowestHz * std::pow (highestHz / lowestHz, column / (double) (points - 1));
    }
}

double ampResponseAt (int loadStep, double hz, bool highRate) noexcept
{
    using namespace AmpResponseTables;

    const auto& table = highRate ? highRateTable : lowRateTable;
    const auto& row = table[std::clamp (loadStep, 1, loadSteps) - 1];

    const double f = hz > lowestHz ? std::min (hz, highestHz) : lowestHz;   // NaN reads as the lowest point
    const double t = std::log (f / lowestHz) * (points - 1) / std::log (highestHz / lowestHz);
    // Stops at points - 2 so that row[i + 1] exists: at the highest frequency t is 63, giving i =
    // 62 and w = 1, the last column alone.
    const int i = std::clamp ((int) std::floor (t), 0, points - 2);
    const double w = std::clamp (t - i, 0.0, 1.0);

    return (1.0 - w) * row[i] + w * row[i + 1];
}
