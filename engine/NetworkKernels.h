#pragma once

namespace k36e::kernels
{
    constexpr int size = 16;       // nodal system: nodes 1..15 and the input source current
    constexpr int columns = 8;     // one per capacitor slot
    constexpr int rows = 12;       // the combinations of node voltages a sample needs

    /** out = source x v + sum over c of capColumns[c] x ieq[c] for every one of the
        rows, the column terms summed pairwise.
    */
    using NetworkVoltages = void (*) (const double* source, const double (*capColumns)[rows],
                                      const double* ieq, double v, double* out) noexcept;

    /** Gauss-Jordan inversion with partial pivoting (first largest row on ties).
        False, leaving output untouched, when a pivot is below pivotLimit or NaN.
    */
    using Invert = bool (*) (const double (&input)[size][size], double (&output)[size][size], double pivotLimit) noexcept;

    // Each operation built twice: for the baseline instruction set and for AVX2. Both
    // give the same bits (no contraction into multiply-adds, same order of every sum).
    void networkVoltagesPortable (const double*, const double (*)[rows], const double*, double, double*) noexcept;
    void networkVoltagesAvx2 (const double*, const double (*)[rows], const double*, double, double*) noexcept;
    bool invertPortable (const double (&)[size][size], double (&)[size][size], double) noexcept;
    bool invertAvx2 (const double (&)[size][size], double (&)[size][size], double) noexcept;

    /** True when this processor runs the AVX2 versions. */
    bool hasAvx2() noexcept;

    /** The versions for this processor, chosen once at start-up. */
    extern NetworkVoltages networkVoltages;
    extern Invert invert;

    /** True while the engine's per-sample render runs its AVX2 build. */
    extern bool avx2Render;

    /** With true, every operation above and the engine's render take their portable
        versions; with false, the best ones for this processor again. For comparing
        the two builds; not to be called while an engine renders on another thread.
    */
    void forcePortable (bool) noexcept;
}
