#pragma once

#include "engine/CircuitParameters.h"
#include "engine/HalfBandDesign.h"
#include "engine/HalfBandDownsampler.h"
#include "engine/HalfBandUpsampler.h"

#include <cstdint>

namespace k36e
{
    /** Everything a K36Engine holds, kept apart from its operations so that copying
        an engine copies this record member by member and the engine then re-points
        its filters at its own designs.
    */
    struct K36EngineState
    {
        /** The circuit vintage. Eras 1 and 2 share the 1957 network; era 2 has a triode. */
        enum class Era : std::uint32_t
        {
            y1952 = 0,
            y1957Alt = 1,
            y1957 = 2
        };

        struct Resistor
        {
            std::uint32_t nodeA = 0;
            std::uint32_t nodeB = 0;
            double ohms = 0.0;
        };

        struct Capacitor
        {
            std::uint32_t nodeA = 0;
            std::uint32_t nodeB = 0;
            double farads = 0.0;
        };

        static constexpr int maxResistors = 20;
        static constexpr int maxCapacitors = 8;
        static constexpr int systemSize = 16;   // nodes 1..15 and the input source current
        static constexpr int historySize = 256;

        // Node numbers (node 0 is ground; row k of the system stands for node k + 1).
        static constexpr std::uint32_t inputNode = 1;
        static constexpr std::uint32_t gridNode = 9;
        static constexpr std::uint32_t plateNode = 12;
        static constexpr std::uint32_t cathodeNode = 13;
        static constexpr std::uint32_t outputNode = 15;
        static constexpr int sourceRow = 15;

        // A sample needs only these combinations of node voltages, so the solver
        // forms just them: each capacitor's voltage (nodeA minus nodeB; unused
        // slots 0), the valve's grid and plate against its cathode, the plate
        // (headroom) and the output.
        static constexpr int sampleRows = maxCapacitors + 4;
        static constexpr int vgkRow = maxCapacitors;
        static constexpr int vpkRow = maxCapacitors + 1;
        static constexpr int plateRow = maxCapacitors + 2;
        static constexpr int outputRow = maxCapacitors + 3;

        /** The row and column of a node in the nodal system; -1 for ground. */
        static constexpr int rowOf (std::uint32_t node) noexcept { return static_cast<int> (node) - 1; }

        /** An input sample of 1.0 stands for this many volts at the input node. */
        static constexpr double voltsPerUnit = 18.0;

        // The engine's state. Users read params, era, prepared and latency, and read
        // headroomPeak and set it back to 0; the rest is open for tests and fade copies.

        k36::CircuitParameters params;

        // Settings ramp (bass, treble, sourceOhms; the shelf ramps on ln (ohms + 600)).
        double rampTarget[3] {};
        double rampStep[3] {};
        double shelfLogCurrent = 0.0;
        double shelfLogTarget = 0.0;
        double shelfLogStep = 0.0;
        double shelfTargetOhms = 0.0;
        bool shelfRamping = false;
        bool shelfEndsOpen = false;
        int rampRemaining = 0;

        Era era = Era::y1952;

        // Operating point, triode rest voltages.
        double restVgk = 0.0;
        double restVpk = 0.0;

        // Supply: the era's value and the one in force (drifted).
        double baseSupply = 250.0;
        double supply = 250.0;

        // Drift of the supply with the host's timeline, in internal samples.
        bool driftOn = true;
        double driftAmount = 1.0;
        std::int64_t timelineOffset = 0;
        std::int64_t sampleCounter = 0;
        std::int64_t lastDriftBlock = -1;

        // Rates.
        double baseRate = 0.0;
        double internalRate = 0.0;
        std::uint32_t oversampling = 1;
        std::uint32_t latency = 0;
        bool prepared = false;

        // Rest of the operating point.
        double restBias = 0.0;
        double restCurrent = 0.0;
        double restPlate = 0.0;
        double plateSwing = 65.0;

        // Netlist and nodal system; the inverse is double-buffered so a failed
        // inversion leaves the half in force untouched.
        Resistor resistors[maxResistors] {};
        int resistorCount = 0;
        Capacitor capacitors[maxCapacitors] {};
        int capacitorCount = 0;
        double inverse[2][systemSize][systemSize] {};
        double sourceRows[2][sampleRows] {};                   // sample rows per volt of input
        double capRows[2][maxCapacitors][sampleRows] {};       // ... per ampere of each capacitor's history current
        double valveRows[2][sampleRows] {};                    // ... per ampere of valve current
        double vgkPerAmp[2] {};
        double vpkPerAmp[2] {};
        int activeMatrix = 0;
        double capConductance[maxCapacitors] {};

        // Solver state.
        double capVoltage[maxCapacitors] {};
        double capCurrent[maxCapacitors] {};
        double valveCurrent = 0.0;

        // Where the valve law was last evaluated (signal voltages, deviation current,
        // slopes): the next solve starts from a linearised step away from it.
        double lawVgk = 0.0;
        double lawVpk = 0.0;
        double lawCurrent = 0.0;
        double lawSlopeVgk = 0.0;
        double lawSlopeVpk = 0.0;
        bool lawPointValid = false;

        // Oversampling.
        HalfBandDesign stage1Design;
        HalfBandDesign stage2Design;
        HalfBandUpsampler up1;
        HalfBandUpsampler up2;
        HalfBandDownsampler down1;
        HalfBandDownsampler down2;
        double heldPair[2] {};

        // Recent input for replayHistory, and how hard the valve was driven (0..1).
        double history[historySize] {};
        int historyIndex = 0;
        float headroomPeak = 0.0f;
    };
}
