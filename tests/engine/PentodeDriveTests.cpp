/*
 * Compares the pentode functions used for audio with plain versions of the same formulas written
 * out here. plainDrive gives the drive and its two slopes, and plainSmallPentode turns that drive
 * into plate and cathode currents; the tests sweep the grid voltage and compare value and slopes
 * at each step. Separate tests cover deep cut-off, where the currents must be exactly zero, the
 * narrow region where the two branches of the drive cross, and the stored SmallPentodeBias that
 * callers reuse between samples.
 */
#include <gtest/gtest.h>

#include "engine/PowerAmpValves.h"

#include <algorithm>
#include <cmath>

namespace
{
    using k36e::PentodeConstants;

    // The drive function in its plain form, with the soft knee taken as
    // ln (1 + e^sp) and its slope as e^sp / (1 + e^sp) throughout.
    k36e::PentodeDrive plainDrive (double vg, double vs, double vp, const PentodeConstants& p)
    {
        // A plate so far negative that this sum falls below zero is clamped, and from there on the
        // drive no longer depends on the plate; plateLive below sets that slope to zero.
        const auto a = std::max (vp / p.p1 + vs, 0.0);
        const auto c = vg + p.p2;
        const auto linear = a / p.p0 + c;
        const auto s = c / (a + 1.0) + 1.0 / p.p0;
        const auto sp = s * p.p3;

        double soft, knee, sigma;

        // Above 40, ln (1 + e^sp) differs from sp by less than e^-40, about 4e-18, which a double
        // of that size cannot hold. Using sp itself also keeps e^sp from overflowing.
        if (sp > 40.0)
        {
            soft = a * s;
            knee = sp;
            sigma = 1.0;
        }
        else
        {
            const auto e = std::exp (sp);
            knee = std::log1p (e);
            soft = a / p.p3 * knee;
            sigma = e / (1.0 + e);
        }

        k36e::PentodeDrive d;
        const auto plateLive = vp / p.p1 + vs > 0.0;

        if (linear >= soft)
        {
            d.value = std::max (linear, 0.0);

            // At zero drive both slopes keep the struct's initial values, so a valve in cut-off
            // reports no slope from either branch.
            if (d.value > 0.0)
            {
                d.dGrid = 1.0;
                d.dPlate = plateLive ? 1.0 / (p.p1 * p.p0) : 0.0;
            }
        }
        else
        {
            d.value = std::max (soft, 0.0);

            if (d.value > 0.0)
            {
                // The chain rule gives a / p3 * sigma * p3 / (a + 1), in which p3 cancels.
                d.dGrid = sigma * a / (a + 1.0);

                // Both forms differentiate the soft value by a and then divide by p1, as a grows
                // by 1 / p1 per plate volt. The first is the slope of a * s, where the terms in c
                // combine to c / (a + 1)^2.
                if (plateLive)
                    d.dPlate = (sp > 40.0 ? c / ((a + 1.0) * (a + 1.0)) + 1.0 / p.p0
                                          : knee / p.p3 - sigma * a * c / ((a + 1.0) * (a + 1.0))) / p.p1;
            }
        }

        return d;
    }

    // The law multiplies by reciprocals of its constants, and e^sp turns an ulp
    // of sp into |sp| ulps of the result.
    bool close (double fast, double plain)
    {
        // The tolerance is relative to the plain value. The 1e-300 matters when that value is zero
        // or nearly so, where a purely relative limit would demand equal bits.
        return std::abs (fast - plain) <= 1e-12 * std::abs (plain) + 1e-300;
    }
}

TEST (PentodeDrive, AgreesWithThePlainFormFromDeepCutOffToFullConduction)
{
    const auto small = PentodeConstants::make (82.28395061728395, 104.44444444444446, 1.3333333333333333, 536.6666666666666);
    const auto power = PentodeConstants::make (8.674897119341564, 30.0, 3.1481481481481484, 48.364197530864196);

    struct Valve { const char* name; PentodeConstants p; double vs; double plates[3]; };
    const Valve valves[] { { "small", small, 67.8, { 0.0, 40.0, 120.0 } }, { "power", power, 260.0, { 0.1, 150.0, 600.0 } } };

    for (const auto& v : valves)
    {
        // Each plate voltage gets about 8270 grid steps, from the underflowing exponential through
        // the knee to the straight line.
        for (auto vp : v.plates)
        {
            // Grids from far beyond cut-off (where e^sp underflows) to well above the cathode.
            for (double vg = -3000.0; vg <= 60.0; vg += 0.37)
            {
                const auto fast = k36e::pentodeDrive (vg, v.vs, vp, v.p);
                const auto plain = plainDrive (vg, v.vs, vp, v.p);

                ASSERT_TRUE (close (fast.value, plain.value)) << v.name << " vg " << vg << " vp " << vp << ": " << fast.value << " vs " << plain.value;
                ASSERT_TRUE (close (fast.dGrid, plain.dGrid)) << v.name << " vg " << vg << " vp " << vp;
                ASSERT_TRUE (close (fast.dPlate, plain.dPlate)) << v.name << " vg " << vg << " vp " << vp;
            }
        }
    }
}

