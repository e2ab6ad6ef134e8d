/*
 * Checks the circuit description the engine builds from its settings, and the linear algebra that
 * rests on it. The netlist tests fill in an engine's era and parameters, build the element lists
 * and look up resistors by their pair of nodes. The matrix tests start from a prepared engine:
 * they stamp the lists into a nodal matrix again, or multiply out the full inverse, and compare
 * the results with what the engine stores. The last two tests cover failure, where an inversion
 * that cannot succeed must leave the earlier result standing. Node 0 is ground throughout, so node
 * k sits at row k - 1 of a matrix.
 */
#include <gtest/gtest.h>

#include "tests/engine/EngineTestHelpers.h"
#include "engine/NetworkKernels.h"

#include <cstring>
#include <limits>
#include <random>

using namespace k36test;

namespace
{
    // The value of the one resistor between a and b (either way round), -1 if none,
    // -2 if there is more than one.
    double ohmsBetween (const k36e::K36Engine& e, std::uint32_t a, std::uint32_t b)
    {
        // Negative stands for "no match yet", which leaves every positive resistance free to be a
        // real answer.
        double found = -1.0;

        for (int i = 0; i < e.resistorCount; ++i)
        {
            const auto& r = e.resistors[i];

            if ((r.nodeA == a && r.nodeB == b) || (r.nodeA == b && r.nodeB == a))
                found = found < 0.0 ? r.ohms : -2.0;
        }

        return found;
    }

    k36e::K36Engine netlistFor (const k36::CircuitParameters& p, Era era = Era::y1952)
    {
        // The fields are assigned directly, and before buildNetlist, because the lists are derived
        // from them. Nothing here prepares the engine, so only the element lists of the result are
        // meant to be read.
        k36e::K36Engine e;
        e.era = era;
        e.params = p;
        e.buildNetlist();
        return e;
    }
}

TEST (K36EngineNetlist, PotsAndSourceFollowTheSettings)
{
    struct Case
    {
        const char* what;
        k36::CircuitParameters p;
        std::uint32_t a, b;
        double ohms;
    };

    // The bass pot is 1 Mohm in all: at 0.5 the upper part is (1 - 0.5) / 2 of it, 250k. The
    // treble pot has a fixed tap (node 11) with 250k on either side, and the wiper (node 10)
    // divides only the half it stands in. At -0.5 it is on the feedback side, so the input half is
    // a single 250k from 3 to 11. A part that would be zero or negative becomes 0.001 ohm, which
    // keeps its conductance finite.
    const Case cases[] {
        { "bass +1, upper part", circuit (1.0, 0.0), 4, 5, 0.001 },
        { "bass +1, lower part", circuit (1.0, 0.0), 5, 6, 1e6 },
        { "bass -1, upper part", circuit (-1.0, 0.0), 4, 5, 1e6 },
        { "bass -1, lower part", circuit (-1.0, 0.0), 5, 6, 0.001 },
        { "bass 0.5, upper part", circuit (0.5, 0.0), 4, 5, 250e3 },
        { "treble 0, input side", circuit (0.0, 0.0), 3, 10, 250e3 },
        { "treble 0, wiper to tap", circuit (0.0, 0.0), 10, 11, 0.001 },
        { "treble 0, tap to feedback", circuit (0.0, 0.0), 11, 7, 250e3 },
        { "treble +1, wiper at input", circuit (0.0, 1.0), 3, 10, 0.001 },
        { "treble -1, tap to wiper", circuit (0.0, -1.0), 11, 10, 250e3 },
        { "treble -1, wiper at feedback", circuit (0.0, -1.0), 10, 7, 0.001 },
        { "treble -0.5, input to tap", circuit (0.0, -0.5), 3, 11, 250e3 },
        { "source 0", circuit (0.0, 0.0, -1.0, 0, 0.0), 1, 2, 0.001 },
        { "source 600", circuit (0.0, 0.0, -1.0, 0, 600.0), 1, 2, 600.0 },
        { "negative source", circuit (0.0, 0.0, -1.0, 0, -50.0), 1, 2, 0.001 },
    };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (ohmsBetween (netlistFor (c.p), c.a, c.b), c.ohms) << c.what;
}

