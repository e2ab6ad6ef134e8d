#pragma once

#include "engine/K36Engine.h"

// The Circuit choice lists 0 "1952", 1 "1957", 2 "1957 ALT"; the engine numbers
// its eras 1952, 1957 ALT, 1957. Out-of-range indexes are held to 0..2.
inline k36e::K36Engine::Era eraForCircuit (int circuitIndex) noexcept
{
    using Era = k36e::K36Engine::Era;
    static constexpr Era eras[] { Era::y1952, Era::y1957, Era::y1957Alt };
    return eras[circuitIndex < 0 ? 0 : (circuitIndex > 2 ? 2 : circuitIndex)];
}
