/*
 * Turns the loudness matcher's result into a per-sample gain. The curve of the circuit's squared
 * response is recomputed under analysisLock when its inputs change; each block feeds dry samples
 * to the matcher and updates its gain, which the sample loop multiplies by a bridge gain. When
 * matching goes off with a hand-over armed, the matcher's gain moves into the bridge, and
 * writePendingHandOver puts the matching dB value in the Output parameter. Once the output trim
 * follows, the bridge folds into it, so bridge and trim must change together.
 */
#include "processor/PluginProcessor.h"
#include "processor/AmpResponseTables.h"
#include "core/CircuitEra.h"
#include "core/ParamIDs.h"
#include "engine/SpeakerLoad.h"

#include <cmath>

namespace
{
    // The loudspeaker network's series inductance in the plain load path.
    constexpr double loadSeriesHenry = 0.0001;

    // A hand-over moves Output dB by at most this much.
    constexpr double handOverLimitDb = 12.0;

    // The first block after preparation starts the match gain within 3 dB of its target.
    const double firstBlockGainLow = std::pow (10.0, -0.15);
    const double firstBlockGainHigh = std::pow (10.0, 0.15);

    double gainToDb (double gain) noexcept
    {
        return 20.0 * std::log10 (juce::jmax (1.0e-12, gain));
    }
}

//==============================================================================
bool PluginProcessor::refreshMatchCurve()
{
    const auto params = getCircuitParameters();
    const int loadStep = currentLoadStep();
    const int circuit = getCircuitIndex();
    const bool amp = isAmpRunning();

    auto& cache = matchCurveCache;
    // Rate and band centres are not compared, so prepareGainMatch clears valid to force a new
    // curve after preparing the matcher.
    if (cache.valid && k36::sameCircuitSettings (cache.params, params) && cache.loadStep == loadStep
         && cache.circuitIndex == circuit && cache.amp == amp)
        return false;

    cache = { params, loadStep, circuit, amp, true };

    displayEngine.setParameters (params);
    displayEngine.setEra (eraForCircuit (circuit));

    const double loadOhms = k36e::SpeakerLoad::ohmsForLoadStep (loadStep);
    // The matcher's rate is set under the same lock as this refresh runs under.
    const bool highRate = loudnessMatcher.sampleRate > AmpResponseTables::lowRateLimit;
    const k36e::SpeakerModel speaker;

    double* curve = loudnessMatcher.idleCurve();

    for (int band = 0; band < k36e::LoudnessMatcher::bandCount; ++band)
    {
        const double hz = loudnessMatcher.bandCentres[band];
        const double tone = std::abs (displayEngine.acResponse (hz));

        // The amplifier's table already holds the loudspeaker it drives.
        const double load = amp ? ampResponseAt (loadStep, hz, highRate)
                                : speaker.loadResponse (loadOhms, hz, loadSeriesHenry);

        const double magnitude = load * tone;
        // Bands hold power: load 0.5 times tone 0.5 is 0.25, stored as 0.0625.
        curve[band] = magnitude * magnitude;
    }

    loudnessMatcher.publishCurve();
    matchCurveRefreshCount.fetch_add (1, std::memory_order_relaxed);
    return true;
}

//==============================================================================
void PluginProcessor::prepareGainMatch (double rate, int numChannels, int maxBlock)
{
    // A hand-over armed before this preparation is computed from the old
    // matcher, before the new preparation resets its gain.
    const bool handOver = matchMirror.load() <= 0.5f && loudnessMatcher.ready
                           && matchHandOverArmed.exchange (false);
    // While matching is on or the matcher is not ready, the armed flag stays raised for
    // driveGainMatch to take later.
    if (handOver)
        computeHandOver();

    {
        const juce::ScopedLock lock (analysisLock);
        loudnessMatcher.prepare (rate, numChannels);
        matchCurveCache.valid = false;
        refreshMatchCurve();
    }

    matchChannelPointers.assign ((size_t) numChannels, nullptr);
    matchComponent.assign ((size_t) maxBlock, 0.0f);
    matchGainDb.store (0.0f, std::memory_order_relaxed);

    // After a hand-over the bridge survives the preparation, since the Output value it waits for
    // has yet to arrive.
    if (! handOver)
    {
        bridgeActive = false;
        bridgeGain = 1.0;
    }

    bridgeStep = 0.0;
    bridgeRampCount = 0;
    matchOnLastBlock = false;
    offlineRefreshCounter = 0;
}

