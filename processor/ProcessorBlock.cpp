/*
 * Runs each audio block through the engines and publishes the meters. The input passes SafeInput
 * into dryCopy, the buffer is refilled with the delayed dry signal, and the renders mix the
 * processed sound into it by the In/Out position. Either renderChannels processes the channels
 * alike, or renderPartMode processes one component and rejoins it with the other. The renders read
 * per-sample gain arrays, so circuit update, mode switch, gain match, gains, render and meters
 * must keep that order. Requests raised on other threads are carried out at the start of a block.
 */
#include "processor/PluginProcessor.h"
#include "processor/SafeInput.h"

#include <cmath>

namespace
{
    // Samples at 0.5 have a mean square of 0.25 and read -6.02 dB. The floor makes silence read
    // -100 dB, and a count of 0 is taken as 1 so that nothing is divided by zero.
    float levelDb (double sumOfSquares, double count) noexcept
    {
        const double meanSquare = sumOfSquares / juce::jmax (1.0, count);
        return (float) (10.0 * std::log10 (juce::jmax (1.0e-10, meanSquare)));
    }
}

void PluginProcessor::ensureBlockCapacity (int numSamples)
{
    // Only a host that breaks its promised block size gets here with more:
    // growing is an allocation on the audio thread, but the block is processed.
    if ((int) inputGains.size() < numSamples)
    {
        // Only inputGains is measured above, so these four vectors must always be sized together.
        for (auto* v : { &inputGains, &outputGains, &modeGains, &isolatePositions })
            v->resize ((size_t) numSamples, 1.0);
    }

    // Growing drops the old contents, so it has to happen before processBlock fills dryCopy.
    if (dryCopy.getNumSamples() < numSamples)
        dryCopy.setSize (dryCopy.getNumChannels(), numSamples, false, true, true);

    if (partScratch.getNumSamples() < numSamples)
        partScratch.setSize (2, numSamples, false, true, true);
}

// Runs when modeMachine.beginBlock reports a switch, so that no filter state from the old
// component sounds in the new one. The dry rings are left alone and the dry signal runs on
// unbroken.
void PluginProcessor::clearDspForModeSwitch() noexcept
{
    for (auto& ch : channels)
    {
        ch.engine.reset();
        ch.load.reset();
        ch.eraFadeCounter = 0;
        ch.shelfFadeCounter = 0;
    }

    untouchedDelay.clear();
    loudnessMatcher.reset();
}

// Fills the gain arrays the renders read. The trims cover a fixed fraction of the remaining
// distance per sample: with a coefficient of 0.1, going from 1.0 to 0.5 gives 0.95, then 0.905.
// nextMatchGain and modeMachine.nextGain advance their own state, so each is called once per
// sample.
void PluginProcessor::computePerSampleGains (int numSamples, double isolateTarget) noexcept
{
    // A smoother that went non-finite never comes back by itself: restart it.
    if (! std::isfinite (inputTrimCurrent))
        inputTrimCurrent = inputTrimTarget;
    if (! std::isfinite (outputTrimCurrent))
        outputTrimCurrent = outputTrimTarget;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto s = (size_t) i;
        inputTrimCurrent += trimCoefficient * (inputTrimTarget - inputTrimCurrent);
        outputTrimCurrent += trimCoefficient * (outputTrimTarget - outputTrimCurrent);

        inputGains[s] = inputTrimCurrent;
        outputGains[s] = nextMatchGain() * outputTrimCurrent;
        modeGains[s] = modeMachine.nextGain();

        // Linear, unlike the trims: at most isolateStep per sample, with a shorter last step that
        // lands on the target.
        isolatePosition += juce::jlimit (-isolateStep, isolateStep, isolateTarget - isolatePosition);
        isolatePositions[s] = isolatePosition;
    }
}

