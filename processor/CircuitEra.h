#pragma once

#include "engine/K36Engine.h"

// The Circuit choice lists the vintages in the user's order; the engine numbers them differently.
inline k36e::K36Engine::Era eraForCircuitIndex (int index) noexcept
{
    switch (index)
    {
        case 1:  return k36e::K36Engine::Era::y1957;
        case 2:  return k36e::K36Engine::Era::y1957Alt;
        default: return k36e::K36Engine::Era::y1952;
    }
}
