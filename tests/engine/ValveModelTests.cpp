#include <gtest/gtest.h>

#include "engine/ValveModels.h"
#include "tests/engine/EngineTestHelpers.h"

using namespace k36test;

TEST (ValveOperatingPoint, BisectionsSettleOnASelfConsistentCurrent)
{
    struct Case { Era era; double supply, cathodeOhms; };

    for (const auto c : { Case { Era::y1952, 250.0, 560.0 }, Case { Era::y1957Alt, 300.0, 820.0 }, Case { Era::y1957, 300.0, 820.0 } })
    {
        k36e::K36Engine e;
        e.era = c.era;
        e.updateOperatingPoint();

        EXPECT_EQ (e.baseSupply, c.supply);
        EXPECT_EQ (e.supply, c.supply);
        EXPECT_GT (e.restCurrent, 1e-4);
        EXPECT_GE (e.plateSwing, 1.0);

        if (c.era == Era::y1957)
        {
            EXPECT_NEAR (k36e::triodeModel (e.restVgk, e.restVpk).plateCurrent, e.restCurrent, 1e-15);
            EXPECT_DOUBLE_EQ (e.restVgk, -e.restCurrent * 820.0);
            EXPECT_DOUBLE_EQ (e.restVpk, 300.0 - e.restCurrent * 68820.0);
            EXPECT_DOUBLE_EQ (e.restPlate, e.restCurrent * 820.0 + e.restVpk);
            EXPECT_EQ (e.restBias, 0.0);
        }
        else
        {
            const auto bias = k36e::pentode::restControlVoltage (c.supply, e.restCurrent, c.cathodeOhms);
            EXPECT_DOUBLE_EQ (e.restBias, bias);
            EXPECT_NEAR (k36e::pentode::cathodeCurrent (bias), e.restCurrent, 1e-15);
            EXPECT_DOUBLE_EQ (e.restPlate, c.supply - 0.773 * e.restCurrent * 68000.0);
        }
    }
}

TEST (ValveOperatingPoint, EraChangesSetTheSupplyOnlyWhenItDiffers)
{
    k36e::K36Engine e;
    e.setEra (Era::y1957Alt);
    EXPECT_EQ (e.baseSupply, 300.0);
    EXPECT_EQ (e.supply, 300.0);

    // A drifted supply survives a change between the two 300 V eras...
    e.supply = 290.0;
    e.setEra (Era::y1957);
    EXPECT_EQ (e.baseSupply, 300.0);
    EXPECT_EQ (e.supply, 290.0);

    // ...and the operating point is computed at it.
    k36e::K36Engine undrifted;
    undrifted.setEra (Era::y1957);
    EXPECT_LT (e.restCurrent, undrifted.restCurrent);

    e.setEra (Era::y1952);
    EXPECT_EQ (e.baseSupply, 250.0);
    EXPECT_EQ (e.supply, 250.0);
}

TEST (TriodeModel, CutOffAndEdgeCasesGiveZeros)
{
    for (const double vpk : { 0.0, -10.0 })
    {
        const auto t = k36e::triodeModel (-1.0, vpk);
        EXPECT_EQ (t.plateCurrent, 0.0);
        EXPECT_EQ (t.dIdVgk, 0.0);
        EXPECT_EQ (t.dIdVpk, 0.0);
    }

    // Deep cut-off: the soft-plus underflows to zero.
    const auto t = k36e::triodeModel (-500.0, 100.0);
    EXPECT_EQ (t.plateCurrent, 0.0);
    EXPECT_EQ (t.dIdVgk, 0.0);
    EXPECT_EQ (t.dIdVpk, 0.0);
}

