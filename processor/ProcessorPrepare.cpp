/*
 * Sets up, resets and bypasses the signal path. prepareToPlay waits for the wet worker, refreshes
 * the mirrors from the parameter tree, then rebuilds the channels, engines, buffers and delays, in
 * that order because later steps use the rate, load step and latency found earlier. resetDsp
 * clears running state without resizing anything, and processBlockBypassed carries out a pending
 * reset before delaying the input. The small readers turn stored floats into load steps and
 * channel modes, falling back to a valid choice for values out of range.
 */
#include "processor/PluginProcessor.h"
#include "core/ParamIDs.h"

#include <cmath>

namespace
{
    constexpr double fallbackRate = 48000.0;

    // Truncates toward zero: 44100 Hz for 0.015 s is 661.5 and gives 661. Callers that need at
    // least one sample must enforce it themselves.
    int samplesFor (double rate, double seconds) noexcept
    {
        return (int) (rate * seconds);
    }

    // Per-sample step of a linear fade over the given time, at most one.
    double stepFor (double rate, double seconds) noexcept
    {
        // At 48 kHz a 0.03 s fade spans 1440 samples, so the step is 1/1440. A fade shorter than
        // one sample, or a rate of 0, completes in a single step instead of dividing by a tiny
        // number or zero.
        const double samples = rate * seconds;
        return samples < 1.0 ? 1.0 : 1.0 / samples;
    }

    // The rate must be above 0 because it is a divisor; prepareChannels passes its substituted
    // rate for that reason. The rate is set before rebuild and reset run.
    void prepareLoad (k36e::SpeakerLoad& load, double rate) noexcept
    {
        load.sampleRate = rate;
        load.fadeStep = 1.0 / (rate * 0.015);
        load.rebuild();
        load.reset();
    }
}

double PluginProcessor::rateOrDefault() const noexcept
{
    return preparedRate > 0.0 ? preparedRate : fallbackRate;
}

int PluginProcessor::currentLoadStep() const noexcept
{
    // Auditioning the load acts as step 0, the OFF entry, and leaves the stored choice untouched.
    if ((auditionMask.load (std::memory_order_relaxed) & auditionLoad) != 0)
        return 0;

    const float value = loadMirror.load();
    return value > 0.0f ? juce::jmin (5, (int) (value + 0.5f)) : 0;
}

int PluginProcessor::requestedChannelMode (int numChannels) const noexcept
{
    // Only a two-channel layout can use the other modes; any other count is treated as stereo
    // whatever the parameter says.
    return numChannels == 2 ? channelModeForValue (chanModeMirror.load()) : modeStereo;
}

int PluginProcessor::channelModeForValue (float value) noexcept
{
    // Rounds to the nearest mode, with NaN and negatives giving 0. Unlike the load step, a value
    // beyond the last mode is not clamped to it but falls back to stereo.
    const int mode = value > 0.0f ? (int) (value + 0.5f) : 0;
    return mode <= modeRight ? mode : modeStereo;
}

int PluginProcessor::getRoleChannelMode() const noexcept
{
    if (getTotalNumInputChannels() != 2)
        return modeStereo;

    // Reads the parameter tree and not the mirror, so the answer does not depend on
    // parameterChanged having run first.
    const auto* value = apvts.getRawParameterValue (ParamIDs::chanmode);
    return value != nullptr ? channelModeForValue (value->load()) : modeStereo;
}

void PluginProcessor::applyLoadStepToLoads (int step) noexcept
{
    for (auto& ch : channels)
    {
        // Skipping loads already at this step keeps pending from being raised again, so repeated
        // calls with the same step do nothing.
        if (ch.load.loadStep == step)
            continue;

        ch.load.loadStep = step;
        ch.load.on = step > 0;
        ch.load.pending = true;
    }
}

void PluginProcessor::prepareChannels (int numChannels, double rate)
{
    // Two rates are kept apart on purpose: safeRate keeps the divisions below valid, while the raw
    // rate decides ampRateOk, so an unset rate still counts as unsuitable for the amplifier.
    const double safeRate = rate > 0.0 ? rate : fallbackRate;
    const int step = currentLoadStep();
    ampRateOk = rate > 0.0 && rate < 100000.0;

    // Built in place: a channel record is too large to pass through the stack.
    channels.clear();
    channels.resize ((size_t) numChannels);

    for (auto& ch : channels)
    {
        prepareLoad (ch.load, safeRate);
        // Same three writes as applyLoadStepToLoads, made here so that new channels start from the
        // current choice.
        if (ch.load.loadStep != step)
        {
            ch.load.loadStep = step;
            ch.load.on = step > 0;
            ch.load.pending = true;
        }

        // A rate of 0 would give the amplifier an infinite period; it then runs offline only, at 48 kHz.
        ch.amp.prepare (safeRate);
        prepareLoad (ch.loadFade, safeRate);
        ch.resetAmpBookkeeping();
    }

    fadeLength = juce::jmax (1, samplesFor (safeRate, 0.015));
    silenceLimit = samplesFor (safeRate, 1.0);
    overdriveHoldLength = rate > 0.0 ? samplesFor (rate, 0.15) : 0;
    ampOverdriven.store (false);
}

void PluginProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // A late job may still be running on the worker: nothing is touched until it ends.
    waitForIdleWetWorker();
    // Everything is rebuilt below, which makes an earlier reset request redundant.
    resetRequested.store (false);

    // Brings the mirrors level with the parameter tree before anything reads them. The load step,
    // circuit and trims below would otherwise start from old values.
    for (const auto& id : paramIds)
        if (auto* value = apvts.getRawParameterValue (id))
            parameterChanged (id, value->load());

    // Must be stored before rateOrDefault is called, since that is where it looks.
    preparedRate = sampleRate;
    const double rate = rateOrDefault();
    // At least one channel, even for a layout without inputs, because the latency is later read
    // from the first channel's engine.
    const int numChannels = juce::jmax (1, getTotalNumInputChannels());
    const int maxBlock = juce::jmax (1, maximumExpectedSamplesPerBlock);

    lastBass = bassMirror.load();
    lastTreble = trebleMirror.load();
    lastSource = sourceMirror.load();
    lastShelf = shelfMirror.load();
    lastAuditionMask = auditionMask.load();

    prepareChannels (numChannels, sampleRate);

    restartWetWorkerIfNeeded (sampleRate, maximumExpectedSamplesPerBlock);
    preparedBlockSize = maxBlock;
    wetInput.assign ((size_t) maxBlock, 0.0f);
    wetOutput.assign ((size_t) maxBlock, 0.0f);

    lastApplied = getCircuitParameters();
    const int circuit = getCircuitIndex();
    const auto era = circuit == 1 ? k36e::K36Engine::Era::y1957
                   : circuit == 2 ? k36e::K36Engine::Era::y1957Alt
                                  : k36e::K36Engine::Era::y1952;

    for (auto& ch : channels)
    {
        ch.engine.prepare (rate);
        ch.engine.setEra (era);
        ch.engine.setParameters (lastApplied);
        ch.engine.reset();
    }

    updateCircuit (true);

    // Sized to the block and to every channel, so blocks of the prepared size never allocate.
    dryCopy.setSize (numChannels, maxBlock, false, true, false);

    // The latency depends on the rate only, so it holds in every mode and in bypass.
    latency = (int) channels.front().engine.latency;
    if (latency != getLatencySamples())
        setLatencySamples (latency);

    dryRings.prepare (numChannels, latency);
    preparedChannelCount.store (numChannels, std::memory_order_relaxed);

    partScratch.setSize (2, maxBlock, false, true, false);
    untouchedDelay.prepare (latency);

    const int mode = requestedChannelMode (numChannels);
    effectiveChannelMode.store (mode);
    modeMachine.prepare (stepFor (rate, 0.012), latency + 1, mode);
    circuitFirstBlock = true;

    // Starts at the end matching the switch, so playback does not open with a crossfade.
    inOutPosition = inOutMirror.load() > 0.5f ? 1.0 : 0.0;
    inOutStep = stepFor (rate, 0.03);

    prepareGainMatch (rate, numChannels, maxBlock);

    inputGains.assign ((size_t) maxBlock, 1.0);
    outputGains.assign ((size_t) maxBlock, 1.0);
    modeGains.assign ((size_t) maxBlock, 1.0);
    isolatePositions.assign ((size_t) maxBlock, 0.0);

    isolateOn.store ((bool) apvts.state.getProperty ("isol", false));
    isolatePosition = 0.0;
    isolateStep = stepFor (rate, 0.01);

    inputTrimCurrent = inputTrimTarget;
    outputTrimCurrent = outputTrimTarget;
    // One-pole smoothing with a 15 ms time constant: at 48 kHz each sample covers about 0.0014 of
    // the remaining distance.
    trimCoefficient = 1.0 - std::exp (-1.0 / (rate * 0.015));
    trimsFirstBlock = true;

    dcPrevIn.assign ((size_t) numChannels, 0.0);
    dcPrevOut.assign ((size_t) numChannels, 0.0);
    // Coefficient of a first-order high-pass with its corner near 3 Hz, about 0.9996 at 48 kHz. It
    // divides by the substituted rate, so an unset host rate causes no division by zero.
    dcCoefficient = 1.0 / (1.0 + juce::MathConstants<double>::twoPi * 3.0 / rate);
}

// A partial reset keeps the dry rings and the loudness matcher's measurements. The bypass path
// relies on this: it resets and then reads the rings in the same block, and clearing them would
// punch a gap into the delayed signal.
void PluginProcessor::resetDsp (bool full) noexcept
{
    for (auto& ch : channels)
    {
        ch.engine.reset();
        ch.eraFadeCounter = 0;
        ch.shelfFadeCounter = 0;
        ch.shelfFadeIsNewer = false;

        ch.load.reset();
        ch.loadFade.reset();

        ch.amp.resetToRest();
        ch.resetAmpBookkeeping();
    }
    ampOverdriven.store (false);

    if (full)
        dryRings.clear();

    untouchedDelay.clear();
    modeMachine.markFirstBlock();
    circuitFirstBlock = true;
    inOutPosition = inOutMirror.load() > 0.5f ? 1.0 : 0.0;
    // While the bridge is active the trims keep gliding from where they are; otherwise they jump
    // to their targets.
    if (! bridgeActive)
    {
        inputTrimCurrent = inputTrimTarget;
        outputTrimCurrent = outputTrimTarget;
    }

    if (full)
        loudnessMatcher.reset();

    std::fill (dcPrevIn.begin(), dcPrevIn.end(), 0.0);
    std::fill (dcPrevOut.begin(), dcPrevOut.end(), 0.0);
}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Returns before the reset below, so engine state is not touched in this case and the request
    // stays set for a later block.
    if (wetWorkerOverran (buffer.getNumSamples()))
    {
        playDryWhileWorkerBusy (buffer);
        return;
    }

    // Reads and clears the flag in one atomic step, so a request arriving just afterwards is kept
    // for the next block.
    if (resetRequested.exchange (false))
        resetDsp (false);

    // The host's bypass keeps the latency it was told: the input comes out
    // delayed through the same rings as the In/Out crossfade's dry signal.
    dryRings.delayInPlace (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples());

    // Runs after the delay so that the extra outputs carry the delayed signal too.
    copyFirstChannelToExtraOutputs (buffer);
}
