#pragma once

namespace k36e
{
    /** The output transformer's iron: a saturating B-H curve (monotone cubic
        Hermite through measured knots, straight beyond 80000 A/m) and four
        hysteresis play elements on top of the anhysteretic field.
    */
    namespace TransformerCore
    {
        constexpr int fieldTableSize = 4097;
        constexpr int playCount = 4;
        constexpr double tableTopFlux = 1.66;
        constexpr double vacuumPermeability = 1.2566370614359173e-6;

        inline constexpr double playHalfWidth[playCount] { 0.04, 0.12, 0.3, 0.6 };
        inline constexpr double playWeight[playCount] { 3.4935, 3.3195, 3.111, 13.35 };

        /** Flux density B (T) of a field H >= 0 (A/m) on the B-H curve. */
        double fluxForField (double field) noexcept;

        /** The field H that gives flux density B on the curve, by bisection; odd in B. */
        double fieldForFlux (double flux) noexcept;

        /** Fills fieldTable[i] with the field for B = i x 1.66 / 4096. */
        void fillFieldTable (double (&fieldTable)[fieldTableSize]) noexcept;

        /** The one field table every amplifier reads, filled on the first call (a few
            milliseconds; thread-safe).
        */
        const double (&sharedFieldTable() noexcept)[fieldTableSize];

        struct MagnetisingCurrent
        {
            double current = 0.0;   // mA referred to the primary
            double slope = 0.0;     // mA per tesla
        };

        /** The primary's magnetising current at flux B, with the play elements
            taken at their previous states.
        */
        MagnetisingCurrent magnetisingCurrent (const double (&fieldTable)[fieldTableSize],
                                               const double (&play)[playCount], double flux) noexcept;

        /** A play element's state after the flux has moved to B. */
        double advancePlay (double play, double flux, double halfWidth) noexcept;
    }

    /** The core field for a flux density: the bisection behind the field table. */
    double coreFieldForFlux (double flux) noexcept;
}