TEST (K36EngineNetlist, ShelfTapCases)
{
    struct Case
    {
        const char* what;
        double shelfOhms;
        std::uint32_t shelfOpen;
        double tapToGround, inputToGround, feedbackToGround;
    };

    // An expected -1.0 means that no such resistor may exist. A shelfOhms of zero or more is a tap
    // resistor, and the open flag counts only when shelfOhms is negative. An open tap has no path
    // to ground of its own; instead nodes 3 and 7 each get 330k to ground, one resistor more than
    // in the other cases.
    const Case cases[] {
        { "tied to ground", -1.0, 0, 0.001, -1.0, -1.0 },
        { "open", -1.0, 1, -1.0, 330e3, 330e3 },
        { "tap resistor", 22000.0, 0, 22000.0, -1.0, -1.0 },
        { "tap resistor wins over the open flag", 4700.0, 1, 4700.0, -1.0, -1.0 },
        { "zero-ohm tap", 0.0, 0, 0.001, -1.0, -1.0 },
    };

    for (const auto& c : cases)
    {
        const auto e = netlistFor (circuit (0.0, 0.0, c.shelfOhms, c.shelfOpen));
        EXPECT_DOUBLE_EQ (ohmsBetween (e, 11, 0), c.tapToGround) << c.what;
        EXPECT_DOUBLE_EQ (ohmsBetween (e, 3, 0), c.inputToGround) << c.what;
        EXPECT_DOUBLE_EQ (ohmsBetween (e, 7, 0), c.feedbackToGround) << c.what;
    }
}

TEST (K36EngineNetlist, ErasShareTheLaterNetworkAndCountsAreFixed)
{
    const auto p = circuit (0.3, -0.2, -1.0, 1, 100.0);
    const auto e0 = netlistFor (p, Era::y1952);
    const auto e1 = netlistFor (p, Era::y1957Alt);
    const auto e2 = netlistFor (p, Era::y1957);

    // The open tap gives the largest netlist.
    EXPECT_EQ (e0.resistorCount, 16);
    EXPECT_EQ (e1.resistorCount, 17);
    // Fatal on a mismatch, because the loop below indexes both lists with the count of one.
    ASSERT_EQ (e2.resistorCount, e1.resistorCount);

    for (const auto* e : { &e0, &e1, &e2 })
        EXPECT_EQ (e->capacitorCount, 7);

    for (int i = 0; i < e1.resistorCount; ++i)
    {
        EXPECT_EQ (e1.resistors[i].nodeA, e2.resistors[i].nodeA);
        EXPECT_EQ (e1.resistors[i].nodeB, e2.resistors[i].nodeB);
        EXPECT_EQ (e1.resistors[i].ohms, e2.resistors[i].ohms);
    }

    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (e1.capacitors[i].farads, e2.capacitors[i].farads);

    // The later network's extra resistor is this 150k from node 6 to ground, which accounts for 17
    // against 16. Where the first era has 4700 ohms between 12 and 14, the later ones have a 0.001
    // ohm tie, so node 14 stays in the system and the numbering is the same for all eras.
    EXPECT_DOUBLE_EQ (ohmsBetween (e1, 6, 0), 150e3);
    EXPECT_DOUBLE_EQ (ohmsBetween (e0, 6, 0), -1.0);
    EXPECT_DOUBLE_EQ (ohmsBetween (e0, 12, 14), 4700.0);
    EXPECT_DOUBLE_EQ (ohmsBetween (e1, 12, 14), 0.001);
    EXPECT_DOUBLE_EQ (ohmsBetween (e0, 13, 0), 560.0);
    EXPECT_DOUBLE_EQ (ohmsBetween (e1, 13, 0), 820.0);
}

