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

        // The rest state is a snapshot, not the circuit's DC equilibrium, and the
        // core keeps a remanent flux after signal that silence never removes, so
        // the freeze looks at the primary alone: near rest and no longer moving.
        // The reset to rest restores a matching flux and hysteresis state, and the
        // step to the rest output stays below -79 dBFS at the path output.
        constexpr double freezePrimaryTolerance = 0.05;
        constexpr double freezeStillness = 1e-4;
        constexpr double turnsRatio = 25.0;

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
        frozen = false;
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

        sensitivityValid = false;
        lastInput = 0.0;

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
                return restOutput;
        }
        else
        {
            idleCount = 0;
            frozen = false;
        }

        const auto previousPrimary = primaryVoltage;
        evaluationCount = 0;
        residualTolerance = std::max (4e-8 * std::abs (primaryVoltage), 1e-7);
        inverseResidualTolerance = 1.0 / residualTolerance;

        if (! solveNewton (u, predict (u)))
        {
            fallbackCount = static_cast<int32_t> (static_cast<uint32_t> (fallbackCount) + 1u);
            solveScalar (u);
            lineariseSolution (u);
        }

        const auto& s = solution;

        // The count only has to change for the processor to notice; it wraps rather
        // than overflow after days of overdrive.
        if (s.driverOut - s.z > 0.0 || s.y - s.z > 0.0 || s.plateCurrentA < 1.0 || s.plateCurrentB < 1.0)
            overdriveCount = static_cast<int32_t> (static_cast<uint32_t> (overdriveCount) + 1u);

        updateState();
        lastInput = u;

        if (idleCount > samplesBeforeFreeze
            && std::abs (primaryVoltage - restPrimary) < freezePrimaryTolerance
            && std::abs (primaryVoltage - previousPrimary) < freezeStillness)
        {
            resetToRest();
            frozen = true;
            return restOutput;
        }

        const auto out = primaryVoltage / turnsRatio;

        if (! std::isfinite (out) || ! std::isfinite (flux))
        {
            derivativeEstimate = -8.0;
            resetToRest();
            return 0.0;
        }

        return out;
    }

    void AmpModel::updateState() noexcept
    {
        const auto& s = solution;

        flux = s.flux;

        for (int k = 0; k < TransformerCore::playCount; ++k)
            play[k] = TransformerCore::advancePlay (play[k], flux, TransformerCore::playHalfWidth[k]);

        driverPlate = s.driverPlate;
        inverterPlate = s.inverterPlate;
        driverCoupling += (s.driverPlate - driverCoupling) / couplingTimeConstant * period;
        inverterCoupling += (s.inverterPlate - inverterCoupling) / couplingTimeConstant * period;
        inverterCathode += (0.001 * s.inverterCathodeCurrent - inverterCathode / inverterCathodeOhms)
                             / inverterCathodeFarads * period;
        screenSupply += ((screenSupplyVolts - screenSupply) / screenDropOhms
                          - 0.001 * (s.screenCurrentA + s.screenCurrentB)) / screenFarads * period;

        primaryVoltage = s.x;
        inverterOut = s.y;
        outputCathode = s.z;
    }
}
