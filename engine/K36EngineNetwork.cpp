/*
 * Turns the current settings and era into the linear matrices that the per-sample solver reads.
 * The element lists are written first, then stamped into a nodal matrix, inverted, and reduced to
 * rows giving each capacitor, valve and output voltage per unit of source voltage, history current
 * or valve current. Results go into the idle one of two halves, and activeMatrix flips once they
 * are complete. When two engines ramp together, the second can copy the first one's result instead
 * of inverting again.
 */
#include "engine/K36Engine.h"
#include "engine/NetworkKernels.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace k36e
{
    namespace
    {
        // Floor for every resistor, so that 1 / ohms stays finite when a pot reaches its end stop:
        // 0 ohms becomes 0.001 ohms, a conductance of 1000 S.
        constexpr double smallestOhms = 0.001;
        constexpr double pivotLimit = 1e-30;

        // Element values that differ between the 1952 and the 1957 network.
        struct NetworkValues
        {
            // A bassToGroundOhms that is not positive means the resistor is absent, as in the 1952
            // set.
            double inputFarads, bassToFeedbackOhms, bassToGroundOhms, wiperToOutputOhms;
            double trebleFarads, cathodeOhms, feedbackFarads, plateSeriesOhms, outputFarads;
        };

        constexpr NetworkValues network1952 { 250e-9, 100e3, -1.0, 470e3, 100e-12, 560.0, 250e-9, 4.7e3, 250e-9 };
        constexpr NetworkValues network1957 { 100e-9, 330e3, 150e3, 220e3, 68e-12, 820.0, 100e-9, 0.0, 50e-9 };

        constexpr double bassPotOhms = 1e6;
        constexpr double treblePotOhms = 500e3;
        constexpr double openTapShuntOhms = 330e3;

        // Adds g between two nodes of a real nodal matrix; node 0 is ground.
        void stamp (double (&m)[K36Engine::systemSize][K36Engine::systemSize],
                    std::uint32_t a, std::uint32_t b, double g) noexcept
        {
            // Ground gives a negative row. An element to ground therefore adds only to the other
            // node's diagonal, and has no off-diagonal entries.
            const auto ia = K36Engine::rowOf (a);
            const auto ib = K36Engine::rowOf (b);

            if (ia >= 0) m[ia][ia] += g;
            if (ib >= 0) m[ib][ib] += g;

            if (ia >= 0 && ib >= 0)
            {
                m[ia][ib] -= g;
                m[ib][ia] -= g;
            }
        }
    }

    // Rewrites both lists from scratch on each call. Every capacitor is added whatever the
    // settings, while the resistors at the shelf tap vary with them.
    void K36Engine::buildNetlist() noexcept
    {
        const auto& v = era == Era::y1952 ? network1952 : network1957;
        resistorCount = 0;
        capacitorCount = 0;

        const auto addR = [this] (std::uint32_t a, std::uint32_t b, double ohms)
        {
            jassert (resistorCount < maxResistors);
            resistors[resistorCount++] = { a, b, std::max (ohms, smallestOhms) };
        };

        const auto addC = [this] (std::uint32_t a, std::uint32_t b, double farads)
        {
            jassert (capacitorCount < maxCapacitors);
            // The order of the addC calls fixes each capacitor's slot. capVoltage and capCurrent
            // are kept by slot across rebuilds, so a reordered or conditional capacitor would
            // inherit another one's state.
            capacitors[capacitorCount++] = { a, b, farads };
        };

        // Settings run from -1 to 1 and map to a wiper position from 1 down to 0. Bass 0 gives b =
        // 0.5, so 500k on each side; bass 1 gives b = 0, and the 4-5 section falls to the
        // resistance floor.
        const auto b = (1.0 - params.bass) / 2.0;
        const auto u = (1.0 - params.treble) / 2.0;

        addR (1, 2, params.sourceOhms);
        addC (2, 3, v.inputFarads);
        addR (3, 4, 100e3);
        addR (4, 5, b * bassPotOhms);
        addR (5, 6, (1.0 - b) * bassPotOhms);
        addC (4, 5, 4.7e-9);
        addC (6, 5, 4.7e-9);
        addR (6, 7, v.bassToFeedbackOhms);

        if (v.bassToGroundOhms > 0.0)
            addR (6, 0, v.bassToGroundOhms);

        addR (5, 8, v.wiperToOutputOhms);

        // Treble pot between nodes 3 and 7: wiper 10, fixed centre tap 11.
        if (u <= 0.5)
        {
            // The wiper sits between node 3 and the tap. Treble 0.5 gives u = 0.25: 125k, 125k and
            // 250k, which keeps the 500k total.
            addR (3, 10, u * treblePotOhms);
            addR (10, 11, (0.5 - u) * treblePotOhms);
            addR (11, 7, treblePotOhms / 2.0);
        }
        else
        {
            addR (3, 11, treblePotOhms / 2.0);
            addR (11, 10, (u - 0.5) * treblePotOhms);
            addR (10, 7, (1.0 - u) * treblePotOhms);
        }

        addC (10, 8, v.trebleFarads);

        // A negative shelfOhms means no resistor value is given; shelfOpen then decides whether
        // the tap is open or tied to ground.
        if (params.shelfOhms >= 0.0)
        {
            addR (11, 0, params.shelfOhms);
        }
        else if (params.shelfOpen != 0)
        {
            // With the tap open, node 11 has no path of its own to ground; both pot ends are
            // loaded instead.
            addR (3, 0, openTapShuntOhms);
            addR (7, 0, openTapShuntOhms);
        }
        else
        {
            addR (11, 0, smallestOhms);
        }

        addR (8, 9, 1e3);
        addR (12, 0, 68e3);
        addR (13, 0, v.cathodeOhms);
        addC (13, 0, 50e-6);
        addC (7, 12, v.feedbackFarads);
        // The 1957 value of 0 becomes the resistance floor, which all but joins nodes 12 and 14.
        // Both eras thus keep the same nodes and matrix size.
        addR (12, 14, v.plateSeriesOhms);
        addC (14, 15, v.outputFarads);
        addR (15, 0, 250e3);
    }

    void K36Engine::rebuildMatrices() noexcept
    {
        buildNetlist();
        formMatrices();
    }

    void K36Engine::rebuildMatricesSharing (K36Engine& a, K36Engine& b) noexcept
    {
        // Both engines need a valid internalRate, since it scales the capacitor conductances.
        jassert (a.prepared && b.prepared);

        a.buildNetlist();
        // The result matters: after a failed inversion a's active half still belongs to an earlier
        // netlist, so b must not copy it.
        const auto formed = a.formMatrices();
        b.buildNetlist();

        // The matrices are a function of the netlist and the rate alone: the same
        // inversion would give b exactly a's bits.
        if (formed && b.internalRate == a.internalRate && b.hasNetlistOf (a))
            b.takeMatricesFrom (a);
        else
            b.formMatrices();
    }

    bool K36Engine::hasNetlistOf (const K36Engine& other) const noexcept
    {
        if (resistorCount != other.resistorCount || capacitorCount != other.capacitorCount)
            return false;

        // Written as a negated equality so that a NaN value counts as different, which sends the
        // engine to its own inversion.
        for (int i = 0; i < resistorCount; ++i)
            if (resistors[i].nodeA != other.resistors[i].nodeA || resistors[i].nodeB != other.resistors[i].nodeB
                || ! (resistors[i].ohms == other.resistors[i].ohms))
                return false;

        for (int i = 0; i < capacitorCount; ++i)
            if (capacitors[i].nodeA != other.capacitors[i].nodeA || capacitors[i].nodeB != other.capacitors[i].nodeB
                || ! (capacitors[i].farads == other.capacitors[i].farads))
                return false;

        return true;
    }

    void K36Engine::takeMatricesFrom (const K36Engine& other) noexcept
    {
        // Each engine flips on its own, so the indices can differ: if both are at 0, the other's
        // half 0 is copied into this one's half 1.
        const auto from = other.activeMatrix;
        const auto half = 1 - activeMatrix;

        std::copy (std::begin (other.capConductance), std::end (other.capConductance), capConductance);
        std::memcpy (inverse[half], other.inverse[from], sizeof (inverse[half]));
        std::memcpy (sourceRows[half], other.sourceRows[from], sizeof (sourceRows[half]));
        std::memcpy (capRows[half], other.capRows[from], sizeof (capRows[half]));
        std::memcpy (valveRows[half], other.valveRows[from], sizeof (valveRows[half]));
        vgkPerAmp[half] = other.vgkPerAmp[from];
        vpkPerAmp[half] = other.vpkPerAmp[from];

        activeMatrix = half;
    }

    bool K36Engine::formMatrices() noexcept
    {
        double matrix[systemSize][systemSize] {};

        for (int i = 0; i < resistorCount; ++i)
            stamp (matrix, resistors[i].nodeA, resistors[i].nodeB, 1.0 / resistors[i].ohms);

        for (int i = 0; i < maxCapacitors; ++i)
        {
            // Trapezoidal companion conductance, 2 x rate x farads: 250 nF at 192 kHz gives 0.096
            // S. Unused slots get 0, so the solver's fixed-length loops add nothing for them.
            capConductance[i] = i < capacitorCount ? 2.0 * internalRate * capacitors[i].farads : 0.0;

            if (i < capacitorCount)
                stamp (matrix, capacitors[i].nodeA, capacitors[i].nodeB, capConductance[i]);
        }

        // The input is an ideal voltage source, which adds its current as an extra unknown. The
        // two ones inject that current at the input node and force the node to the voltage on the
        // right-hand side. The source row's diagonal starts at zero, so the inversion relies on
        // row exchanges.
        constexpr int inputRow = rowOf (inputNode);
        matrix[inputRow][sourceRow] += 1.0;
        matrix[sourceRow][inputRow] += 1.0;

        const auto half = 1 - activeMatrix;

        if (! invertMatrix (matrix, inverse[half]))
            return false;

        // A non-finite setting (a NaN knob value) can slip past the pivot test;
        // such a system is treated as singular too. v - v is 0 for every finite v
        // and NaN otherwise, so one test of the column sums sees any such entry,
        // and the sums run as whole rows at a time.
        double nonFinite[systemSize] {};

        // Needs strict IEEE arithmetic: a fast-math build may fold v - v to 0 and lose the test.
        for (const auto& row : inverse[half])
            for (int k = 0; k < systemSize; ++k)
                nonFinite[k] += row[k] - row[k];

        // NaN compares unequal to 0, so one bad entry anywhere in a column rejects the system.
        for (const auto s : nonFinite)
            if (s != 0.0)
                return false;

        constexpr int grid = rowOf (gridNode);
        constexpr int plate = rowOf (plateNode);
        constexpr int cathode = rowOf (cathodeNode);

        const auto& inv = inverse[half];

        // Node voltages per unit of each right-hand-side entry that can be non-zero:
        // the valve current (out of the plate, into the cathode), the input source,
        // and each capacitor's history current (into nodeA, out of nodeB).
        double valveColumn[systemSize], sourceColumn[systemSize], capColumn[maxCapacitors][systemSize];

        for (int k = 0; k < systemSize; ++k)
        {
            valveColumn[k] = inv[k][cathode] - inv[k][plate];
            sourceColumn[k] = inv[k][sourceRow];
        }

        for (int c = 0; c < maxCapacitors; ++c)
        {
            const auto a = c < capacitorCount ? rowOf (capacitors[c].nodeA) : -1;
            const auto b = c < capacitorCount ? rowOf (capacitors[c].nodeB) : -1;

            for (int k = 0; k < systemSize; ++k)
                capColumn[c][k] = (a >= 0 ? inv[k][a] : 0.0) - (b >= 0 ? inv[k][b] : 0.0);
        }

        // Each sample row is one node's voltage minus another's (-1: none).
        int plus[sampleRows], minus[sampleRows];

        // Row c is the voltage across capacitor c, nodeA minus nodeB. finishSolve indexes rows and
        // capacitor state with the same number, so the two orders must agree.
        for (int c = 0; c < maxCapacitors; ++c)
        {
            plus[c] = c < capacitorCount ? rowOf (capacitors[c].nodeA) : -1;
            minus[c] = c < capacitorCount ? rowOf (capacitors[c].nodeB) : -1;
        }

        plus[vgkRow] = grid;                     minus[vgkRow] = cathode;
        plus[vpkRow] = plate;                    minus[vpkRow] = cathode;
        plus[plateRow] = plate;                  minus[plateRow] = -1;
        plus[outputRow] = rowOf (outputNode);    minus[outputRow] = -1;

        const auto combine = [&plus, &minus] (const double (&column)[systemSize], int r)
        {
            return (plus[r] >= 0 ? column[plus[r]] : 0.0) - (minus[r] >= 0 ? column[minus[r]] : 0.0);
        };

        // By superposition, a row's voltage is its source entry times the input, plus its
        // capacitor entries times the history currents, plus its valve entry times the valve
        // current. The last term is added once Newton has found that current.
        for (int r = 0; r < sampleRows; ++r)
        {
            valveRows[half][r] = combine (valveColumn, r);
            sourceRows[half][r] = combine (sourceColumn, r);

            for (int c = 0; c < maxCapacitors; ++c)
                capRows[half][c][r] = combine (capColumn[c], r);
        }

        // How far the valve's own current moves its control voltages; the solver's Newton steps
        // use these as dVgk and dVpk.
        vgkPerAmp[half] = valveRows[half][vgkRow];
        vpkPerAmp[half] = valveRows[half][vpkRow];

        // Flipped last, after every row of the new half is written.
        activeMatrix = half;
        return true;
    }

    bool K36Engine::invertMatrix (const double (&input)[systemSize][systemSize],
                                  double (&output)[systemSize][systemSize]) noexcept
    {
        // The kernels carry their own copies of these dimensions, and arrays are passed to them by
        // shape, so a change in one place must be made in both.
        static_assert (systemSize == kernels::size && maxCapacitors == kernels::columns && sampleRows == kernels::rows);
        return kernels::invert (input, output, pivotLimit);
    }
}