void PluginProcessor::computeHandOver() noexcept
{
    auto& m = loudnessMatcher;
    const double g = m.currentGain;

    // The matcher lets go at once; the bridge holds the level until the new
    // Output dB arrives.
    m.targetGain = 1.0;
    m.currentGain = 1.0;
    m.rampRemaining = 0;
    m.rampStep = 0.0;
    m.currentDb = 0.0;
    m.enabled = false;

    bridgeGain = g;
    bridgeStep = 0.0;
    bridgeRampCount = 0;
    bridgeActive = true;
    bridgeOutputGain = outputTrimTarget;
    bridgeTimeout = (int) (rateOrDefault() * 0.5);

    matchHandOverDone.store (false);
    // A gain of 0.5 at trim 1.0 gives -6.02 dB. A gain of 0.125 gives -18.06 dB, held to -12; the
    // bridge keeps the rest and endBridge glides it out.
    matchHandOverDb.store ((float) juce::jlimit (-handOverLimitDb, handOverLimitDb, gainToDb (g * outputTrimTarget)));
    // Raised last, so whoever takes this flag finds the dB value already written.
    matchHandOverPending.store (true);
}

// Releases the bridge without a jump: the gain left in it runs linearly to 1.0 over half a second,
// 24000 samples at 48 kHz, stepped by nextMatchGain.
void PluginProcessor::endBridge() noexcept
{
    bridgeActive = false;

    if (std::abs (bridgeGain - 1.0) > 1.0e-12)
    {
        bridgeRampCount = juce::jmax (1, (int) (rateOrDefault() * 0.5));
        bridgeStep = (1.0 - bridgeGain) / bridgeRampCount;
    }
    else
    {
        bridgeGain = 1.0;
        bridgeRampCount = 0;
    }
}

// Steps aside while a bridge still holds the level. If the analysis lock is taken, the curve stays
// as it was and the start goes ahead.
void PluginProcessor::startGainMatchFirstBlock()
{
    auto& m = loudnessMatcher;
    if (matchMirror.load() <= 0.5f || bridgeActive || ! m.ready)
        return;

    {
        const juce::ScopedTryLock lock (analysisLock);
        if (lock.isLocked())
            refreshMatchCurve();
    }

    m.inputDb = inputDbMirror.load();
    m.outputDb = outputDbMirror.load();
    m.enabled = true;
    m.updateGain();

    // A fresh start should not leap: begin near the target and glide onto it.
    m.currentGain = juce::jlimit (firstBlockGainLow, firstBlockGainHigh, m.targetGain);
    // The gain just set is the target held to about 0.708 to 1.413, within 3 dB of unity. A target
    // of 0.25 starts at 0.708, and the step is computed from there so the ramp lands on the
    // target.
    m.rampRemaining = juce::jmax (1, m.rampLength);
    m.rampStep = (m.targetGain - m.currentGain) / m.rampRemaining;
    m.currentDb = gainToDb (m.currentGain);
}