TEST (PentodeDrive, DeepCutOffGivesNoCurrentAtAll)
{
    // Where the plain drive is a number far below any current's resolution, the
    // valves conduct exactly nothing, as they would from that number.
    for (double vg : { -3e4, -1e5, -1e7 })
    {
        const auto s = k36e::smallPentode (vg, 67.8, 120.0);
        EXPECT_EQ (s.plate, 0.0);
        EXPECT_EQ (s.cathode, 0.0);
        EXPECT_EQ (s.dPlateDGrid, 0.0);
        EXPECT_EQ (s.dPlateDPlate, 0.0);

        const auto p = k36e::powerPentode (vg, 260.0, 300.0);
        EXPECT_EQ (p.cathode, 0.0);
        EXPECT_EQ (p.plate, 0.0);
        EXPECT_EQ (p.dCathodeDGrid, 0.0);
        EXPECT_EQ (p.dPlateDGrid, 0.0);
        EXPECT_EQ (p.dPlateDPlate, 0.0);
    }
}

namespace
{
    // The small pentode's currents in their plain form.
    k36e::SmallPentodeCurrents plainSmallPentode (double vg, double vs, double vp)
    {
        // Negative screen and plate voltages count as zero, so a screen at -3 must give the same
        // currents as one at 0.
        vs = std::max (vs, 0.0);
        vp = std::max (vp, 0.0);

        const auto p = PentodeConstants::make (82.28395061728395, 104.44444444444446, 1.3333333333333333, 536.6666666666666);
        const auto d = plainDrive (vg, vs, vp, p);
        k36e::SmallPentodeCurrents c;

        // Leaving here also protects the divisions by d.value further down.
        if (d.value <= 0.0)
            return c;

        constexpr double k = 1.768751577830824;
        const auto total = std::pow (d.value, k) / 0.3304998047337476;
        // Equal to vs / (vs + 40), about 0.629 at 67.8 volts. Zero is handled apart because 40 /
        // vs would divide by it, and it makes all the currents zero.
        const auto knee = vs > 0.0 ? 1.0 / (1.0 + 40.0 / vs) : 0.0;
        // The part of the cathode current that does not reach the plate: 0.3 with the screen at
        // zero, about 0.236 at 67.8 volts and close to 0.227 far above that.
        const auto share = 0.227 + 0.073 / (1.0 + (vs / 25.0) * (vs / 25.0));

        c.plate = (1.0 - share) * knee * total;
        // The second term is share * knee * total, so the sum comes to knee * total. Building it
        // from the plate current ties the two currents together.
        c.cathode = c.plate + share * c.plate / (1.0 - share);
        // The derivative of value^k is k / value times value^k, and the other factors do not
        // depend on the grid.
        c.dPlateDGrid = c.plate * k / d.value * d.dGrid;
        c.dPlateDPlate = c.plate * k / d.value * d.dPlate;
        return c;
    }
}

