#pragma once

#include "engine/K36EngineState.h"

#include <complex>
#include <cstddef>

namespace k36e
{
    /** One tone-circuit engine: the bass and treble network with its valve stage,
        solved as a nodal circuit at two or four times the host rate.

        A plain value type with fixed storage: no allocation after construction, no
        locks, nothing thrown; one thread uses an instance at a time. Capacitors are
        trapezoidal companion models and the linear network is inverted ahead, so a
        sample costs a matrix-vector product plus the valve's Newton solve.

        Engines that are never prepared serve only acResponse() (response curves and
        read-outs): set their era with setEra() and their settings with setParameters().

        Copying an engine gives an exact, independent copy (the processor's fade
        copies): the copy's filters point at the copy's own designs.
    */
    class K36Engine : public K36EngineState
    {
    public:
        K36Engine() noexcept;
        K36Engine (const K36Engine&) noexcept;
        K36Engine& operator= (const K36Engine&) noexcept;
        ~K36Engine() = default;

        //==============================================================================
        /** Sets the rates (oversampling 4x below 88 kHz, 2x below 176 kHz, else 1x),
            designs the half-band filters, sets the latency and clears the signal state.
            A rate that is not a positive number is taken as 48000 Hz.
        */
        void prepare (double sampleRate) noexcept;

        /** Clears all signal state; keeps settings, era, operating point and matrices. */
        void reset() noexcept;

        /** Applies new settings at once, ending any ramp. */
        void setParameters (const k36::CircuitParameters&) noexcept;

        /** Ramps to new settings over clamp (amount, 0, 1) x 80 ms, at least 5 ms. */
        void setParametersSmoothed (const k36::CircuitParameters&, double amount) noexcept;

        /** Changes the vintage; recomputes the operating point when it changes. */
        void setEra (Era) noexcept;

        /** Anchors the supply drift to the host's timeline position in seconds. */
        void setTimelinePosition (double hostSeconds) noexcept;

        /** Turns one base-rate input sample into one output sample. */
        double processSample (double x) noexcept;

        /** Two engines' samples at once, with exactly the results of a.processSample (xa)
            and b.processSample (xb): the two circuits' solves are interleaved, so that
            each fills the other's waits. Engines at different rates, or with different
            valves, take their turns instead. Engines that ramp through the same
            netlist share each sample's inversion.
        */
        static void processSamplePair (K36Engine& a, double xa, K36Engine& b, double xb,
                                       double& ya, double& yb) noexcept;

        /** Re-runs the recent input to settle the state after a change of settings. */
        void replayHistory() noexcept;

        /** The valve's DC operating point at the supply in force. */
        void updateOperatingPoint() noexcept;

        /** Builds the netlist and the inverse of its nodal matrix at the internal rate. */
        void rebuildMatrices() noexcept;

        /** Writes the netlist of the current settings and era into the element lists. */
        void buildNetlist() noexcept;

        /** Complex small-signal response from the input source to the output at hz,
            with the valve linearised and the era's output scale applied. Rewrites the
            element lists and nothing else.
        */
        std::complex<double> acResponse (double hz) noexcept;

        /** Gauss-Jordan inversion with partial pivoting. False (output untouched)
            when a pivot falls below 1e-30.
        */
        static bool invertMatrix (const double (&input)[systemSize][systemSize],
                                  double (&output)[systemSize][systemSize]) noexcept;

        /** Puts the running ramp on hold at the values reached: targets = the present
            bass, treble and source, no shelf ramp, no steps left (for fade copies).
        */
        void freezeRamp() noexcept;

        /** True while the next sample runs the last step of a ramp that ends by
            opening the shelf tap.
        */
        bool isOnLastStepOpeningShelf() const noexcept;

        static double supplyFor (Era) noexcept;
        static double cathodeOhmsFor (Era) noexcept;
        static double outputScaleFor (Era) noexcept;

    private:
        struct SampleSolve;

        void advanceRamp() noexcept;
        bool formMatrices() noexcept;
        bool hasNetlistOf (const K36Engine&) const noexcept;
        void takeMatricesFrom (const K36Engine&) noexcept;
        static void rebuildMatricesSharing (K36Engine& a, K36Engine& b) noexcept;
        double renderOversampled (double x) noexcept;

        // The render of one engine, or of several at one rate side by side.
        template <std::size_t Lanes> static void renderPortable (K36Engine* const (&)[Lanes], const double (&)[Lanes], double (&)[Lanes]) noexcept;
        template <std::size_t Lanes> __attribute__ ((target ("avx2"))) static void renderAvx2 (K36Engine* const (&)[Lanes], const double (&)[Lanes], double (&)[Lanes]) noexcept;
        template <std::size_t Lanes> static void renderBody (K36Engine* const (&)[Lanes], const double (&)[Lanes], double (&)[Lanes]) noexcept;
        template <std::size_t Lanes> static void solveLanes (K36Engine* const (&)[Lanes], const double (&)[Lanes], double (&)[Lanes]) noexcept;
        template <std::size_t Lanes, bool Triode> static void solveValves (K36Engine* const (&)[Lanes], SampleSolve (&)[Lanes]) noexcept;

        void beginSolve (double v, SampleSolve&) noexcept;
        template <bool Triode> void newtonStep (SampleSolve&) noexcept;
        double finishSolve (const SampleSolve&) noexcept;
        void updateDrift() noexcept;
        void bindFilters() noexcept;
        void pointFiltersAtOwnDesigns() noexcept;
    };

    /** The frequency above which the treble setting of p moves the response by 3 dB
        or more, searched from 500 Hz to 20 kHz; 500 when it already acts at 500 Hz,
        -1 when the treble does not act. Leaves the engine holding p with treble 0.
    */
    double trebleHingeHz (K36Engine& engine, const k36::CircuitParameters& p) noexcept;
}
