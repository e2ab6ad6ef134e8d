#include <gtest/gtest.h>

#include "engine/HalfBandDesign.h"
#include "engine/HalfBandDownsampler.h"
#include "engine/HalfBandUpsampler.h"

#include <cmath>

namespace
{
    k36e::HalfBandDesign makeDesign (int taps)
    {
        k36e::HalfBandDesign d;
        d.design (taps, 9.0);
        return d;
    }

    // Runs a constant through interpolator then decimator until it settles.
    double settledGainOfPair (const k36e::HalfBandDesign& d)
    {
        k36e::HalfBandUpsampler up;
        k36e::HalfBandDownsampler down;
        up.bind (d);
        down.bind (d);

        double y = 0.0;

        for (int i = 0; i < 4 * d.taps; ++i)
        {
            double a, b;
            up.process (1.0, a, b);
            y = down.process (a, b);
        }

        return y;
    }
}

TEST (HalfBandDesign, DerivedSizes)
{
    struct Case { int taps, centre, halfCount, quarter; };

    for (const auto c : { Case { 143, 71, 72, 35 }, Case { 79, 39, 40, 19 } })
    {
        const auto d = makeDesign (c.taps);
        EXPECT_EQ (d.taps, c.taps);
        EXPECT_EQ (d.centre, c.centre);
        EXPECT_EQ (d.halfCount, c.halfCount);
        EXPECT_EQ (d.quarter, c.quarter);
    }
}

TEST (HalfBandDesign, KeptCoefficientsAreSymmetricAndUnused80AreZero)
{
    for (const int taps : { 143, 79 })
    {
        const auto d = makeDesign (taps);

        for (int j = 0; j < d.halfCount; ++j)
            EXPECT_EQ (d.coeff[j], d.coeff[d.halfCount - 1 - j]) << taps << " taps, j " << j;

        for (int j = d.halfCount; j < k36e::HalfBandDesign::maxKept; ++j)
            EXPECT_EQ (d.coeff[j], 0.0);
    }
}

TEST (HalfBandDesign, BesselI0MatchesKnownValues)
{
    EXPECT_DOUBLE_EQ (k36e::besselI0 (0.0), 1.0);
    EXPECT_NEAR (k36e::besselI0 (1.0), 1.2660658777520082, 1e-15);
    EXPECT_NEAR (k36e::besselI0 (9.0), 1093.5883545113745, 1e-9);
}

TEST (HalfBandPair, ConstantSettlesToTheDesignsDcGain)
{
    // The kept taps carry the normalisation while the centre is used as exactly 0.5.
    EXPECT_NEAR (settledGainOfPair (makeDesign (143)), 0.9999983, 5e-8);
    EXPECT_NEAR (settledGainOfPair (makeDesign (79)), 1.0000000134, 5e-11);
}

// An impulse leaves the second output once, quarter steps later, and the first
// output as the kept taps (times the interpolation gain) from the step it enters.
TEST (HalfBandUpsampler, ImpulseResponseIsTheDesign)
{
    const auto d = makeDesign (143);
    k36e::HalfBandUpsampler up;
    up.bind (d);

    for (int step = 0; step < 200; ++step)
    {
        double first, second;
        up.process (step == 0 ? 1.0 : 0.0, first, second);

        EXPECT_DOUBLE_EQ (second, step == d.quarter ? 1.0 : 0.0) << "step " << step;
        EXPECT_DOUBLE_EQ (first, step < d.halfCount ? 2.0 * d.coeff[step] : 0.0) << "step " << step;
    }
}