TEST (TriodeModel, SlopesAreTheDerivativesOfTheCurrent)
{
    struct Point { double vgk, vpk; };

    // a = 30, where the soft-plus switches to its linear form, at vpk = 100.
    const auto vgkAt30 = (30.0 / 213.3801 - 0.013123617918987907) * std::sqrt (100.0 * 100.0 + 5384.84);

    for (const auto pt : { Point { -2.0, 200.0 }, Point { -0.5, 150.0 }, Point { -4.0, 280.0 }, Point { 0.0, 60.0 },
                           Point { vgkAt30 - 0.01, 100.0 }, Point { vgkAt30 + 0.01, 100.0 } })
    {
        const auto t = k36e::triodeModel (pt.vgk, pt.vpk);
        const auto h = 1e-5;
        const auto dVgk = (k36e::triodeModel (pt.vgk + h, pt.vpk).plateCurrent - k36e::triodeModel (pt.vgk - h, pt.vpk).plateCurrent) / (2 * h);
        const auto dVpk = (k36e::triodeModel (pt.vgk, pt.vpk + h).plateCurrent - k36e::triodeModel (pt.vgk, pt.vpk - h).plateCurrent) / (2 * h);

        EXPECT_GT (t.plateCurrent, 0.0);
        EXPECT_NEAR (t.dIdVgk, dVgk, 1e-6 * std::abs (dVgk)) << pt.vgk << ", " << pt.vpk;
        EXPECT_NEAR (t.dIdVpk, dVpk, 1e-5 * std::abs (dVpk)) << pt.vgk << ", " << pt.vpk;
    }
}

TEST (TriodeModel, SoftPlusSwitchOverIsContinuous)
{
    // a = 30 exactly at this grid voltage for vpk = 100.
    const auto vgkAt30 = (30.0 / 213.3801 - 0.013123617918987907) * std::sqrt (100.0 * 100.0 + 5384.84);
    const auto below = k36e::triodeModel (vgkAt30 - 1e-9, 100.0);
    const auto above = k36e::triodeModel (vgkAt30 + 1e-9, 100.0);

    // The two points are 2e-9 V apart, which alone moves the values by about 1e-10.
    EXPECT_NEAR (above.plateCurrent, below.plateCurrent, 1e-9 * below.plateCurrent);
    EXPECT_NEAR (above.dIdVgk, below.dIdVgk, 1e-9 * below.dIdVgk);
    EXPECT_NEAR (above.dIdVpk, below.dIdVpk, 1e-9 * std::abs (below.dIdVpk));
}

// The laws' powers go through e^(p ln x); over every control voltage and E1
// the laws meet, from deep cut-off up, that stays within its stated error of pow.
TEST (ValveLawPower, StaysWithinItsBoundOfPow)
{
    for (const double p : { 1.2565 - 1.0, 1.895 - 1.0, 1.5 })
    {
        for (double lnX = -30.0; lnX < 8.0; lnX += 1.0e-3)
        {
            const auto x = std::exp (lnX);
            const auto expected = std::pow (x, p);
            const auto bound = (1.0 + std::abs (p * lnX)) * 0x1p-52 * expected;
            ASSERT_NEAR (k36e::powerOfPositive (x, p), expected, bound) << "p " << p << ", x " << x;
        }
    }
}

TEST (PentodeLaw, DeviationAndSlopeAroundRest)
{
    k36e::K36Engine e;
    e.updateOperatingPoint();

    double slope;
    EXPECT_NEAR (k36e::pentode::plateCurrentDeviation (e.restBias, e.restCurrent, 0.0, slope), 0.0, 1e-15);

    for (const double vgk : { -1.0, -0.2, 0.0, 0.4, 3.0 })
    {
        const auto h = 1e-6;
        double unused;
        const auto numeric = (k36e::pentode::plateCurrentDeviation (e.restBias, e.restCurrent, vgk + h, unused)
                              - k36e::pentode::plateCurrentDeviation (e.restBias, e.restCurrent, vgk - h, unused)) / (2 * h);
        k36e::pentode::plateCurrentDeviation (e.restBias, e.restCurrent, vgk, slope);
        EXPECT_NEAR (slope, numeric, 1e-7 * numeric) << vgk;
    }

    // Cut off below zero control voltage: the whole rest current is gone, no slope.
    EXPECT_DOUBLE_EQ (k36e::pentode::plateCurrentDeviation (e.restBias, e.restCurrent, -e.restBias - 0.1, slope),
                      -0.773 * e.restCurrent);
    EXPECT_EQ (slope, 0.0);
}