void PluginProcessor::renderChannels (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples,
                                      double inOutTarget, double& postTrimSum, double (&peaks)[2]) noexcept
{
    const bool ampRequested = ampOn.load() && (ampRateOk || isNonRealtime());

    if (ampRequested && ! channels.empty() && channels.front().load.loadStep >= 1)
    {
        // The first channel's load step stands for all channels; below step 1 the feedback scale
        // keeps its last value.
        const double feedback = k36e::AmpModel::feedbackScaleForLoadStep (channels.front().load.loadStep);
        for (auto& ch : channels)
            ch.amp.feedbackScale = feedback;
    }

    // Cleared before either path, since processBlock reads it after the render to choose the
    // meter's sample count.
    wetJobLate = false;
    if (shouldSplitWetJobs (numChannels, numSamples, ampRequested))
    {
        renderSplitChannels (buffer, numSamples, ampRequested, inOutTarget, postTrimSum, peaks);
        return;
    }

    // Each channel starts its crossfade from the same inOutPosition. Moving the member between
    // pairs would put channel 2 further along than channel 0, so it is stored once after the loop.
    double inOutEnd = inOutPosition;

    // Neighbouring channels render in pairs; a lone last channel on its own.
    for (int c = 0, count = 0; c < numChannels; c += count)
    {
        // Three channels render as 0 with 1, then 2 alone.
        count = renderChannelsInPairs ? juce::jmin (2, numChannels - c) : 1;
        WetJob jobs[2];

        for (int k = 0; k < count; ++k)
        {
            auto& job = jobs[k];
            job.owner = this;
            job.channelCount = numChannels;
            job.samples = numSamples;
            job.amp = ampRequested;
            job.inOutTarget = inOutTarget;
            job.channel = c + k;
            job.input = dryCopy.getReadPointer (c + k);
            job.output = buffer.getWritePointer (c + k);
            job.inOutStart = inOutPosition;
        }

        if (count == 2)
            renderWetJobPair (jobs[0], jobs[1]);
        else
            renderWetJob (jobs[0]);

        for (int k = 0; k < count; ++k)
        {
            postTrimSum += jobs[k].result;

            // Wider buses share the two lamps; the louder channel wins.
            auto& peak = peaks[(c + k) % 2];
            peak = juce::jmax (peak, jobs[k].headroomPeak);

            inOutEnd = jobs[k].inOutEnd;
        }
    }

    inOutPosition = inOutEnd;

    bool overdriven = false;
    for (int c = 0; c < numChannels; ++c)
        overdriven = overdriven || channels[(size_t) c].overdriveHold > 0;
    ampOverdriven.store (overdriven);
}

// Processes one of the two parts in partScratch, passes the other through, and rebuilds left and
// right. Only the processed part's engine and load run.
void PluginProcessor::renderPartMode (juce::AudioBuffer<float>& buffer, int numSamples, double inOutTarget,
                                      double& postTrimSum, double (&peaks)[2]) noexcept
{
    const int mode = modeMachine.getActiveMode();
    const int processedIndex = (mode == modeSide || mode == modeRight) ? 1 : 0;
    auto& ch = channels[(size_t) processedIndex];

    const double* processed = partScratch.getReadPointer (processedIndex);
    const double* untouched = partScratch.getReadPointer (1 - processedIndex);
    float* out0 = buffer.getWritePointer (0);
    float* out1 = buffer.getWritePointer (1);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto s = (size_t) i;
        const double x = inputGains[s] * processed[i];
        postTrimSum += x * x;

        const double y = processEngineSample (processedIndex, x);
        const double w = -(outputGains[s] * ch.load.processSample (y));
        // The untouched part is delayed by the latency so that it lines up with the processed one
        // when they are joined.
        const double u = latency > 0 ? untouchedDelay.process (untouched[i]) : untouched[i];

        double left, right;
        // Mid and side undo the split made in processBlock. Left 0.8 and right 0.2 split into mid
        // 0.5 and side 0.3; their sum and difference give 0.8 and 0.2 again.
        switch (mode)
        {
            case modeMid:   left = w + u; right = w - u; break;
            case modeSide:  left = u + w; right = u - w; break;
            case modeLeft:  left = w;     right = u;     break;
            default:        left = u;     right = w;     break;
        }

        // At full isolate both channels carry the processed part alone.
        const double iso = isolatePositions[s];
        const double gain = modeGains[s];
        left = gain * (left + iso * (w - left));
        right = gain * (right + iso * (w - right));

        // The buffer still holds the delayed dry samples here; they must be read before the mix
        // overwrites them.
        const double d0 = (double) out0[i];
        const double d1 = (double) out1[i];

        inOutPosition += juce::jlimit (-inOutStep, inOutStep, inOutTarget - inOutPosition);
        out0[i] = (float) ((1.0 - inOutPosition) * d0 + inOutPosition * left);
        out1[i] = (float) ((1.0 - inOutPosition) * d1 + inOutPosition * right);
    }

    // The other part's peak stays 0, so its lamp fades. Clearing headroomPeak keeps this block's
    // peak out of the next one.
    peaks[processedIndex] = (double) ch.engine.headroomPeak;
    ch.engine.headroomPeak = 0.0f;
}

