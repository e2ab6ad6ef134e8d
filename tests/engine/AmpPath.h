#pragma once

#include "engine/AmpModel.h"
#include "engine/SpeakerLoad.h"

#include <memory>

namespace k36test
{
    /** The processor's AMP path on one channel: the amplifier sees the loudspeaker
        through its Thevenin view and then holds its terminal. Copies are deep, so
        a run can branch from a state.
    */
    struct AmpPath
    {
        AmpPath (double rate, int loadStep) : step (loadStep)
        {
            load.prepare (rate);
            load.requestLoadStep (step);
            load.reset();

            amp->prepare (rate);
            amp->feedbackScale = k36e::AmpModel::feedbackScaleForLoadStep (step);
        }

        AmpPath (const AmpPath& other)
            : step (other.step), load (other.load), view (other.view), amp (std::make_unique<k36e::AmpModel> (*other.amp)) {}

        /** Gives the amplifier the loudspeaker's view for the coming sample. */
        void viewLoad() noexcept
        {
            view = load.theveninView();
            amp->theveninVoltage = view.openVoltage;
            amp->theveninResistance = view.resistance;
        }

        /** The path's output for a secondary voltage the amplifier produced. */
        double finish (double secondary) noexcept
        {
            load.driveVoltage (view, secondary);
            return -secondary * k36e::AmpModel::outputGain * k36e::AmpModel::outputScaleForLoadStep (step);
        }

        double process (double x) noexcept
        {
            viewLoad();
            return finish (amp->processSample (x * k36e::AmpModel::driveGain));
        }

        int step;
        k36e::SpeakerLoad load;
        k36e::SpeakerLoad::Thevenin view;
        std::unique_ptr<k36e::AmpModel> amp = std::make_unique<k36e::AmpModel>();
    };
}