TEST (PentodeDrive, TakesTheRightSideOfTheKneeCloseToWhereTheyCross)
{
    // Where the linear term and the soft knee cross (c = vg + p2 a little above
    // 0 for the small valve, some volts above for the power valve) the two lie
    // close together; which one the drive takes must not depend on how it finds out.
    const auto small = PentodeConstants::make (82.28395061728395, 104.44444444444446, 1.3333333333333333, 536.6666666666666);
    const auto power = PentodeConstants::make (8.674897119341564, 30.0, 3.1481481481481484, 48.364197530864196);

    struct Valve { const char* name; PentodeConstants p; double vs; double plates[3]; double cFrom, cTo, cStep; };
    const Valve valves[] { { "small", small, 67.8, { 0.0, 40.0, 120.0 }, -0.05, 0.2, 1e-5 },
                           { "power", power, 260.0, { 0.1, 150.0, 600.0 }, -1.0, 30.0, 1e-3 } };

    for (const auto& v : valves)
    {
        for (auto vp : v.plates)
        {
            int linear = 0, soft = 0;

            for (double c = v.cFrom; c <= v.cTo; c += v.cStep)
            {
                // The sweep runs in c, the distance from -p2, because the crossing lies at a small
                // c; vg is worked back from it.
                const auto vg = c - v.p.p2;
                const auto fast = k36e::pentodeDrive (vg, v.vs, vp, v.p);
                const auto plain = plainDrive (vg, v.vs, vp, v.p);

                ASSERT_TRUE (close (fast.value, plain.value)) << v.name << " c " << c << " vp " << vp << ": " << fast.value << " vs " << plain.value;
                ASSERT_TRUE (close (fast.dGrid, plain.dGrid)) << v.name << " c " << c << " vp " << vp;
                ASSERT_TRUE (close (fast.dPlate, plain.dPlate)) << v.name << " c " << c << " vp " << vp;

                // On the straight line the grid slope is exactly 1, while on the soft side it is
                // sigma * a / (a + 1), which stays below 1. The slope therefore tells which branch
                // was taken.
                ++(plain.dGrid == 1.0 ? linear : soft);
            }

            // A sweep that stayed on one side would pass without testing the choice, so each plate
            // voltage has to meet both.
            EXPECT_GT (linear, 0) << v.name << " vp " << vp;
            EXPECT_GT (soft, 0) << v.name << " vp " << vp;
        }
    }
}

TEST (SmallPentode, AgreesWithThePlainFormWithItsScreenAndPlateWorkedInOnce)
{
    struct Case { double vs, vp; };
    const Case cases[] { { 67.8, 119.3 }, { 66.6, 112.9 }, { 67.8, 0.0 }, { 67.8, -5.0 }, { 0.0, 120.0 }, { -3.0, 80.0 }, { 150.0, 235.0 } };

    for (const auto& c : cases)
    {
        const auto bias = k36e::SmallPentodeBias::at (c.vs, c.vp);

        for (double vg = -80.0; vg <= 20.0; vg += 0.013)
        {
            const auto plain = plainSmallPentode (vg, c.vs, c.vp);

            // The same plain result is held against both overloads: the one given a ready bias and
            // the one given the voltages.
            for (const auto& fast : { k36e::smallPentode (vg, bias), k36e::smallPentode (vg, c.vs, c.vp) })
            {
                ASSERT_TRUE (close (fast.plate, plain.plate)) << "vs " << c.vs << " vp " << c.vp << " vg " << vg << ": " << fast.plate << " vs " << plain.plate;
                ASSERT_TRUE (close (fast.cathode, plain.cathode)) << "vs " << c.vs << " vp " << c.vp << " vg " << vg;
                ASSERT_TRUE (close (fast.dPlateDGrid, plain.dPlateDGrid)) << "vs " << c.vs << " vp " << c.vp << " vg " << vg;
                ASSERT_TRUE (close (fast.dPlateDPlate, plain.dPlateDPlate)) << "vs " << c.vs << " vp " << c.vp << " vg " << vg;
            }
        }
    }
}

TEST (SmallPentode, BiasIsWorkedOutAgainOnlyWhenItsScreenOrPlateMoves)
{
    k36e::SmallPentodeBias bias;
    const auto* first = &k36e::SmallPentodeBias::refreshed (bias, 67.8, 119.3);
    // The returned reference is the caller's own object, updated in place, and not a copy.
    EXPECT_EQ (first, &bias);
    EXPECT_EQ (bias.screen, 67.8);
    EXPECT_EQ (bias.plate, 119.3);

    const auto expected = [] (double vs, double vp, double vg) { return k36e::smallPentode (vg, vs, vp).plate; };

    struct Step { double vs, vp; };
    // The second step moves the plate by the smallest amount a double can show near 119.3, and
    // even that must count as a change. The last step returns to the first voltages after a visit
    // to zero, so nothing may linger from the step between.
    const Step steps[] { { 67.8, 119.3 }, { 67.8, 119.30000000000001 }, { 67.9, 119.30000000000001 }, { 0.0, 0.0 }, { 67.8, 119.3 } };

    for (const auto& s : steps)
    {
        const auto& b = k36e::SmallPentodeBias::refreshed (bias, s.vs, s.vp);

        for (double vg : { -3.0, -0.5, 0.7 })
            EXPECT_EQ (k36e::smallPentode (vg, b).plate, expected (s.vs, s.vp, vg)) << "vs " << s.vs << " vp " << s.vp << " vg " << vg;
    }
}
