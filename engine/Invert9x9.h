#pragma once

namespace k36e
{
    /** Gauss-Jordan inversion with partial pivoting of the loudspeaker network's
        9 x 9 conductance matrix. Returns false, leaving the output untouched,
        when a pivot falls below 1e-30.
    */
    bool invert9x9 (const double (&matrix)[9][9], double (&inverse)[9][9]) noexcept;
}