void PluginProcessor::driveGainMatch (int numSamples, bool partMode, int processedIndex, int numChannels) noexcept
{
    auto& m = loudnessMatcher;
    const bool matchOn = matchMirror.load() > 0.5f;

    if (! matchOn && matchHandOverArmed.exchange (false))
        computeHandOver();

    if (bridgeActive)
    {
        // Snapping to a legal value can leave the trim outside this narrow tolerance, so
        // matchHandOverDone ends the wait too.
        const double written = std::pow (10.0, matchHandOverDb.load() / 20.0);

        if (std::abs (outputTrimTarget - written) <= written * 1.0e-4 || matchHandOverDone.load())
        {
            // The new Output dB has arrived: hand the level over to the trim
            // in one step, keeping the product of the two gains unchanged.
            if (outputTrimTarget > 0.0)
                bridgeGain *= outputTrimCurrent / outputTrimTarget;

            // With bridge 0.5, current trim 1.0 and target 0.5, the bridge becomes 0.5 * 1.0 / 0.5
            // = 1.0 and the trim 0.5: the product stays 0.5 and no glide is left.
            outputTrimCurrent = outputTrimTarget;
            endBridge();
        }
        else if (! isNonRealtime())
        {
            // Offline rendering does not run to the clock, so there the bridge waits for the
            // parameter without a time limit.
            bridgeTimeout -= numSamples;
            if (bridgeTimeout <= 0)
                endBridge();
        }
    }

    m.inputDb = inputDbMirror.load();
    // Input is followed on each block, but Output is read only as matching switches on; moving it
    // later leaves the matcher's outputDb alone.
    if (matchOn && ! matchOnLastBlock)
        m.outputDb = outputDbMirror.load();
    m.enabled = matchOn;
    matchOnLastBlock = matchOn;

    if (partMode)
    {
        // The processed component, as floats for the analysis.
        if ((int) matchComponent.size() < numSamples)
            matchComponent.resize ((size_t) numSamples);

        const double* component = partScratch.getReadPointer (processedIndex);
        for (int i = 0; i < numSamples; ++i)
            matchComponent[(size_t) i] = (float) component[i];

        std::fill (matchChannelPointers.begin(), matchChannelPointers.end(), matchComponent.data());
        m.pushBlock (matchChannelPointers.data(), (int) matchChannelPointers.size(), numSamples);
    }
    else
    {
        for (int c = 0; c < numChannels; ++c)
            matchChannelPointers[(size_t) c] = dryCopy.getReadPointer (c);

        m.pushBlock (matchChannelPointers.data(), numChannels, numSamples);
    }

    if (isNonRealtime())
    {
        offlineRefreshCounter += numSamples;
        // At 48 kHz this is 1600 samples, so blocks of 512 try a refresh on each fourth block. A
        // missed lock costs a full interval, as the counter is already zero.
        const int interval = juce::jmax (1, (int) (rateOrDefault() / 30.0));

        if (offlineRefreshCounter >= interval)
        {
            offlineRefreshCounter = 0;

            const juce::ScopedTryLock lock (analysisLock);
            if (lock.isLocked() && m.ready)
                refreshMatchCurve();
        }
    }

    m.updateGain();
    matchGainDb.store ((float) m.currentDb, std::memory_order_relaxed);
}

// Call exactly once per sample: each call advances both the bridge glide and the matcher's ramp.
double PluginProcessor::nextMatchGain() noexcept
{
    if (bridgeRampCount > 0)
    {
        bridgeGain += bridgeStep;
        if (--bridgeRampCount == 0)
            bridgeGain = 1.0;
    }

    return bridgeGain * loudnessMatcher.advanceGain();
}

//==============================================================================
void PluginProcessor::writePendingHandOver()
{
    // Taking the flag makes one request write once. computeHandOver can run inside processBlock,
    // so notifying the host is left to this method.
    if (! matchHandOverPending.exchange (false))
        return;

    if (auto* param = apvts.getParameter (ParamIDs::output))
    {
        const float db = matchHandOverDb.load();
        const float normalised = param->convertTo0to1 (param->getNormalisableRange().snapToLegalValue (db));

        if (normalised != param->getValue())
        {
            param->beginChangeGesture();
            param->setValueNotifyingHost (normalised);
            param->endChangeGesture();
        }
    }

    // Set even when the parameter is missing or already right, so the bridge does not wait for a
    // change that will not come.
    matchHandOverDone.store (true);
}
