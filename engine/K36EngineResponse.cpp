/*
 * Computes the circuit's small-signal frequency response and, from it, the frequency where the
 * treble setting starts to matter. acResponse builds the same netlist as the sample solver, but
 * stamps capacitors as complex admittances and the valve as fixed slopes, then solves one complex
 * system per frequency. This is the continuous-time network, so neither the sample rate nor the
 * oversampling filters enter. trebleHingeHz calls it repeatedly with and without treble, and
 * overwrites the engine's settings as it goes.
 */
#include "engine/K36Engine.h"

#include "engine/ValveModels.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <limits>

namespace k36e
{
    namespace
    {
        constexpr int n = K36Engine::systemSize;
        constexpr double pivotLimit = 1e-30;

        // A complex nodal system kept as separate real and imaginary planes, so that
        // the elimination's row updates are plain vectorisable loops.
        struct ComplexSystem
        {
            double re[n][n] {};
            double im[n][n] {};
            double bRe[n] {};
            double bIm[n] {};

            void addAdmittance (std::uint32_t a, std::uint32_t b, double gRe, double gIm) noexcept
            {
                const auto ia = K36Engine::rowOf (a);
                const auto ib = K36Engine::rowOf (b);

                if (ia >= 0) { re[ia][ia] += gRe; im[ia][ia] += gIm; }
                if (ib >= 0) { re[ib][ib] += gRe; im[ib][ib] += gIm; }

                if (ia >= 0 && ib >= 0)
                {
                    re[ia][ib] -= gRe; im[ia][ib] -= gIm;
                    re[ib][ia] -= gRe; im[ib][ia] -= gIm;
                }
            }

            // The right-hand side moves with its row. Only equations change places, never
            // unknowns, so solutionAt can still look up a node by its row.
            void swapRows (int r, int c) noexcept
            {
                for (int k = 0; k < n; ++k)
                {
                    std::swap (re[r][k], re[c][k]);
                    std::swap (im[r][k], im[c][k]);
                }

                std::swap (bRe[r], bRe[c]);
                std::swap (bIm[r], bIm[c]);
            }

            /** Gauss-Jordan elimination with partial pivoting by modulus; the pivot
                rows are not scaled, so the result is diagonal. False when singular.
            */
            bool eliminate() noexcept
            {
                for (int c = 0; c < n; ++c)
                {
                    auto pivotRow = c;
                    auto largest = re[c][c] * re[c][c] + im[c][c] * im[c][c];

                    for (int r = c + 1; r < n; ++r)
                    {
                        const auto m = re[r][c] * re[r][c] + im[r][c] * im[r][c];

                        if (m > largest)
                        {
                            largest = m;
                            pivotRow = r;
                        }
                    }

                    // largest is a squared modulus, hence the root. Written as a negated >=, the
                    // test also rejects a NaN pivot.
                    if (! (std::sqrt (largest) >= pivotLimit))
                        return false;

                    if (pivotRow != c)
                        swapRows (pivotRow, c);

                    // Reciprocal of the pivot, as conjugate over squared modulus: 3 + 4i has
                    // largest = 25 and gives 0.12 - 0.16i. It must follow the swap, so that
                    // re[c][c] is the entry largest was taken from.
                    const auto pivotRe = re[c][c] / largest;
                    const auto pivotIm = -im[c][c] / largest;

                    // Rows above the pivot are cleared too, which leaves a diagonal system and
                    // needs no back substitution.
                    for (int j = 0; j < n; ++j)
                    {
                        if (j == c)
                            continue;

                        const auto fRe = re[j][c] * pivotRe - im[j][c] * pivotIm;
                        const auto fIm = re[j][c] * pivotIm + im[j][c] * pivotRe;

                        // Many entries of a nodal matrix are zero, and such rows need no update.
                        if (fRe == 0.0 && fIm == 0.0)
                            continue;

                        // Earlier steps have already cleared the pivot row left of column c, so
                        // the update can start at c.
                        for (int k = c; k < n; ++k)
                        {
                            const auto yRe = re[c][k];
                            const auto yIm = im[c][k];
                            re[j][k] -= fRe * yRe - fIm * yIm;
                            im[j][k] -= fRe * yIm + fIm * yRe;
                        }

                        bRe[j] -= fRe * bRe[c] - fIm * bIm[c];
                        bIm[j] -= fRe * bIm[c] + fIm * bRe[c];
                    }
                }

                return true;
            }

