#pragma once

#include "engine/PowerAmpValves.h"
#include "engine/TransformerCore.h"

#include <cstdint>

namespace k36e
{
    /** One channel of the valve power amplifier: a pentode voltage amplifier,
        a self-balancing pentode phase inverter, a push-pull pair of power
        pentodes on a shared cathode resistor and an output transformer whose
        core saturates and shows hysteresis, with negative feedback from the
        primary to the first grid.

        Each sample solves three coupled equations for the primary voltage x,
        the inverter output y and the power cathode z: a predictor, a damped
        Newton method with a line search and, when that fails, a bracketed
        Newton method on x alone with y and z solved inside, all within a fixed
        evaluation budget.

        Units inside the model: volts, milliamperes, kilohms where a resistance
        multiplies a current, seconds, tesla, ampere-turns per metre.

        The caller writes feedbackScale once per block and, per sample, runs the
        AMP path on a SpeakerLoad:

            const auto view = load.theveninView();
            amp.theveninVoltage = view.openVoltage;
            amp.theveninResistance = view.resistance;
            const auto v = amp.processSample (sample * AmpModel::driveGain);
            load.driveVoltage (view, v);
            out = -v * AmpModel::outputGain * AmpModel::outputScaleForLoadStep (step);

        After at least 2048 silent samples, once no state moves fast enough to
        change the output by more than -100 dB of its peak before it settles, the
        model freezes in place: it returns its last output without computing and
        resumes from the same state when the drive reaches 1e-7 again. A
        non-finite drive or result returns the model to rest and yields 0.
    */
    struct AmpModel
    {
        /** The processor's scaling around the model: tone engine sample x driveGain
            is the first grid's drive; -secondary x outputGain x outputScaleForLoadStep
            is the path's output.
        */
        static constexpr double driveGain = 5.45339411;
        static constexpr double outputGain = 0.05773502692;

        /** The secondary voltage at rest. */
        static constexpr double restOutput = -0.00037848518149492436;

        /** Evaluations a single sample can take at most: 16 in Newton, then in the
            fallback its two first steps, 25 bracketing evaluations and the
            refinement, and one to linearise its solution.
        */
        static constexpr int maxEvaluationsPerSample = 64;

        /** The feedback amount of a Load step (0, -4, -8, -12, -16 dB for steps 1 .. 5). */
        static double feedbackScaleForLoadStep (int step) noexcept;

        /** The level that lines the amplifier path up with the plain load path at a Load step (1 .. 5). */
        static double outputScaleForLoadStep (int step) noexcept;

        AmpModel() noexcept;

        /** Sets the sample period and returns to rest. */
        void prepare (double rate) noexcept;

        /** The rest state; invalidates the predictor and ends a freeze. */
        void resetToRest() noexcept;

        /** One sample: u is the first grid's drive in volts; returns the secondary voltage. */
        double processSample (double u) noexcept;

        //==============================================================================
        /** One evaluation of the circuit equations at (x, y, z): the residuals, their
            Jacobian (rows r0, r1, r2; columns x, y, z), their derivative by u and
            the quantities the state update needs.
        */
        struct Evaluation
        {
            double x = 0.0, y = 0.0, z = 0.0;
            double residual[3] {};
            double jacobian[3][3] {};
            double residualByInput[3] {};
            double norm = 0.0;

            double flux = 0.0;
            double driverPlate = 0.0, driverOut = 0.0;
            double inverterPlate = 0.0, inverterCathodeCurrent = 0.0;
            double plateCurrentA = 0.0, plateCurrentB = 0.0;
            double screenCurrentA = 0.0, screenCurrentB = 0.0;
        };

        struct Point
        {
            double x = 0.0, y = 0.0, z = 0.0;
        };

        /** Step A: the start of this sample's solve, the last solution moved along
            its sensitivity to the drive, or by the feedback alone. An earlier
            solution whose drive lies four times nearer is moved instead.
        */
        Point predict (double u) const noexcept;