TEST (K36EngineMatrix, InverseOfANodalMatrixIsExact)
{
    // A prepared engine's inverse times its own nodal matrix gives the identity:
    // rebuilt here from the element lists with the same stamping rule.
    auto e = preparedEngine (Era::y1957, 48000.0, circuit (0.4, -0.7, 15000.0, 0, 300.0));
    double m[16][16] {};

    const auto stamp = [&m] (std::uint32_t a, std::uint32_t b, double g)
    {
        // Ground has no row: node 0 becomes index -1, and an element to ground adds only to the
        // diagonal of its other node.
        const int ia = static_cast<int> (a) - 1, ib = static_cast<int> (b) - 1;
        if (ia >= 0) m[ia][ia] += g;
        if (ib >= 0) m[ib][ib] += g;
        if (ia >= 0 && ib >= 0) { m[ia][ib] -= g; m[ib][ia] -= g; }
    };

    for (int i = 0; i < e.resistorCount; ++i)
        stamp (e.resistors[i].nodeA, e.resistors[i].nodeB, 1.0 / e.resistors[i].ohms);

    for (int i = 0; i < e.capacitorCount; ++i)
    {
        // The trapezoidal rule turns a capacitor into a conductance of 2C/T beside a history
        // current. T is the period of the internal rate, not of the host's: 1 nF at an internal
        // rate of 100 kHz would be 2e-4 S.
        EXPECT_DOUBLE_EQ (e.capConductance[i], 2.0 * e.internalRate * e.capacitors[i].farads);
        stamp (e.capacitors[i].nodeA, e.capacitors[i].nodeB, e.capConductance[i]);
    }

    // The last row and column belong to the input source. Row 15 sets the voltage of node 1, and
    // column 15 brings the source's current into that node's balance.
    m[0][15] += 1.0;
    m[15][0] += 1.0;

    const auto& inv = e.inverse[e.activeMatrix];

    for (int r = 0; r < 16; ++r)
    {
        for (int c = 0; c < 16; ++c)
        {
            // The 0.001 ohm ties make the system stiff: judge each entry against
            // the size of the terms it sums.
            double sum = 0.0, size = 0.0;

            for (int k = 0; k < 16; ++k)
            {
                sum += m[r][k] * inv[k][c];
                size += std::abs (m[r][k] * inv[k][c]);
            }

            // A 0.001 ohm tie is 1000 S while 1 Mohm is 1e-6 S, so large terms cancel in these
            // sums and a fixed tolerance would not suit every entry. The small constant covers
            // entries whose terms are all zero.
            EXPECT_NEAR (sum, r == c ? 1.0 : 0.0, 1e-13 * size + 1e-15) << r << ", " << c;
        }
    }

}

// The solver forms only a dozen combinations of node voltages per sample. Each
// must be what the whole inverse times the whole right-hand side gives, with
// the valve current added through its two nodes.
TEST (K36EngineMatrix, SampleRowsAreWhatThePlainFullSolveGives)
{
    // The fixed seed repeats the same draws on every run, so a failure can be reproduced.
    std::mt19937_64 random (11);
    std::uniform_real_distribution<double> history (-2e-3, 2e-3), input (-20.0, 20.0), valve (-0.02, 0.06);

    for (const auto era : allEras)
    {
        for (const auto& p : { circuit (0.4, -0.7, 15000.0, 0, 300.0), circuit (-1.0, 1.0, -1.0, 1),
                               circuit (1.0, -1.0, -1.0, 0, 10000.0), circuit (0.0, 0.0, 0.0, 0, 600.0) })
        {
            const auto e = preparedEngine (era, 48000.0, p);
            const auto half = e.activeMatrix;
            const auto& inv = e.inverse[half];

            // Node 0 is ground; node k is row k - 1 of the system.
            const auto column = [&inv] (int node, int k) { return node > 0 ? inv[k][node - 1] : 0.0; };
            // The valve current leaves the plate node 12 and enters the cathode node 13. This is
            // the change in unknown k for one ampere of it.
            const auto valveColumn = [&] (int k) { return column (13, k) - column (12, k); };

            // Rows 8, 11 and 12 are nodes 9, 12 and 13: grid, plate and cathode.
            EXPECT_DOUBLE_EQ (e.vgkPerAmp[half], valveColumn (8) - valveColumn (12));
            EXPECT_DOUBLE_EQ (e.vpkPerAmp[half], valveColumn (11) - valveColumn (12));

            for (int trial = 0; trial < 10; ++trial)
            {
                // Slots beyond capacitorCount stay zero, so they add nothing to the kernel's sums.
                double ieq[k36e::K36Engine::maxCapacitors] {};
                for (int c = 0; c < e.capacitorCount; ++c)
                    ieq[c] = history (random);

                const auto v = input (random);
                const auto i = valve (random);

                // The plain form: every node, then the differences.
                double node[17] {};   // node[0] is ground
                double size[17] {};   // the magnitudes the node's sum is made of

                for (int k = 0; k < 16; ++k)
                {
                    const auto add = [&] (double term) { node[k + 1] += term; size[k + 1] += std::abs (term); };
                    add (inv[k][15] * v);

                    for (int c = 0; c < e.capacitorCount; ++c)
                    {
                        const auto& cap = e.capacitors[c];
                        // A history current flows into nodeA and out of nodeB. The two terms are
                        // added separately so that size counts both magnitudes even where they
                        // nearly cancel.
                        add (column ((int) cap.nodeA, k) * ieq[c]);
                        add (-column ((int) cap.nodeB, k) * ieq[c]);
                    }

                    add (valveColumn (k) * i);
                }

                double rows[k36e::K36Engine::sampleRows];
                k36e::kernels::networkVoltagesPortable (e.sourceRows[half], e.capRows[half], ieq, v, rows);

                const auto expectRow = [&] (int r, int plus, int minus, const char* what)
                {
                    // The kernel is given no valve current; by superposition its share is added
                    // afterwards through valveRows.
                    const auto got = rows[r] + i * e.valveRows[half][r];
                    const auto expected = node[plus] - node[minus];
                    // For an unused slot both nodes are ground and size is zero, which leaves
                    // 1e-300: the row must in effect be exactly zero.
                    EXPECT_NEAR (got, expected, 1e-13 * (size[plus] + size[minus]) + 1e-300)
                        << what << " " << r << ", era " << (int) era;
                };

                for (int c = 0; c < k36e::K36Engine::maxCapacitors; ++c)
                {
                    if (c < e.capacitorCount)
                        expectRow (c, (int) e.capacitors[c].nodeA, (int) e.capacitors[c].nodeB, "capacitor");
                    else
                        expectRow (c, 0, 0, "unused capacitor slot");
                }

                expectRow (k36e::K36Engine::vgkRow, 9, 13, "vgk");
                expectRow (k36e::K36Engine::vpkRow, 12, 13, "vpk");
                expectRow (k36e::K36Engine::plateRow, 12, 0, "plate");
                expectRow (k36e::K36Engine::outputRow, 15, 0, "output");
            }
        }
    }
}

