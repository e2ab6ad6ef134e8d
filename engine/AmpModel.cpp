#include "engine/AmpModel.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace k36e
{
    namespace
    {
        constexpr double restFlux = 0.019254189103088133;
        constexpr double restPlay = 2.145647644440291e-05;
        constexpr double restPrimary = -0.00946212953737311;

        constexpr double feedbackByStep[5] { 1.0, 0.6309573445, 0.3981071706, 0.2511886432, 0.1584893192 };
        constexpr double outputScaleByStep[5] { 1.0, 0.6337210741, 0.4026212906, 0.2568174492, 0.1648372888 };

        constexpr double silenceThreshold = 1e-7;
        constexpr int32_t idleCountLimit = 100000;
        constexpr int32_t samplesBeforeFreeze = 2048;
        constexpr double turnsRatio = 25.0;

        // The freeze waits until every state is still enough. After a note the
        // core and the bias settle together in a mode that decays with about 3 s
        // (measured); a state's change per sample times that many samples is
        // how far it can still go. What is left may be at most 1e-5 T of flux or
        // play (-100 dB of peak at the output needs 2e-5 T at the hottest drive
        // at Load step 5) and 1e-3 V on a capacitor; the solved voltages, which
        // wander by the solver's tolerance, and the loudspeaker's view may move
        // by at most 1e-5 V a sample.
        constexpr double slowModeSeconds = 3.0;
        constexpr double fluxLeftBound = 1e-5;
        constexpr double capacitorLeftBound = 1e-3;
        constexpr double solvedStepBound = 1e-5;

        // 150 kilohms times 0.5 microfarads: 0.075 seconds.
        constexpr double couplingTimeConstant = 150000.0 * 5e-7;
        constexpr double inverterCathodeOhms = 220.0;
        constexpr double inverterCathodeFarads = 5e-5;
        constexpr double screenSupplyVolts = 300.0;
        constexpr double screenDropOhms = 6800.0;
        constexpr double screenFarads = 8e-6;

        int stepIndex (int step) noexcept  { return std::clamp (step, 1, 5) - 1; }
    }

    double AmpModel::feedbackScaleForLoadStep (int step) noexcept  { return feedbackByStep[stepIndex (step)]; }
    double AmpModel::outputScaleForLoadStep (int step) noexcept    { return outputScaleByStep[stepIndex (step)]; }

    AmpModel::AmpModel() noexcept = default;

    void AmpModel::prepare (double rate) noexcept
    {
        period = 1.0 / (rate > 0.0 ? rate : 48000.0);
        resetToRest();
    }

    void AmpModel::resetToRest() noexcept
    {
        flux = restFlux;
        std::fill (std::begin (play), std::end (play), restPlay);
        driverSupply = 235.2365966232601;
        driverScreen = 67.8305018462272;
        inverterScreen = 66.59600107614405;
        inverterCathode = 0.7495724339619592;
        screenSupply = 260.6944022238118;
        driverPlate = 119.27234368664243;
        inverterPlate = 112.9019204202045;
        driverCoupling = 119.26003654582112;
        inverterCoupling = 112.93614549309673;
        outputCathode = 17.941857264777354;
        primaryVoltage = restPrimary;
        inverterOut = 0.0;
        idleCount = 0;
        frozen = false;
        heldOutput = restPrimary / turnsRatio;

        sensitivityValid = false;
        lastInput = 0.0;

        for (auto& past : pastSolutions)
            past.valid = false;

        if (! std::isfinite (derivativeEstimate))
            derivativeEstimate = -8.0;
    }

    double AmpModel::processSample (double u) noexcept
    {
        if (! std::isfinite (u))
        {
            resetToRest();
            return 0.0;
        }

        if (std::abs (u) < silenceThreshold)
        {
            idleCount = std::min (idleCount + 1, idleCountLimit);

            if (frozen)
                return heldOutput;
        }
        else
        {
            idleCount = 0;
            frozen = false;
        }

        evaluationCount = 0;
        residualTolerance = std::max (4e-8 * std::abs (primaryVoltage), 1e-7);
        inverseResidualTolerance = 1.0 / residualTolerance;

        const PastSolution previous { lastInput, primaryVoltage, inverterOut, outputCathode,
                                      { sensitivity[0], sensitivity[1], sensitivity[2] }, sensitivityValid };

        if (! solveNewton (u, predict (u)))
        {
            fallbackCount = static_cast<int32_t> (static_cast<uint32_t> (fallbackCount) + 1u);
            solveScalar (u);
            lineariseSolution (u);
        }

        std::copy_backward (std::begin (pastSolutions), std::end (pastSolutions) - 1, std::end (pastSolutions));
        pastSolutions[0] = previous;

        const auto& s = solution;

        // The count only has to change for the processor to notice; it wraps rather
        // than overflow after days of overdrive.
        if (s.driverOut - s.z > 0.0 || s.y - s.z > 0.0 || s.plateCurrentA < 1.0 || s.plateCurrentB < 1.0)
            overdriveCount = static_cast<int32_t> (static_cast<uint32_t> (overdriveCount) + 1u);

        const auto motion = updateState();
        const auto loadMotion = std::abs (theveninVoltage - lastTheveninVoltage) / solvedStepBound;
        lastInput = u;
        lastTheveninVoltage = theveninVoltage;

        const auto out = primaryVoltage / turnsRatio;

        if (! std::isfinite (out) || ! std::isfinite (flux))
        {
            derivativeEstimate = -8.0;
            resetToRest();
            return 0.0;
        }

        // Holding in place is transparent only once nothing that remembers can
        // still move the output audibly: the slow recovery of the coupling,
        // screen and cathode states and of the core after a note, and the
        // loudspeaker still settling on the held voltage.
        heldOutput = out;
        frozen = idleCount > samplesBeforeFreeze && std::max (motion, loadMotion) < 1.0;
        return out;
    }

    double AmpModel::updateState() noexcept
    {
        const auto& s = solution;

        // The largest change of any state this sample over what it may still move.
        const auto samplesLeft = slowModeSeconds / period;
        const auto fluxMotionWeight = samplesLeft / fluxLeftBound;
        const auto capacitorMotionWeight = samplesLeft / capacitorLeftBound;
        constexpr auto solvedMotionWeight = 1.0 / solvedStepBound;
        auto motion = 0.0;
        const auto track = [&motion] (double before, double after, double weight) noexcept
        {
            motion = std::max (motion, std::abs (after - before) * weight);
        };

        track (flux, s.flux, fluxMotionWeight);
        flux = s.flux;

        for (int k = 0; k < TransformerCore::playCount; ++k)
        {
            const auto next = TransformerCore::advancePlay (play[k], flux, TransformerCore::playHalfWidth[k]);
            track (play[k], next, fluxMotionWeight);
            play[k] = next;
        }

        const auto driverCouplingNext = driverCoupling + (s.driverPlate - driverCoupling) / couplingTimeConstant * period;
        const auto inverterCouplingNext = inverterCoupling + (s.inverterPlate - inverterCoupling) / couplingTimeConstant * period;
        const auto inverterCathodeNext = inverterCathode + (0.001 * s.inverterCathodeCurrent - inverterCathode / inverterCathodeOhms)
                                                             / inverterCathodeFarads * period;
        const auto screenSupplyNext = screenSupply + ((screenSupplyVolts - screenSupply) / screenDropOhms
                                                       - 0.001 * (s.screenCurrentA + s.screenCurrentB)) / screenFarads * period;

        track (driverPlate, s.driverPlate, solvedMotionWeight);
        track (inverterPlate, s.inverterPlate, solvedMotionWeight);
        track (driverCoupling, driverCouplingNext, capacitorMotionWeight);
        track (inverterCoupling, inverterCouplingNext, capacitorMotionWeight);
        track (inverterCathode, inverterCathodeNext, capacitorMotionWeight);
        track (screenSupply, screenSupplyNext, capacitorMotionWeight);
        track (primaryVoltage, s.x, solvedMotionWeight);
        track (inverterOut, s.y, solvedMotionWeight);
        track (outputCathode, s.z, solvedMotionWeight);

        driverPlate = s.driverPlate;
        inverterPlate = s.inverterPlate;
        driverCoupling = driverCouplingNext;
        inverterCoupling = inverterCouplingNext;
        inverterCathode = inverterCathodeNext;
        screenSupply = screenSupplyNext;
        primaryVoltage = s.x;
        inverterOut = s.y;
        outputCathode = s.z;
        return motion;
    }
}