        /** Evaluates the equations for drive u at a point; counts one evaluation. */
        Evaluation evaluate (double u, double previousFlux, double x, double y, double z) noexcept;

        /** Step B: damped Newton from start; false when it fails over to solveScalar. */
        bool solveNewton (double u, Point start) noexcept;

        /** Step C: bracketed Newton on x from primaryVoltage, with y and z solved inside. */
        void solveScalar (double u) noexcept;

        /** The sensitivity of the fallback's solution to the drive, so that the
            next sample's predictor starts from a linearisation after a fallback too.
        */
        void lineariseSolution (double u) noexcept;

        /** Moves the state on to the solution of the sample just solved; returns the
            largest weighted change of a state.
        */
        double updateState() noexcept;

        /** The primary current balance at x with y and z solved by inner iterations;
            fills solution and scalarTangent and counts one evaluation.
        */
        double scalarResidual (double u, double x) noexcept;

        /** Where the last scalarResidual solved, how its y and z move with x, and the
            slope of the balance with y and z eliminated.
        */
        struct ScalarTangent
        {
            double x = 0.0, inverterByPrimary = 0.0, cathodeByPrimary = 0.0, slope = 0.0;
            bool valid = false;
        };

        //==============================================================================
        double period = 1.0 / 96000.0;
        double flux = 0.0;
        double play[TransformerCore::playCount] {};
        const double (*fieldTable)[TransformerCore::fieldTableSize] = &TransformerCore::sharedFieldTable();
        double driverSupply = 0.0;
        double driverScreen = 0.0;
        double inverterScreen = 0.0;
        double inverterCathode = 0.0;
        double screenSupply = 0.0;
        double driverPlate = 0.0;
        double inverterPlate = 0.0;
        double driverCoupling = 0.0;
        double inverterCoupling = 0.0;
        double outputCathode = 0.0;
        double primaryVoltage = 0.0;
        double inverterOut = 0.0;
        double feedbackScale = 1.0;
        double theveninVoltage = 0.0;
        double theveninResistance = 0.0;
        int32_t idleCount = 0;
        bool frozen = false;
        double heldOutput = 0.0;            // the last output, returned while frozen
        double lastTheveninVoltage = 0.0;
        int32_t overdriveCount = 0;
        int32_t fallbackCount = 0;          // samples whose Newton solve failed over to the fallback (wraps)

        // Solver state
        double derivativeEstimate = -8.0;   // dr0/dx with y and z eliminated, where the fallback's own slope fails
        ScalarTangent scalarTangent;
        double lastInput = 0.0;
        double sensitivity[3] {};           // d(x, y, z)/du at the last Newton solution
        bool sensitivityValid = false;

        /** A solution of an earlier sample, with its drive and sensitivity. */
        struct PastSolution
        {
            double u = 0.0, x = 0.0, y = 0.0, z = 0.0;
            double sensitivity[3] {};
            bool valid = false;
        };

        static constexpr int pastSolutionCount = 3;
        PastSolution pastSolutions[pastSolutionCount];   // the samples before the last, newest first
        int32_t evaluationCount = 0;

        // The small pentodes' laws at their screens and plates, which hold still
        // within a sample; derived state, worked out again whenever they move.
        SmallPentodeBias driverBias, inverterBias;

        /** The final evaluation of the current sample, which the state update reads. */
        Evaluation solution;

    private:
        struct InverterSolution
        {
            double y, residual, slope, plate, cathodeCurrent;
        };

        /** The inverter output for a first-stage output, by bracketed Newton from y. */
        InverterSolution solveInverter (double driverOut, double y) noexcept;

        double residualTolerance = 1e-7;
        double inverseResidualTolerance = 1e7;

        double scaledNorm (const double (&residual)[3]) const noexcept;
        void updateDerivativeEstimate (const double (&jacobian)[3][3]) noexcept;
    };
}