TEST (K36EngineMatrix, SingularInversionLeavesTheOutputUntouched)
{
    // Fifteen good pivots come before the empty column, so elimination can be nearly finished when
    // the failure shows. Any result written along the way would overwrite the sevens below.
    double singular[16][16] {};

    for (int i = 0; i < 15; ++i)
        singular[i][i] = 1.0;   // row and column 15 stay zero

    double output[16][16];

    for (auto& row : output)
        for (auto& v : row)
            v = 7.0;

    EXPECT_FALSE (k36e::K36Engine::invertMatrix (singular, output));

    for (auto& row : output)
        for (auto& v : row)
            EXPECT_EQ (v, 7.0);

    // Row swaps: a permutation matrix inverts to its transpose.
    double permutation[16][16] {};

    // The diagonal is all zeros, so there is no pivot without a swap. Row 0 holds its 2 in column
    // 5, so row 5 of the inverse holds 0.5 in column 0, and (5 + 11) % 16 is 0. Both values are
    // exact in binary, hence the exact comparison.
    for (int i = 0; i < 16; ++i)
        permutation[i][(i + 5) % 16] = 2.0;

    ASSERT_TRUE (k36e::K36Engine::invertMatrix (permutation, output));

    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j)
            EXPECT_EQ (output[i][j], j == (i + 11) % 16 ? 0.5 : 0.0) << i << ", " << j;
}

TEST (K36EngineMatrix, FailedRebuildKeepsTheSystemInForce)
{
    constexpr auto notANumber = std::numeric_limits<double>::quiet_NaN();
    // (A NaN shelfOhms is simply not a tap resistor: the tap is tied to ground.)
    double k36::CircuitParameters::* const fields[] {
        &k36::CircuitParameters::bass, &k36::CircuitParameters::treble, &k36::CircuitParameters::sourceOhms,
    };

    for (const auto field : fields)
    {
        auto e = preparedEngine (Era::y1952, 48000.0, circuit (0.2, 0.1, 4700.0));
        const auto active = e.activeMatrix;
        double before[16][16];
        // Copied before setParameters, since the check must catch an overwrite in place as well as
        // a switch to another matrix.
        std::memcpy (before, e.inverse[active], sizeof (before));

        auto broken = circuit (0.2, 0.1, 4700.0);
        broken.*field = notANumber;
        e.setParameters (broken);

        EXPECT_EQ (e.activeMatrix, active);
        EXPECT_EQ (std::memcmp (before, e.inverse[active], sizeof (before)), 0);

        // The old system must also still run: a NaN that had reached the matrix or the signal
        // state would show up in the output.
        for (int n = 0; n < 256; ++n)
            ASSERT_TRUE (std::isfinite (e.processSample (testSignal (n))));
    }
}
