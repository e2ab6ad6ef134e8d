#pragma once

#include <cmath>

// What the processor takes from a host's input buffer. A non-finite sample
// becomes silence; an absurd finite one (a broken plug-in upstream) is held
// at +40 dB above full scale, where no real signal goes, because the circuit
// models would otherwise spend seconds recovering from values near 1e30.
namespace SafeInput
{
    constexpr float limit = 100.0f;

    inline float clean (float x) noexcept
    {
        if (! std::isfinite (x))
            return 0.0f;

        return x > limit ? limit : (x < -limit ? -limit : x);
    }
}
