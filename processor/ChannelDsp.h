#pragma once

#include "engine/AmpModel.h"
#include "engine/K36Engine.h"
#include "engine/SpeakerLoad.h"

// Everything one channel's render owns: the tone engine with its two fade
// copies, the loudspeaker load with the copy the amplifier crossfade uses,
// the power amplifier and its bookkeeping. One render job touches only its
// own channel's record, so two channels can render on two threads at once.
struct ChannelDsp
{
    k36e::K36Engine engine;

    // A vintage switch fades from a copy of the engine as it was.
    k36e::K36Engine eraFade;
    int eraFadeCounter = 0;

    // Opening or closing the shelf tap fades from a copy on the old tap.
    k36e::K36Engine shelfFade;
    int shelfFadeCounter = 0;

    // True when the shelf fade started after the era fade: the newest fade mixes in first.
    bool shelfFadeIsNewer = false;

    k36e::SpeakerLoad load;
    k36e::SpeakerLoad loadFade;
    k36e::AmpModel amp;

    int ampCrossfadeCounter = 0;
    int ampLoadStep = 1;            // the load step the amplifier path last ran on
    int lastOverdriveEvents = 0;
    int overdriveHold = 0;
    bool ampActive = false;
    bool started = false;
    int silenceCounter = 0;
    bool asleep = false;

    // Clears the fade counters and the amplifier's bookkeeping (not the engines).
    void resetAmpBookkeeping() noexcept
    {
        ampCrossfadeCounter = 0;
        ampLoadStep = 1;
        lastOverdriveEvents = amp.overdriveCount;
        overdriveHold = 0;
        ampActive = false;
        started = false;
        silenceCounter = 0;
        asleep = false;
    }
};
