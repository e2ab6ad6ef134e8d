/*
 * Renders one channel's job, or two in step: input gain, tone engine, then the loudspeaker load or
 * the amplifier, output gain and the In/Out crossfade. Both render methods pass each engine sample
 * to renderAfterEngine and close with finishWetJob. The gain arrays must be filled beforehand and
 * job.output must hold the delayed dry signal; the state in ChannelDsp carries over between jobs.
 */
#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
    constexpr double silenceThreshold = 0.00031622776601683794;   // -70 dB

    // A load step change that waits for the fade takes effect at once instead.
    void takePendingStepNow (k36e::SpeakerLoad& load) noexcept
    {
        load.pending = false;
        load.applyLoadStep();
        load.fadeLevel = load.on ? 1.0 : 0.0;
    }
}

bool PluginProcessor::isAmpRunning() const noexcept
{
    if (! ampOn.load() || (auditionMask.load (std::memory_order_relaxed) & auditionLoad) != 0)
        return false;

    if (currentLoadStep() < 1 || effectiveChannelMode.load() != modeStereo)
        return false;

    return ampRateOk || isNonRealtime();
}

// Plays one sample through the amplifier into the given load. The view is read first and goes back
// to driveVoltage with the amplifier's output. For a load copy that is fading out, ownLoad is
// false, which leaves ampLoadStep and the overdrive lamp untouched.
double PluginProcessor::ampPath (ChannelDsp& ch, k36e::SpeakerLoad& load, int step, double y, bool ownLoad) noexcept
{
    const auto source = load.theveninView();
    ch.amp.theveninVoltage = source.openVoltage;
    ch.amp.theveninResistance = source.resistance;

    const double a = ch.amp.processSample (y * k36e::AmpModel::driveGain);
    load.driveVoltage (source, a);

    if (ownLoad)
    {
        ch.ampLoadStep = step;

        // The lamp holds for a while after the last overdriven sample.
        if (ch.amp.overdriveCount == ch.lastOverdriveEvents)
        {
            if (ch.overdriveHold >= 1)
                --ch.overdriveHold;
        }
        else
        {
            ch.lastOverdriveEvents = ch.amp.overdriveCount;
            ch.overdriveHold = overdriveHoldLength;
        }
    }

    return -a * k36e::AmpModel::outputGain * k36e::AmpModel::outputScaleForLoadStep (step);
}

