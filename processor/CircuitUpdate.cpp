#include "processor/PluginProcessor.h"

#include "core/CircuitEra.h"

#include <cmath>

namespace
{
    bool tapIsOpen (const k36::CircuitParameters& p) noexcept
    {
        return p.shelfOpen == 1 && p.shelfOhms < 0.0;
    }

    double decibelsToGain (float db) noexcept
    {
        return std::pow (10.0, (double) db / 20.0);
    }

    // A trim target that is not a number would poison its smoother for good.
    void setTrimTarget (double& target, double gain) noexcept
    {
        if (std::isfinite (gain))
            target = gain;
    }

    // A fade copy plays on at the settings it had when it was taken.
    void startFadeCopy (k36e::K36Engine& copy, const k36e::K36Engine& engine, int& counter, int length) noexcept
    {
        copy = engine;
        copy.freezeRamp();
        counter = length;
    }
}

void PluginProcessor::updateCircuit (bool snap) noexcept
{
    const auto era = eraForCircuit (getCircuitIndex());

    for (auto& ch : channels)
    {
        if (ch.engine.era == era)
            continue;

        // A switch during a running fade keeps the copy already fading out.
        if (ch.eraFadeCounter == 0)
        {
            startFadeCopy (ch.eraFade, ch.engine, ch.eraFadeCounter, fadeLength);
            ch.shelfFadeIsNewer = false;
        }

        ch.engine.setEra (era);
    }

    const auto p = getCircuitParameters();
    const bool changed = ! k36::sameCircuitSettings (p, lastApplied);

    // Ramps are sized by how far the knobs moved; after a change of the
    // audition mask the shortest ramp follows the hover.
    const int mask = auditionMask.load (std::memory_order_relaxed);
    const float bass = bassMirror.load(), treble = trebleMirror.load();
    const float source = sourceMirror.load(), shelf = shelfMirror.load();
    double amount = juce::jmax (std::abs (bass - lastBass) * 0.5, std::abs (treble - lastTreble) * 0.5,
                                (double) std::abs (source - lastSource), (double) std::abs (shelf - lastShelf));
    if (mask != lastAuditionMask)
        amount = 0.0;

    lastBass = bass;
    lastTreble = treble;
    lastSource = source;
    lastShelf = shelf;
    lastAuditionMask = mask;

    if (snap)
    {
        for (auto& ch : channels)
            ch.engine.setParameters (p);
    }
    else if (changed)
    {
        // Closing an open tap starts at once from a copy on the open tap;
        // opening one fades when its ramp ends (processEngineSample).
        if (tapIsOpen (lastApplied) && ! tapIsOpen (p))
        {
            for (auto& ch : channels)
            {
                if (ch.shelfFadeCounter == 0)
                {
                    startFadeCopy (ch.shelfFade, ch.engine, ch.shelfFadeCounter, fadeLength);
                    ch.shelfFadeIsNewer = true;
                }
            }
        }

        for (auto& ch : channels)
            ch.engine.setParametersSmoothed (p, amount);
    }

    lastApplied = p;

    setTrimTarget (inputTrimTarget, (mask & auditionInput) != 0 ? 1.0 : decibelsToGain (inputDbMirror.load()));
    setTrimTarget (outputTrimTarget, (mask & auditionOutput) != 0 ? 1.0 : decibelsToGain (outputDbMirror.load()));
}

namespace
{
    // A channel's running fade copies in the order they mix in, the newest first.
    struct RunningFades
    {
        k36e::K36Engine* copy[2];
        int* counter[2];
        int count = 0;

        explicit RunningFades (ChannelDsp& ch) noexcept
        {
            const auto add = [this] (k36e::K36Engine& c, int& k)
            {
                if (k > 0)
                {
                    copy[count] = &c;
                    counter[count++] = &k;
                }
            };

            if (ch.shelfFadeIsNewer)
            {
                add (ch.shelfFade, ch.shelfFadeCounter);
                add (ch.eraFade, ch.eraFadeCounter);
            }
            else
            {
                add (ch.eraFade, ch.eraFadeCounter);
                add (ch.shelfFade, ch.shelfFadeCounter);
            }
        }
    };

    // The live sample y crossfaded with a copy's sample, the copy's weight falling.
    void mixFade (double& y, double copied, int& counter, int fadeLength) noexcept
    {
        const double w = (double) counter / (double) fadeLength;
        --counter;
        y = (1.0 - w) * y + w * copied;
    }
}

void PluginProcessor::startShelfFadeIfDue (ChannelDsp& ch) noexcept
{
    if (ch.shelfFadeCounter == 0 && ch.engine.isOnLastStepOpeningShelf())
    {
        startFadeCopy (ch.shelfFade, ch.engine, ch.shelfFadeCounter, fadeLength);
        ch.shelfFadeIsNewer = true;
    }
}

double PluginProcessor::processEngineSample (int channel, double x) noexcept
{
    auto& ch = channels[(size_t) channel];
    startShelfFadeIfDue (ch);

    double y = ch.engine.processSample (x);

    // The newest switch mixes in first; a copy runs the full input while it fades.
    const RunningFades fades (ch);

    for (int k = 0; k < fades.count; ++k)
        mixFade (y, fades.copy[k]->processSample (x), *fades.counter[k], fadeLength);

    return y;
}

void PluginProcessor::processEngineSamplePair (int first, double xa, int second, double xb,
                                               double& ya, double& yb) noexcept
{
    auto& a = channels[(size_t) first];
    auto& b = channels[(size_t) second];
    startShelfFadeIfDue (a);
    startShelfFadeIfDue (b);

    k36e::K36Engine::processSamplePair (a.engine, xa, b.engine, xb, ya, yb);

    // Each channel's copies mix in its own order; copies at the same place in
    // the two orders run side by side.
    const RunningFades fadesA (a), fadesB (b);

    for (int k = 0; k < juce::jmax (fadesA.count, fadesB.count); ++k)
    {
        if (k < fadesA.count && k < fadesB.count)
        {
            double copiedA, copiedB;
            k36e::K36Engine::processSamplePair (*fadesA.copy[k], xa, *fadesB.copy[k], xb, copiedA, copiedB);
            mixFade (ya, copiedA, *fadesA.counter[k], fadeLength);
            mixFade (yb, copiedB, *fadesB.counter[k], fadeLength);
        }
        else if (k < fadesA.count)
        {
            mixFade (ya, fadesA.copy[k]->processSample (xa), *fadesA.counter[k], fadeLength);
        }
        else
        {
            mixFade (yb, fadesB.copy[k]->processSample (xb), *fadesB.counter[k], fadeLength);
        }
    }
}