void PluginProcessor::updateMeters (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples,
                                    double inputSum, double postTrimSum, int postTrimCount, const double (&peaks)[2]) noexcept
{
    meterInputDb.store (levelDb (inputSum, (double) numSamples * numChannels));
    meterPostInputDb.store (levelDb (postTrimSum, (double) postTrimCount));

    // The output meter ignores DC and the lowest rumble (3 Hz blocker).
    double outputSum = 0.0;
    for (int c = 0; c < numChannels; ++c)
    {
        const float* data = buffer.getReadPointer (c);
        auto& prevIn = dcPrevIn[(size_t) c];
        auto& prevOut = dcPrevOut[(size_t) c];

        for (int i = 0; i < numSamples; ++i)
        {
            const double x = (double) data[i];

            // One bad sample would otherwise hold the blocker, and the meter, at NaN for good.
            if (! std::isfinite (x))
            {
                prevIn = 0.0;
                prevOut = 0.0;
                continue;
            }

            // First-order high pass: for a constant input x - prevIn is 0, which leaves only the
            // decaying prevOut.
            const double y = dcCoefficient * (prevOut + x - prevIn);
            prevIn = x;
            prevOut = y;
            outputSum += y * y;
        }
    }
    meterOutputDb.store (levelDb (outputSum, (double) numSamples * numChannels));

    const double inOut = juce::jlimit (0.0, 1.0, inOutPosition);
    // The fall has a time constant of 60 ms whatever the block size: at 48 kHz, 480 samples scale
    // a lamp by about 0.846 and 2880 by 0.368.
    const double decay = std::exp (-numSamples / (rateOrDefault() * 0.06));

    for (int lamp = 0; lamp < 2; ++lamp)
    {
        // Lamps rise at once and fall by the decay; the In/Out factor darkens them as the
        // processed sound is faded out.
        const double v = juce::jlimit (0.0, 1.0, peaks[lamp]) * inOut;
        const double current = (double) headroomLamps[lamp].load();
        headroomLamps[lamp].store ((float) (v > current ? v : current * decay));
    }
}

