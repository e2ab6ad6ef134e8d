/*
 * Compares the stored amplifier response tables with the model they were measured from, and checks
 * how values are looked up between and beyond their points. entry reads a stored value,
 * measureAmpResponse works the same figure out afresh, and ampResponseAt interpolates in the
 * table. There is one table for each of two sample rates, chosen by the high flag.
 */
#include <gtest/gtest.h>

#include "processor/AmpResponseMeasurement.h"
#include "processor/AmpResponseTables.h"

#include <cmath>
#include <limits>

namespace
{
    using namespace AmpResponseTables;

    // Steps count from 1 but rows from 0, so step 5 is row 4. Neither index is checked: step must
    // be 1 to loadSteps and column 0 to points - 1.
    const double& entry (bool high, int step, int column)
    {
        return (high ? highRateTable : lowRateTable)[step - 1][column];
    }
}

TEST (AmpResponseTables, TheCommittedTablesMatchAFreshMeasurementOfTheModel)
{
    // A stale table means the amplifier or loudspeaker model changed since
    // tools/amptables last ran: run it again and commit its output.
    struct Point { int step, column; bool high; };
    const Point checks[] = { { 1, 0, false }, { 3, 30, false }, { 5, 63, false }, { 2, 45, true }, { 5, 10, true } };

    for (const auto p : checks)
    {
        const double measured = measureAmpResponse (p.step, frequency (p.column), p.high ? highRate : lowRate);
        EXPECT_NEAR (entry (p.high, p.step, p.column), measured, 2.0e-6)
            << "step " << p.step << " at " << frequency (p.column) << " Hz, " << (p.high ? "high" : "low") << " rate";
    }
}

TEST (AmpResponseTables, LookUpInterpolatesInLogFrequencyAndClampsItsInputs)
{
    EXPECT_DOUBLE_EQ (frequency (0), 18.0);
    EXPECT_NEAR (frequency (63), 21000.0, 1e-9);

    EXPECT_DOUBLE_EQ (ampResponseAt (3, frequency (20), false), entry (false, 3, 20));
    EXPECT_DOUBLE_EQ (ampResponseAt (4, frequency (41), true), entry (true, 4, 41));

    // Halfway between two points in log frequency is halfway between their values.
    const double between = std::sqrt (frequency (10) * frequency (11));
    // The geometric mean is the midpoint on a log scale: between 100 and 400 Hz it gives 200, not
    // 250.
    EXPECT_NEAR (ampResponseAt (2, between, false), 0.5 * (entry (false, 2, 10) + entry (false, 2, 11)), 1e-12);

    struct Clamp { const char* what; int step; double hz; int expectedStep, expectedColumn; };
    // An expected column of -1 marks a frequency inside the range, where the result is compared
    // with a lookup at the clamped step instead of a table entry. NaN must land on the first
    // column.
    const Clamp clamps[] = {
        { "below 18 Hz",   2, 5.0,      2, 0 },
        { "above 21 kHz",  2, 40000.0,  2, 63 },
        { "step 0",        0, 1000.0,   1, -1 },
        { "step 9",        9, 1000.0,   5, -1 },
        { "NaN frequency", 3, std::numeric_limits<double>::quiet_NaN(), 3, 0 },
    };

    for (const auto& c : clamps)
    {
        const double expected = c.expectedColumn >= 0 ? entry (false, c.expectedStep, c.expectedColumn)
                                                      : ampResponseAt (c.expectedStep, c.hz, false);
        EXPECT_DOUBLE_EQ (ampResponseAt (c.step, c.hz, false), expected) << c.what;
    }
}

// The calibration figures the amplifier's response is known by.
TEST (AmpResponseTables, TheCalibrationPointsComeOutOfTheMeasurement)
{
    struct Point { int step; double hz; double expected; };
    const Point calibration[] = { { 1, 18.0, 0.9872 }, { 1, 650.0, 0.9999 }, { 5, 18.0, 0.8884 }, { 5, 9582.0, 0.8826 } };

    for (const auto p : calibration)
        EXPECT_NEAR (measureAmpResponse (p.step, p.hz, lowRate), p.expected, 0.002) << "step " << p.step << " at " << p.hz << " Hz";

    // Every entry stays near unity: the amplifier colours, it does not filter.
    for (const bool high : { false, true })
        for (int step = 1; step <= loadSteps; ++step)
            for (int k = 0; k < points; ++k)
            {
                EXPECT_GT (entry (high, step, k), 0.86);
                EXPECT_LT (entry (high, step, k), 1.03);
            }
}
