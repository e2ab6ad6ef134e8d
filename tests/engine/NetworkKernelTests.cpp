#include <gtest/gtest.h>

#include "EngineTestHelpers.h"
#include "engine/NetworkKernels.h"

#include <cstring>
#include <random>

// The AVX2 builds of the network kernels must give exactly the bits of the
// baseline build, on the engine's own data: otherwise a plug-in would sound
// different from one machine to the next.
namespace
{
    using Matrix = double[k36e::kernels::size][k36e::kernels::size];

    bool sameBits (const void* a, const void* b, size_t bytes)
    {
        return std::memcmp (a, b, bytes) == 0;
    }

    // Every era's inverse, with and without the shelf tap, and pots at both ends.
    std::vector<k36e::K36Engine> engines()
    {
        std::vector<k36e::K36Engine> list;

        for (const auto era : k36test::allEras)
            for (const auto& p : { k36test::circuit (0.8, -0.6, 22000.0, 0, 600.0), k36test::circuit (-1.0, 1.0, -1.0, 1),
                                   k36test::circuit (1.0, -1.0, -1.0, 0, 10000.0) })
                list.push_back (k36test::preparedEngine (era, 48000.0, p));

        return list;
    }
}

TEST (NetworkKernels, Avx2BuildGivesTheBaselineBits)
{
    if (! k36e::kernels::hasAvx2())
        GTEST_SKIP() << "no AVX2 on this processor";

    std::mt19937_64 random (7);
    std::uniform_real_distribution<double> current (-1e-3, 1e-3);

    for (const auto& engine : engines())
    {
        const auto half = engine.activeMatrix;

        // The product with realistic columns and history currents.
        for (int trial = 0; trial < 20; ++trial)
        {
            double ieq[k36e::kernels::columns];

            for (auto& x : ieq)
                x = current (random);

            double portable[k36e::kernels::rows], avx2[k36e::kernels::rows];
            k36e::kernels::networkVoltagesPortable (engine.sourceRows[half], engine.capRows[half], ieq, 3.7, portable);
            k36e::kernels::networkVoltagesAvx2 (engine.sourceRows[half], engine.capRows[half], ieq, 3.7, avx2);
            EXPECT_TRUE (sameBits (portable, avx2, sizeof (portable)));
        }

        // Inverting the engine's inverse gives back a nodal matrix: conductances
        // spread over many decades, the case the pivoting is there for.
        Matrix nodal, fromPortable, fromAvx2;
        ASSERT_TRUE (k36e::kernels::invertPortable (engine.inverse[half], nodal, 1e-30));
        ASSERT_TRUE (k36e::kernels::invertAvx2 (engine.inverse[half], fromAvx2, 1e-30));
        EXPECT_TRUE (sameBits (nodal, fromAvx2, sizeof (nodal)));

        ASSERT_TRUE (k36e::kernels::invertPortable (nodal, fromPortable, 1e-30));
        ASSERT_TRUE (k36e::kernels::invertAvx2 (nodal, fromAvx2, 1e-30));
        EXPECT_TRUE (sameBits (fromPortable, fromAvx2, sizeof (fromPortable)));
    }
}

TEST (NetworkKernels, InversionAgreesWithTheEngineAndRefusesASingularMatrix)
{
    // The dispatched kernel is what the engine uses: its result times the nodal
    // matrix is the identity.
    const auto engine = k36test::preparedEngine (k36test::Era::y1957, 48000.0, k36test::circuit (0.3, -0.2, 4700.0));
    Matrix nodal, inverse;
    ASSERT_TRUE (k36e::kernels::invert (engine.inverse[engine.activeMatrix], nodal, 1e-30));
    ASSERT_TRUE (k36e::kernels::invert (nodal, inverse, 1e-30));

    for (int r = 0; r < k36e::kernels::size; ++r)
        for (int c = 0; c < k36e::kernels::size; ++c)
        {
            double sum = 0.0, scale = 0.0;

            for (int k = 0; k < k36e::kernels::size; ++k)
            {
                sum += nodal[r][k] * inverse[k][c];
                scale += std::abs (nodal[r][k] * inverse[k][c]);
            }

            EXPECT_NEAR (sum, r == c ? 1.0 : 0.0, 1e-12 * std::max (scale, 1.0)) << r << ", " << c;
        }

    Matrix singular {}, untouched;
    for (auto& row : untouched)
        for (auto& x : row)
            x = 42.0;

    singular[0][0] = 1.0;
    EXPECT_FALSE (k36e::kernels::invert (singular, untouched, 1e-30));
    EXPECT_EQ (untouched[3][3], 42.0);
}

// The same for the engine as a whole: its render, forced onto the baseline build,
// gives the bits of the AVX2 build through ramps, drift and a driven valve.
TEST (NetworkKernels, EngineRenderGivesTheSameBitsOnEitherBuild)
{
    if (! k36e::kernels::hasAvx2())
        GTEST_SKIP() << "no AVX2 on this processor";

    struct BestBuildAfterwards
    {
        ~BestBuildAfterwards() { k36e::kernels::forcePortable (false); }
    } restore;

    const auto render = [] (k36test::Era era, bool portable)
    {
        k36e::kernels::forcePortable (portable);
        auto engine = k36test::preparedEngine (era, 48000.0, k36test::circuit (0.8, -0.6, 22000.0, 0, 600.0));
        engine.setTimelinePosition (12.5);
        std::vector<double> out;

        for (int n = 0; n < 24000; ++n)
        {
            if (n == 3000)
                engine.setParametersSmoothed (k36test::circuit (-1.0, 1.0, -1.0, 1, 0.0), 0.5);

            // Loud enough in places to drive the valve into cut-off.
            const auto loud = (n / 4000) % 2 == 1 ? 6.0 : 1.0;
            out.push_back (engine.processSample (loud * k36test::testSignal (n)));
        }

        return out;
    };

    for (const auto era : k36test::allEras)
    {
        const auto portable = render (era, true);
        const auto wide = render (era, false);
        EXPECT_TRUE (sameBits (portable.data(), wide.data(), portable.size() * sizeof (double))) << static_cast<int> (era);
    }
}
