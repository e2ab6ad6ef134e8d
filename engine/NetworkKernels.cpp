#include "engine/NetworkKernels.h"
#include "engine/NetworkProduct.h"

#include <cmath>
#include <utility>

// The four-wide vectors live only inside always-inlined helpers, never across a call.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace k36e::kernels
{
    namespace
    {
        using Vec4 = NetworkVec4;
        constexpr int lanes = 4;
        constexpr int blocks = size / lanes;

        [[gnu::always_inline]] inline Vec4 load (const double* p) noexcept     { return loadVec4 (p); }
        [[gnu::always_inline]] inline void store (double* p, Vec4 v) noexcept { storeVec4 (p, v); }
        [[gnu::always_inline]] inline Vec4 splat (double x) noexcept           { return Vec4 { x, x, x, x }; }

        [[gnu::always_inline]] inline bool invertBody (const double (&input)[size][size], double (&output)[size][size],
                                                       double pivotLimit) noexcept
        {
            // In place: column c of the identity only comes into play at step c, just
            // as column c of A is done with, so it takes that column's slot. The
            // arithmetic on every entry is that of the 32-column form; the row swaps
            // are undone as column swaps at the end. Rows stay whole vectors: the
            // eliminated entry is cleared by a 1/0 mask instead of a scalar store that
            // the next vector load of the row would have to wait for.
            Vec4 a[size][blocks];
            int swappedWith[size];

            for (int r = 0; r < size; ++r)
                for (int b = 0; b < blocks; ++b)
                    a[r][b] = load (input[r] + lanes * b);

            const auto entry = [&a] (int r, int c) noexcept { return a[r][c / lanes][c % lanes]; };

            for (int c = 0; c < size; ++c)
            {
                auto pivotRow = c;
                auto largest = std::abs (entry (c, c));

                for (int r = c + 1; r < size; ++r)
                {
                    const auto m = std::abs (entry (r, c));

                    if (m > largest)
                    {
                        largest = m;
                        pivotRow = r;
                    }
                }

                if (! (largest >= pivotLimit))
                    return false;

                swappedWith[c] = pivotRow;

                if (pivotRow != c)
                    for (int b = 0; b < blocks; ++b)
                        std::swap (a[pivotRow][b], a[c][b]);

                const auto scale = 1.0 / entry (c, c);
                Vec4 keep[blocks], pivot[blocks];

                for (int b = 0; b < blocks; ++b)
                {
                    for (int l = 0; l < lanes; ++l)
                        keep[b][l] = lanes * b + l == c ? 0.0 : 1.0;

                    pivot[b] = a[c][b] * splat (scale);
                }

                // The pivot entry becomes 1 x scale: the identity column's entry.
                pivot[c / lanes][c % lanes] = scale;

                for (int b = 0; b < blocks; ++b)
                    a[c][b] = pivot[b];

                for (int r = 0; r < size; ++r)
                {
                    const auto factor = entry (r, c);

                    if (r == c || factor == 0.0)
                        continue;

                    const auto f = splat (factor);

                    // Only the block holding column c needs the mask; x 1 is exact elsewhere.
                    for (int b = 0; b < blocks; ++b)
                        a[r][b] = (b == c / lanes ? a[r][b] * keep[b] : a[r][b]) - f * pivot[b];
                }
            }

            // The input is all in registers or on the stack by now, so the output may
            // be written in place even where it is the input.
            for (int r = 0; r < size; ++r)
                for (int b = 0; b < blocks; ++b)
                    store (output[r] + lanes * b, a[r][b]);

            for (int c = size - 1; c >= 0; --c)
                if (swappedWith[c] != c)
                    for (int r = 0; r < size; ++r)
                        std::swap (output[r][c], output[r][swappedWith[c]]);

            return true;
        }
    }

    void networkVoltagesPortable (const double* s, const double (*cols)[rows], const double* ieq, double v, double* out) noexcept
    {
        networkProduct (s, cols, ieq, v, out);
    }

    __attribute__ ((target ("avx2")))
    void networkVoltagesAvx2 (const double* s, const double (*cols)[rows], const double* ieq, double v, double* out) noexcept
    {
        networkProduct (s, cols, ieq, v, out);
    }

    bool invertPortable (const double (&in)[size][size], double (&out)[size][size], double limit) noexcept
    {
        return invertBody (in, out, limit);
    }

    __attribute__ ((target ("avx2")))
    bool invertAvx2 (const double (&in)[size][size], double (&out)[size][size], double limit) noexcept
    {
        return invertBody (in, out, limit);
    }

    bool hasAvx2() noexcept
    {
        return __builtin_cpu_supports ("avx2");
    }

    // Constant-initialised to the portable versions, which give the same bits, so
    // that nothing running before dynamic initialisation finds them unset.
    NetworkVoltages networkVoltages = networkVoltagesPortable;
    Invert invert = invertPortable;
    bool avx2Render = false;

    void forcePortable (bool portable) noexcept
    {
        const auto wide = ! portable && hasAvx2();
        networkVoltages = wide ? networkVoltagesAvx2 : networkVoltagesPortable;
        invert = wide ? invertAvx2 : invertPortable;
        avx2Render = wide;
    }

    namespace
    {
        [[maybe_unused]] const bool chosen = [] () noexcept
        {
            forcePortable (false);
            return true;
        }();
    }
}