            /** x[row] of the diagonal system; NaN when its diagonal entry is zero or not finite. */
            std::complex<double> solutionAt (int row) const noexcept
            {
                const auto dRe = re[row][row];
                const auto dIm = im[row][row];

                if (! std::isfinite (dRe) || ! std::isfinite (dIm) || (dRe == 0.0 && dIm == 0.0))
                {
                    constexpr auto nan = std::numeric_limits<double>::quiet_NaN();
                    return { nan, nan };
                }

                return std::complex<double> (bRe[row], bIm[row]) / std::complex<double> (dRe, dIm);
            }
        };
    }

    std::complex<double> K36Engine::acResponse (double hz) noexcept
    {
        // Refills the engine's resistor and capacitor tables from the current params and era; the
        // matrices used for audio are not touched.
        buildNetlist();

        const auto w = 2.0 * juce::MathConstants<double>::pi * hz;
        ComplexSystem y;

        for (int i = 0; i < resistorCount; ++i)
            y.addAdmittance (resistors[i].nodeA, resistors[i].nodeB, 1.0 / resistors[i].ohms, 0.0);

        for (int i = 0; i < capacitorCount; ++i)
            y.addAdmittance (capacitors[i].nodeA, capacitors[i].nodeB, 0.0, w * capacitors[i].farads);

        // The valve as a current source from plate to cathode controlled by the grid.
        auto gm = params.gm;
        auto gp = 1.0 / params.rp;

        if (era == Era::y1957)
        {
            const auto t = triodeModel (restVgk, restVpk);

            // The model's slopes at the rest point replace gm and 1 / rp only when both are
            // positive. A zero, negative or NaN slope keeps the values from params.
            if (t.dIdVgk > 0.0 && t.dIdVpk > 0.0)
            {
                gm = t.dIdVgk;
                gp = t.dIdVpk;
            }
        }

        constexpr int p = rowOf (plateNode);
        constexpr int g = rowOf (gridNode);
        constexpr int k = rowOf (cathodeNode);
        // The current gm * (vg - vk) + gp * (vp - vk) leaves the plate and enters the cathode, so
        // the cathode row is the plate row negated. The grid row gets nothing, as the grid draws
        // no current.
        y.re[p][p] += gp;
        y.re[p][g] += gm;
        y.re[p][k] -= gp + gm;
        y.re[k][p] -= gp;
        y.re[k][g] -= gm;
        y.re[k][k] += gp + gm;

        // One volt at the input node.
        constexpr int in = rowOf (inputNode);
        y.re[in][sourceRow] += 1.0;
        y.re[sourceRow][in] += 1.0;
        y.bRe[sourceRow] = 1.0;

        // A singular system reads as zero gain, which trebleHingeHz turns into its -240 dB floor.
        if (! y.eliminate())
            return {};

        // With one volt at the input, the output voltage is the gain itself, scaled as in the
        // audio path.
        return y.solutionAt (rowOf (outputNode)) * outputScaleFor (era);
    }

    double trebleHingeHz (K36Engine& engine, const k36::CircuitParameters& p) noexcept
    {
        constexpr double threshold = 3.0;
        constexpr double lowestHz = 500.0;
        constexpr double highestHz = 20000.0;

        // Here and below, -1 means that there is no hinge.
        if (std::abs (p.treble) < 0.0001)
            return -1.0;

        // Differs from p in treble alone, so everything else cancels in the difference.
        auto flat = p;
        flat.treble = 0.0;

        const auto dB = [&engine] (const k36::CircuitParameters& q, double hz)
        {
            engine.setParameters (q);
            const auto magnitude = std::abs (engine.acResponse (hz));
            // The floor keeps log10 finite. A NaN magnitude fails the comparison and also lands on
            // -240 dB.
            return 20.0 * std::log10 (magnitude > 1e-12 ? magnitude : 1e-12);
        };

        const auto difference = [&] (double hz)
        {
            // The flat settings are applied last, so they are what the engine was last given when
            // the search returns.
            const auto withTreble = dB (p, hz);
            return withTreble - dB (flat, hz);
        };

        if (std::abs (difference (highestHz)) < threshold)
            return -1.0;

        if (std::abs (difference (lowestHz)) >= threshold)
            return lowestHz;

        auto lo = lowestHz, hi = highestHz;

        // Bisection that keeps the shift below 3 dB at lo and at or above it at hi, which the two
        // checks above establish. If the shift crosses 3 dB more than once, one of the crossings
        // is found.
        for (int i = 0; i < 40; ++i)
        {
            // The geometric mean halves the span in octaves: the first probe is sqrt (500 *
            // 20000), about 3162 Hz. Forty halvings shrink the 5.3 octaves to a negligible width.
            const auto m = std::sqrt (lo * hi);
            (std::abs (difference (m)) < threshold ? lo : hi) = m;
        }

        return std::sqrt (lo * hi);
    }
}
