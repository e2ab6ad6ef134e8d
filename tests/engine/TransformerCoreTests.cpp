/*
 * Checks the core's flux curve, its inverse, and the magnetising current on both sides of the flux
 * where the field table ends. The curve functions need no set-up, but the current reads a table
 * that fillFieldTable has to fill first.
 */
#include <gtest/gtest.h>

#include "engine/TransformerCore.h"

#include <cmath>
#include <memory>

namespace core = k36e::TransformerCore;

TEST (TransformerCore, CurvePassesThroughItsKnotsAndContinuesStraightAboveThem)
{
    struct Knot { double field, flux; };
    const Knot knots[] { { 0.0, 0.0 }, { 8.0, 0.025 }, { 40.0, 0.3 }, { 79.6, 0.75 }, { 200.0, 1.1 },
                         { 400.0, 1.3 }, { 800.0, 1.45 }, { 8000.0, 1.58 }, { 80000.0, 1.62 } };

    for (const auto& k : knots)
        EXPECT_NEAR (core::fluxForField (k.field), k.flux, 1e-12) << k.field << " A/m";

    // 10000 A/m past the last knot the flux has grown by mu0 times that distance, about 0.0126 T,
    // to roughly 1.6326 T.
    EXPECT_NEAR (core::fluxForField (90000.0), 1.62 + core::vacuumPermeability * 10000.0, 1e-12);

    // Each pass compares h with the next h visited, 0 with 0.5, then 0.5 with 1.15, so the growing
    // steps leave no gap and run past the last knot.
    for (double h = 0.0; h < 100000.0; h = h * 1.3 + 0.5)
        EXPECT_LT (core::fluxForField (h), core::fluxForField (h * 1.3 + 0.5)) << "monotone at " << h;
}

TEST (TransformerCore, FieldForFluxInvertsTheCurveAndIsOdd)
{
    // 1.65 T lies above the last knot's 1.62 T, so the straight extension is inverted too.
    for (auto flux : { 0.001, 0.02, 0.3, 0.9, 1.4, 1.6, 1.65 })
    {
        const auto field = k36e::coreFieldForFlux (flux);
        EXPECT_NEAR (core::fluxForField (field), flux, 1e-12) << flux << " T";
        EXPECT_EQ (k36e::coreFieldForFlux (-flux), -field);
    }
}

TEST (TransformerCore, MagnetisingCurrentIsContinuousAtTheTableTop)
{
    // Wrapping the array lets make_unique put it on the heap while values keeps its array type and
    // size.
    struct FieldTable { double values[core::fieldTableSize]; };
    const auto table = std::make_unique<FieldTable>();
    const auto& fieldTable = table->values;
    core::fillFieldTable (table->values);

    // Play elements saturated far below, so only the anhysteretic field and a constant remain.
    const double play[core::playCount] { -10.0, -10.0, -10.0, -10.0 };

    const auto below = core::magnetisingCurrent (fieldTable, play, core::tableTopFlux - 1e-9);
    const auto above = core::magnetisingCurrent (fieldTable, play, core::tableTopFlux + 1e-9);
    const auto farAbove = core::magnetisingCurrent (fieldTable, play, core::tableTopFlux + 0.01);

    EXPECT_NEAR (above.current, below.current, 1e-3 * below.current);
    // The two points sit 0.01 and 1e-9 above the table's top, hence the divisor.
    EXPECT_NEAR ((farAbove.current - above.current) / (0.01 - 1e-9), above.slope, 1e-6 * above.slope)
        << "a straight line of slope 1 / mu0 beyond the table";

    // Inside a play element's band its slope adds to the curve's.
    const double inside[core::playCount] { 0.0, 0.0, 0.0, 0.0 };
    EXPECT_GT (core::magnetisingCurrent (fieldTable, inside, 0.01).slope,
               core::magnetisingCurrent (fieldTable, play, 0.01).slope);
}
