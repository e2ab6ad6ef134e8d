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
        const auto a = std::max (vp / p.p1 + vs, 0.0);
        const auto c = vg + p.p2;
        const auto linear = a / p.p0 + c;
        const auto s = c / (a + 1.0) + 1.0 / p.p0;
        const auto sp = s * p.p3;

        double soft, knee, sigma;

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
                d.dGrid = sigma * a / (a + 1.0);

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
