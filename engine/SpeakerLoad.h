#pragma once

#include "engine/SpeakerModel.h"

#include <cstdint>

namespace k36e
{
    /** The loudspeaker as a time-domain network: the terminal of a modelled
        loudspeaker driven through the amplifier output impedance of the Load
        step (plus 0.1 mH), normalised to unity at 1 kHz.

        Nine nodes, six inductors and seven capacitors as trapezoidal companion
        models; the conductance matrix is inverted on rebuild, so a sample costs
        one 9 x 9 matrix-vector product. A Load change fades to the dry signal
        over 15 ms, rebuilds once there, and fades back in.

        The same network can instead be held at its terminal by the valve power
        amplifier (theveninView, then driveVoltage with that view).

        The processor writes sampleRate and fadeStep before rebuild and reset,
        and loadStep, on and pending when the Load parameter changes.
    */
    struct SpeakerLoad
    {
        static constexpr int nodeCount = 9;
        static constexpr int inductorCount = 6;
        static constexpr int capacitorCount = 7;
        static constexpr int loadStepCount = 6;

        /** The terminal as a driving amplifier sees it for the coming sample, with the
            history sources it was formed from, so that driving the terminal need not
            form them again.
        */
        struct Thevenin
        {
            double openVoltage = 0.0;
            double resistance = 0.0;
            double rhs[nodeCount] {};
            double inductorJ[inductorCount] {};
            double capacitorJ[capacitorCount] {};
        };

        SpeakerLoad() noexcept;

        /** The amplifier output impedance of a Load step: 0 (off) outside 1 .. 5. */
        static double ohmsForLoadStep (int step) noexcept;

        /** The processor's preparation: writes sampleRate (48000 when the rate is not
            positive) and the 15 ms fadeStep, then rebuilds and resets.
        */
        void prepare (double rate) noexcept;

        /** The processor's reaction to a Load change: the step is taken at the end of
            the fade out (or by the next reset).
        */
        void requestLoadStep (int step) noexcept;

        /** Recomputes every discrete quantity for sampleRate and ampOhms. */
        void rebuild() noexcept;

        /** Maps loadStep to ampOhms, rebuilding only when the value changes. */
        void applyLoadStep() noexcept;

        /** Takes a pending step, sets the fade level and clears the signal state. */
        void reset() noexcept;

        /** The LOAD path: x is the amplifier's open-circuit output voltage. */
        double processSample (double x) noexcept;

        /** Adds the reactive elements' companion sources to rhs (row k for node k + 1)
            and reports each source. Changes no state.
        */
        void historySources (double rhs[nodeCount], double inductorJ[inductorCount],
                             double capacitorJ[capacitorCount]) const noexcept;

        /** The terminal's open-circuit voltage and source resistance for the coming sample. */
        Thevenin theveninView() const noexcept;

        /** The AMP path: advances the network one sample with its terminal held at v.
            view is this load's theveninView() for the same sample, its state unchanged since.
        */
        void driveVoltage (const Thevenin& view, double v) noexcept;

        //==============================================================================
        double inverseOpen[nodeCount][nodeCount] {};
        SpeakerModel model;
        double sampleRate = 48000.0;
        double ampOhms = 0.0;
        double sourceConductance = 0.0;
        double outputGain = 1.0;
        double seriesHenry = 0.0;
        double seriesImpedance = 0.0;
        double sourceHistory = 0.0;
        bool on = false;
        bool pending = false;
        int32_t loadStep = 0;
        double fadeLevel = 0.0;
        double fadeStep = 1.0;
        double inverseDriven[nodeCount][nodeCount] {};

        uint32_t inductorNodeA[inductorCount] {};
        uint32_t inductorNodeB[inductorCount] {};
        uint32_t capacitorNodeA[capacitorCount] {};
        uint32_t capacitorNodeB[capacitorCount] {};

        double inductorConductance[inductorCount] {};
        double capacitorConductance[capacitorCount] {};

        double inductorCurrent[inductorCount] {};
        double inductorVoltage[inductorCount] {};
        double capacitorCurrent[capacitorCount] {};
        double capacitorVoltage[capacitorCount] {};

    private:
        void solveAndUpdate (const double (&inverse)[nodeCount][nodeCount],
                             const double (&rhs)[nodeCount],
                             const double (&inductorJ)[inductorCount],
                             const double (&capacitorJ)[capacitorCount],
                             double (&voltages)[nodeCount]) noexcept;
        void clearSignalState() noexcept;
    };
}
