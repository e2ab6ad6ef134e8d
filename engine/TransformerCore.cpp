/*
 * Computes a transformer core's magnetising current from its flux density. fluxForField evaluates
 * the curve from field to flux, fieldForFlux inverts it by bisection, and the inverse is sampled
 * once into a shared table. magnetisingCurrent interpolates such a table and adds the hysteresis
 * of the play elements. It only reads their states; storing new ones is left to the caller, by way
 * of advancePlay.
 */
#include "engine/TransformerCore.h"

#include <algorithm>
#include <cmath>

namespace k36e
{
    namespace TransformerCore
    {
        namespace
        {
            constexpr int knotCount = 9;
            constexpr double knotField[knotCount] { 0.0, 8.0, 40.0, 79.6, 200.0, 400.0, 800.0, 8000.0, 80000.0 };
            constexpr double knotFlux[knotCount] { 0.0, 0.025, 0.3, 0.75, 1.1, 1.3, 1.45, 1.58, 1.62 };
            constexpr double knotSlope[knotCount] { 0.003125, 0.004192073170731708, 0.00973865389941835,
                                                   0.005142622051563357, 0.0015507788097659696, 0.0005744680851063827,
                                                   4.7249617412004803e-05, 1.4497161394971629e-06, 5.55555555555556e-07 };

            constexpr double bisectionTop = 160000.0;
            constexpr int bisectionSteps = 60;

            // Magnetic path 0.4098 m, 3200 primary turns, in mA per A/m.
            constexpr double milliampsPerField = 0.409786049114297 / 3200.0 * 1000.0;
            constexpr double saturatedSlope = 795774.7154594767;
            constexpr double tableStepsPerTesla = (fieldTableSize - 1) / tableTopFlux;
            constexpr double inversePlayHalfWidth[playCount] { 1.0 / 0.04, 1.0 / 0.12, 1.0 / 0.3, 1.0 / 0.6 };
            constexpr double inverseVacuumPermeability = 1.0 / vacuumPermeability;
        }

        double fluxForField (double field) noexcept
        {
            if (field >= knotField[knotCount - 1])
                return knotFlux[knotCount - 1] + vacuumPermeability * (field - knotField[knotCount - 1]);

            auto i = 0;

            // A field on a knot ends the lower interval: 8 gives i = 0 and t = 1. For 20 the scan
            // stops at i = 1, with width 32 and t = 0.375.
            while (i < knotCount - 2 && knotField[i + 1] < field)
                ++i;

            const auto width = knotField[i + 1] - knotField[i];
            const auto t = (field - knotField[i]) / width;
            const auto t2 = t * t, t3 = t2 * t;

            return (2.0 * t3 - 3.0 * t2 + 1.0) * knotFlux[i]
                 + (t3 - 2.0 * t2 + t) * width * knotSlope[i]
                 + (-2.0 * t3 + 3.0 * t2) * knotFlux[i + 1]
                 + (t3 - t2) * width * knotSlope[i + 1];
        }

        double fieldForFlux (double flux) noexcept
        {
            const auto magnitude = std::abs (flux);
            // Relies on a curve that never falls. The bracket reaches the flux at 160000 A/m,
            // about 1.72 T; for anything above, the result settles at that bound. 60 halvings
            // narrow it to about 1.4e-13 A/m.
            auto lo = 0.0, hi = bisectionTop;

            for (int step = 0; step < bisectionSteps; ++step)
            {
                const auto mid = (lo + hi) * 0.5;

                if (magnitude > fluxForField (mid))
                    lo = mid;
                else
                    hi = mid;
            }

            return std::copysign ((lo + hi) * 0.5, flux);
        }

        void fillFieldTable (double (&fieldTable)[fieldTableSize]) noexcept
        {
            for (int i = 0; i < fieldTableSize; ++i)
                fieldTable[i] = fieldForFlux (i * tableTopFlux * (1.0 / (fieldTableSize - 1)));
        }

        const double (&sharedFieldTable() noexcept)[fieldTableSize]
        {
            struct Table
            {
                Table() noexcept { fillFieldTable (field); }
                double field[fieldTableSize];
            };

            static const Table table;
            return table.field;
        }

        double advancePlay (double play, double flux, double halfWidth) noexcept
        {
            // The state moves only when an edge of the band pushes it: with half-width 0.3, flux
            // 0.5 drags 0 to 0.2, and a return to 0.4 leaves it at 0.2.
            return std::clamp (play, flux - halfWidth, flux + halfWidth);
        }

        MagnetisingCurrent magnetisingCurrent (const double (&fieldTable)[fieldTableSize],
                                               const double (&play)[playCount], double flux) noexcept
        {
            const auto magnitude = std::abs (flux);
            double field, slope;

            if (magnitude < tableTopFlux)
            {
                const auto position = magnitude * tableStepsPerTesla;
                // The limit keeps i + 1 inside the table if rounding lifts position to the last
                // entry. 0.5 T lands at about 1233.73, between entries 1233 and 1234.
                const auto i = std::min (static_cast<int> (position), fieldTableSize - 2);
                const auto rise = fieldTable[i + 1] - fieldTable[i];
                field = fieldTable[i] + (position - i) * rise;
                slope = rise * tableStepsPerTesla;
            }
            else
            {
                field = fieldTable[fieldTableSize - 1] + (magnitude - tableTopFlux) * inverseVacuumPermeability;
                slope = saturatedSlope;
            }

            // The table covers magnitudes, so the sign returns here, before the signed play terms
            // are added. The slope is even in flux and needs none.
            field = std::copysign (field, flux);

            for (int k = 0; k < playCount; ++k)
            {
                const auto r = playHalfWidth[k];
                const auto w = playWeight[k];
                const auto t = (flux - advancePlay (play[k], flux, r)) * inversePlayHalfWidth[k];

                field += w * t * (3.0 - t * t);

                // An element adds slope only while its state rests. Once dragged, t stays at 1 or
                // -1 and its term is constant at 2w in size: half-width 0.3, state 0 and flux 0.5
                // give 6.222 and no slope.
                if (play[k] > flux - r && play[k] < flux + r)
                    slope += 3.0 * w * (1.0 - t * t) * inversePlayHalfWidth[k];
            }

            return { field * milliampsPerField, slope * milliampsPerField };
        }
    }

    double coreFieldForFlux (double flux) noexcept
    {
        return TransformerCore::fieldForFlux (flux);
    }
}