// Everything of one channel's sample after its tone engine: the amplifier's
// sleep, the load or the amplifier with their crossfade, the output gain and
// the In/Out crossfade against the delayed dry signal.
[[gnu::always_inline]] inline void PluginProcessor::renderAfterEngine (WetJob& job, WetJobProgress& progress,
                                                                        int i, double y) noexcept
{
    auto& ch = channels[(size_t) job.channel];
    const bool stepOn = ch.load.loadStep >= 1;

    // Silence puts the amplifier to sleep; sound wakes it without a fade,
    // from the state it froze in.
    if (std::abs (y) >= silenceThreshold)
    {
        if (ch.asleep)
        {
            ch.asleep = false;
            // Equals what useAmp becomes below, so the switch test starts no crossfade on waking.
            ch.ampActive = job.amp && stepOn;
            ch.ampCrossfadeCounter = 0;
        }
        ch.silenceCounter = 0;
    }
    else if (! ch.asleep && ++ch.silenceCounter >= silenceLimit)
    {
        ch.asleep = true;
    }

    const bool useAmp = job.amp && stepOn && ! ch.asleep;

    // The running amplifier drives the load without calling its processSample, so a waiting step
    // is taken here, before loadFade can copy the load.
    if (ch.ampActive && ch.load.pending)
        takePendingStepNow (ch.load);

    if (! ch.started)
    {
        ch.started = true;
        ch.ampActive = useAmp;
    }

    if (useAmp != ch.ampActive)
    {
        // The path being left plays on in this copy, so both paths can run during the crossfade
        // without advancing one load twice.
        ch.loadFade = ch.load;
        // During a crossfade the amplifier is still sounding and keeps its state.
        if (useAmp && ch.ampCrossfadeCounter == 0)
            ch.amp.resetToRest();
        ch.ampCrossfadeCounter = fadeLength;
        ch.ampActive = useAmp;
    }

    double out;
    if (ch.ampCrossfadeCounter > 0)
    {
        double newer, older;
        if (useAmp)
        {
            newer = ampPath (ch, ch.load, ch.load.loadStep, y, true);
            older = ch.loadFade.processSample (y);
        }
        else
        {
            newer = ch.load.processSample (y);
            // The live step may already be 0, so the output scale follows the step the amplifier
            // last ran on.
            older = ampPath (ch, ch.loadFade, ch.ampLoadStep, y, false);
        }

        const int k = ch.ampCrossfadeCounter--;
        // With a fadeLength of 480 the older path's weight starts at 480/480 and ends at 1/480;
        // the next sample plays the newer path alone.
        const double w = (double) k / (double) fadeLength;
        out = (1.0 - w) * newer + w * older;

        // An amplifier that was switched off returns to rest; a sleeping one keeps its state for
        // waking.
        if (k == 1 && ! useAmp && ! ch.asleep)
            ch.amp.resetToRest();
    }
    else if (useAmp)
    {
        out = ampPath (ch, ch.load, ch.load.loadStep, y, true);
    }
    else
    {
        out = ch.load.processSample (y);
        if (ch.overdriveHold > 0)
            --ch.overdriveHold;
    }

    // The circuit inverts; the minus puts the polarity back.
    const double wet = -(outputGains[(size_t) i] * out * modeGains[(size_t) i]);
    // Read before the same slot is overwritten with the mix.
    const double delayedDry = (double) job.output[i];

    // Moves by at most inOutStep: a step of 0.01 needs 100 samples from 0 to 1, and the last move
    // does not overshoot.
    progress.inOut += juce::jlimit (-inOutStep, inOutStep, job.inOutTarget - progress.inOut);
    job.output[i] = (float) ((1.0 - progress.inOut) * delayedDry + progress.inOut * wet);
}

void PluginProcessor::finishWetJob (WetJob& job, const WetJobProgress& progress) noexcept
{
    auto& engine = channels[(size_t) job.channel].engine;
    job.inOutEnd = progress.inOut;
    job.headroomPeak = (double) engine.headroomPeak;
    // Cleared once reported, so the next job starts a new peak.
    engine.headroomPeak = 0.0f;
    job.result = progress.sum;
}

double PluginProcessor::renderWetJob (WetJob& job) noexcept
{
    WetJobProgress progress { 0.0, job.inOutStart };

    for (int i = 0; i < job.samples; ++i)
    {
        const double x = (double) job.input[i] * inputGains[(size_t) i];
        progress.sum += x * x;
        renderAfterEngine (job, progress, i, processEngineSample (job.channel, x));
    }

    finishWetJob (job, progress);
    return job.result;
}

// Takes both jobs forward together so their engines can be processed as a pair. The loop uses the
// first job's length for both, and the channels must differ because a ChannelDsp record may
// advance only once per sample.
void PluginProcessor::renderWetJobPair (WetJob& first, WetJob& second) noexcept
{
    jassert (first.samples == second.samples && first.channel != second.channel);

    WetJobProgress a { 0.0, first.inOutStart };
    WetJobProgress b { 0.0, second.inOutStart };

    for (int i = 0; i < first.samples; ++i)
    {
        const double xa = (double) first.input[i] * inputGains[(size_t) i];
        const double xb = (double) second.input[i] * inputGains[(size_t) i];
        a.sum += xa * xa;
        b.sum += xb * xb;

        double ya, yb;
        processEngineSamplePair (first.channel, xa, second.channel, xb, ya, yb);
        renderAfterEngine (first, a, i, ya);
        renderAfterEngine (second, b, i, yb);
    }

    finishWetJob (first, a);
    finishWetJob (second, b);
}
