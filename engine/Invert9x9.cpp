/*
 * Inverts by reducing the matrix to the identity while the same row steps turn an identity beside
 * it into the inverse. All work happens in a local 9 x 18 array.
 */
#include "engine/Invert9x9.h"

#include <cmath>
#include <utility>

namespace k36e
{
    bool invert9x9 (const double (&matrix)[9][9], double (&inverse)[9][9]) noexcept
    {
        constexpr int n = 9;
        double work[n][2 * n] {};

        for (int r = 0; r < n; ++r)
        {
            for (int c = 0; c < n; ++c)
                work[r][c] = matrix[r][c];

            work[r][n + r] = 1.0;
        }

        for (int c = 0; c < n; ++c)
        {
            auto pivotRow = c;

            for (int r = c + 1; r < n; ++r)
                if (std::abs (work[r][c]) > std::abs (work[pivotRow][c]))
                    pivotRow = r;

            // Written as a negated test so that a NaN pivot fails too, since an ordered comparison
            // with NaN is false.
            if (! (std::abs (work[pivotRow][c]) >= 1e-30))
                return false;

            if (pivotRow != c)
                for (int k = 0; k < 2 * n; ++k)
                    std::swap (work[pivotRow][k], work[c][k]);

            const auto scale = 1.0 / work[c][c];

            for (int k = 0; k < 2 * n; ++k)
                work[c][k] *= scale;

            // Clears the column above the pivot as well as below it, so no back-substitution is
            // needed afterwards.
            for (int r = 0; r < n; ++r)
            {
                const auto factor = work[r][c];

                if (r == c || factor == 0.0)
                    continue;

                for (int k = 0; k < 2 * n; ++k)
                    work[r][k] -= factor * work[c][k];
            }
        }

        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                inverse[r][c] = work[r][n + c];

        return true;
    }
}