void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();
    blockStart = std::chrono::steady_clock::now();

    // Before the first preparation there is nothing to run the audio through.
    if (channels.empty())
        return;

    // Tested before anything touches the engines, because a busy worker may still be using one.
    // Returning here leaves the reset flags raised for a later block.
    if (wetWorkerOverran (numSamples))
    {
        playDryWhileWorkerBusy (buffer);
        return;
    }

    if (resetRequested.exchange (false))
        resetDsp (true);

    // Preset applies on the message thread ask for this; only this thread touches the matcher.
    if (matcherResetRequested.exchange (false))
        loudnessMatcher.reset();

    midiMap.handleMidiBuffer (midi);
    lastBlockTimeMs.store (juce::Time::getMillisecondCounter());

    if (auto* host = getPlayHead())
        if (const auto position = host->getPosition())
            if (const auto seconds = position->getTimeInSeconds())
                for (auto& ch : channels)
                    for (auto* engine : { &ch.engine, &ch.eraFade, &ch.shelfFade })
                        engine->setTimelinePosition (*seconds);

    // Read before the flag is lowered, so the first block applies the settings at once instead of
    // ramping. That block also takes the recompute counter as seen, and so replays no history for
    // earlier requests.
    const bool snap = circuitFirstBlock;
    if (circuitFirstBlock)
    {
        circuitFirstBlock = false;
        lastRecomputeSeen = recomputeCounter.load();
    }

    applyLoadStepToLoads (currentLoadStep());
    updateCircuit (snap);

    // Comparing counts lets several requests between two blocks lead to a single replay.
    if (const int count = recomputeCounter.load(); count != lastRecomputeSeen)
    {
        lastRecomputeSeen = count;
        for (auto& ch : channels)
            ch.engine.replayHistory();
    }

    const double inOutTarget = inOutMirror.load() > 0.5f ? 1.0 : 0.0;

    // Comes after updateCircuit has set the trim targets, so the input trim and the In/Out
    // position start on target without a glide.
    if (trimsFirstBlock)
    {
        trimsFirstBlock = false;
        inputTrimCurrent = inputTrimTarget;
        // A hand-over in flight keeps the trim where the bridge expects it.
        outputTrimCurrent = bridgeActive ? bridgeOutputGain : outputTrimTarget;
        inOutPosition = inOutTarget;
        startGainMatchFirstBlock();
    }

    const int preparedChannels = preparedChannelCount.load (std::memory_order_relaxed);
    // The smaller count keeps both the prepared per-channel state and the host's buffer in range.
    const int numChannels = juce::jmin (preparedChannels, buffer.getNumChannels());
    ensureBlockCapacity (numSamples);

    // The dry copy feeds every render; a non-finite input sample becomes
    // silence there, so it can neither reach the output through the dry path
    // nor lock a meter at NaN, and an absurd level is held within reach.
    double inputSum = 0.0;
    for (int c = 0; c < numChannels; ++c)
    {
        const float* in = buffer.getReadPointer (c);
        float* dry = dryCopy.getWritePointer (c);
        for (int i = 0; i < numSamples; ++i)
        {
            const float x = SafeInput::clean (in[i]);
            dry[i] = x;
            inputSum += (double) x * x;
        }
    }

    // The buffer takes the dry signal one latency late, which every render
    // mixes against; the audio thread alone moves the rings, so a late wet
    // worker never holds one.
    for (int c = 0; c < numChannels; ++c)
        buffer.copyFrom (c, 0, dryCopy, c, 0, numSamples);
    // From here the undelayed signal exists only in dryCopy, which the renders take as their
    // input.
    dryRings.delayInPlace (buffer.getArrayOfWritePointers(), numChannels, numSamples);

    const bool twoChannels = preparedChannels == 2 && numChannels == 2;
    if (modeMachine.beginBlock (requestedChannelMode (twoChannels ? 2 : 1)))
        clearDspForModeSwitch();

    const int mode = modeMachine.getActiveMode();
    effectiveChannelMode.store (mode);
    const bool partMode = twoChannels && mode != modeStereo;

    if (partMode)
    {
        const bool midSide = mode == modeMid || mode == modeSide;
        const float* left = dryCopy.getReadPointer (0);
        const float* right = dryCopy.getReadPointer (1);
        double* c0 = partScratch.getWritePointer (0);
        double* c1 = partScratch.getWritePointer (1);

        for (int i = 0; i < numSamples; ++i)
        {
            const double l = left[i], r = right[i];
            c0[i] = midSide ? (l + r) * 0.5 : l;
            c1[i] = midSide ? (l - r) * 0.5 : r;
        }
    }

    const int processedIndex = (mode == modeSide || mode == modeRight) ? 1 : 0;
    // Must precede computePerSampleGains: ending a bridge moves outputTrimCurrent and may start a
    // glide, and this block's gains have to include both.
    driveGainMatch (numSamples, partMode, processedIndex, numChannels);

    // Outside the part modes the target is 0, so isolation glides out instead of keeping its old
    // position for the next part mode.
    computePerSampleGains (numSamples, partMode && isolateOn.load() ? 1.0 : 0.0);

    double postTrimSum = 0.0;
    double peaks[2] { 0.0, 0.0 };

    if (partMode)
        renderPartMode (buffer, numSamples, inOutTarget, postTrimSum, peaks);
    else
        renderChannels (buffer, numChannels, numSamples, inOutTarget, postTrimSum, peaks);

    // After a late worker only channel 1 was measured.
    const int postTrimCount = (partMode || wetJobLate) ? numSamples : numSamples * numChannels;
    // For 512 stereo samples the post-trim sum is averaged over 1024 values, in a part mode over
    // 512.
    updateMeters (buffer, numChannels, numSamples, inputSum, postTrimSum, postTrimCount, peaks);

    copyFirstChannelToExtraOutputs (buffer);
}

// Runs last, so the copy carries the finished channel 0. With one input and two outputs it fills
// channel 1; with equal counts the loop does nothing. Without an input channel there is no source
// to copy.
void PluginProcessor::copyFirstChannelToExtraOutputs (juce::AudioBuffer<float>& buffer) const noexcept
{
    if (getTotalNumInputChannels() < 1)
        return;

    const int outputs = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());
    for (int c = getTotalNumInputChannels(); c < outputs; ++c)
        buffer.copyFrom (c, 0, buffer, 0, 0, buffer.getNumSamples());
}