// The operating point is searched from the last one, but must land on exactly the
// current that bisecting the whole range gives, over the drift's whole range of
// supplies, whether the supply creeps (as the drift moves it) or jumps.
TEST (ValveOperatingPoint, SearchFromTheLastPointGivesTheBisectionsBits)
{
    const auto bisect = [] (double top, int steps, auto excess)
    {
        double lo = 0.0, hi = top;

        for (int i = 0; i < steps; ++i)
        {
            const auto m = (lo + hi) / 2.0;
            (excess (m) > 0.0 ? lo : hi) = m;
        }

        return (lo + hi) / 2.0;
    };

    for (const auto era : allEras)
    {
        k36e::K36Engine e;
        e.setEra (era);
        const auto base = e.baseSupply;
        const auto rk = k36e::K36Engine::cathodeOhmsFor (era);
        int mismatches = 0;

        for (int n = 0; n < 6000; ++n)
        {
            // Even steps creep upwards through [0.92, 1.04]; odd ones jump across it.
            const auto fraction = n % 2 == 0 ? n / 6000.0 : std::fmod (n * 0.618034, 1.0);
            const auto v = base * (0.92 + 0.12 * fraction);
            e.supply = v;
            e.updateOperatingPoint();

            const auto expected = era == Era::y1957
                ? bisect (0.02, 90, [v] (double ip) { return k36e::triodeModel (-ip * 820.0, v - ip * 68820.0).plateCurrent - ip; })
                : bisect (0.025, 80, [v, rk] (double ik)
                          { return k36e::pentode::cathodeCurrent (k36e::pentode::restControlVoltage (v, ik, rk)) - ik; });

            if (e.restCurrent != expected)
                ++mismatches;
        }

        EXPECT_EQ (mismatches, 0) << static_cast<int> (era);
    }
}

// The variant that also gives the curvature along a direction of the solver's
// kind (a volt of grid against tens of kilovolts of plate per ampere) must keep
// the currents' bits, and its curvature must be the current's second derivative
// along that direction, also in deep cut-off and with the plate near the cathode.
TEST (TriodeModel, CurvatureVariantKeepsTheCurrentsAndGivesTheSecondDerivative)
{
    struct Point { double vgk, vpk; };
    const double dirVgk = -450.0, dirVpk = -5.3e4;   // volts per ampere of valve current

    for (const auto pt : { Point { -2.0, 200.0 }, Point { -0.5, 150.0 }, Point { -4.0, 280.0 }, Point { 0.0, 60.0 },
                           Point { -9.0, 250.0 }, Point { -1.0, 3.0 } })
    {
        double curvature = 0.0;
        const auto plain = k36e::triodeModel (pt.vgk, pt.vpk);
        const auto withCurvature = k36e::triodeModel (pt.vgk, pt.vpk, dirVgk, dirVpk, curvature);
        EXPECT_EQ (plain.plateCurrent, withCurvature.plateCurrent);
        EXPECT_EQ (plain.dIdVgk, withCurvature.dIdVgk);
        EXPECT_EQ (plain.dIdVpk, withCurvature.dIdVpk);

        // The slope along the direction, differenced along it.
        const auto along = [&] (double di)
        {
            const auto t = k36e::triodeModel (pt.vgk + di * dirVgk, pt.vpk + di * dirVpk);
            return t.dIdVgk * dirVgk + t.dIdVpk * dirVpk;
        };

        const auto h = 1e-6 * std::min (1.0, pt.vpk / 100.0);
        const auto expected = (along (h) - along (-h)) / (2 * h);
        EXPECT_NEAR (curvature, expected, 1e-4 * std::abs (expected)) << pt.vgk << ", " << pt.vpk;
    }
}
