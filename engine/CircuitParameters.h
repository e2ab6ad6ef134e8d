#pragma once

#include <cstdint>

namespace k36
{
    /** The tone circuit's settings: what the processor reads off the knobs and the
        engine, the read-outs and the scope build their netlists from.

        Plain record, copied by value. The engine clamps none of these; every
        resistance derived from them is held at 0.001 ohm or more.
    */
    struct CircuitParameters
    {
        double bass = 0.0;            // bass pot position, -1 .. +1, 0 is the middle
        double treble = 0.0;          // treble pot position, -1 .. +1
        std::uint32_t shelfOpen = 0;  // 1 = centre tap left open (only while shelfOhms < 0)
        double shelfOhms = -1.0;      // centre tap to ground in ohms; -1 = no tap resistor
        double sourceOhms = 0.0;      // output impedance of the driving source; 0 = ideal
        double gm = 0.0045;           // pentode transconductance (A/V), frequency response only
        double rp = 3e6;              // pentode plate resistance (ohm), frequency response only
    };

    /** True when the knob settings match; gm and rp are the valve's, not the
        knobs', so a change of them alone is not a new circuit setting.
    */
    inline bool sameCircuitSettings (const CircuitParameters& a, const CircuitParameters& b) noexcept
    {
        return a.bass == b.bass && a.treble == b.treble && a.shelfOpen == b.shelfOpen
            && a.shelfOhms == b.shelfOhms && a.sourceOhms == b.sourceOhms;
    }
}
