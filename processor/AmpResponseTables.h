#pragma once

// The valve amplifier's magnitude response into the loudspeaker, relative to
// the signal that feeds it, per Load step, measured from the amplifier model
// itself (tools/amptables writes the data). The match curve uses it in place
// of the plain load's response while the amplifier runs.
namespace AmpResponseTables
{
    constexpr int loadSteps = 5;
    constexpr int points = 64;
    constexpr double lowestHz = 18.0;
    constexpr double highestHz = 21000.0;

    // Rates up to this use the low-rate table; the amplifier's discretisation
    // shapes the top octave differently above it.
    constexpr double lowRateLimit = 50000.0;

    // The rates the two tables are measured at.
    constexpr double lowRate = 48000.0;
    constexpr double highRate = 96000.0;

    // Column k's frequency: 64 log-spaced points from 18 Hz to 21 kHz.
    double frequency (int column) noexcept;

    // Row = Load step 1 .. 5, column = frequency point (generated data).
    extern const double lowRateTable[loadSteps][points];
    extern const double highRateTable[loadSteps][points];
}

// The table value at a Load step (clamped to 1 .. 5) and frequency, linearly
// interpolated between the log-spaced points.
double ampResponseAt (int loadStep, double hz, bool highRate) noexcept;
