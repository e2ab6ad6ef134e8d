#include "processor/PluginProcessor.h"
#include "processor/SafeInput.h"

#include <algorithm>
#include <thread>

namespace
{
    using Clock = std::chrono::steady_clock;

    constexpr int minimumSplitSamples = 64;

    Clock::duration durationOf (int samples, double rate) noexcept
    {
        return std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (samples / rate));
    }
}

//==============================================================================
PluginProcessor::WetWorker::WetWorker (PluginProcessor& ownerToUse)
    : juce::Thread ("K36 Wet Worker"), owner (ownerToUse)
{
}

PluginProcessor::WetWorker::~WetWorker()
{
    // The processor stops the thread before its members go; this only guards
    // against a thread left running by a path that forgot to.
    jassert (! isThreadRunning());
    signalThreadShouldExit();
    owner.wetWakeUp.signal();
    stopThread (-1);
}

void PluginProcessor::WetWorker::run()
{
    for (;;)
    {
        owner.wetWakeUp.wait (-1);

        if (threadShouldExit())
            return;

        owner.notifyWetWorkerTestHook (WetWorkerEvent::workerWoke);

        // An empty slot means the audio thread took the job back.
        if (auto* job = owner.wetJobSlot.exchange (nullptr, std::memory_order_acq_rel))
        {
            owner.notifyWetWorkerTestHook (WetWorkerEvent::workerTookJob);

            // Both channels must compute alike, so the worker flushes denormals too.
            const juce::ScopedNoDenormals noDenormals;
            owner.renderWetJob (*job);
            owner.notifyWetWorkerTestHook (WetWorkerEvent::workerFinishedJob);
            owner.wetWorkerIdle.store (true, std::memory_order_release);
        }
        else
        {
            owner.notifyWetWorkerTestHook (WetWorkerEvent::workerFoundNoJob);
        }
    }
}

//==============================================================================
void PluginProcessor::notifyWetWorkerTestHook (WetWorkerEvent event) const
{
    if (wetWorkerTestHook)
        wetWorkerTestHook (event);
}

bool PluginProcessor::wetWorkerOverran (int numSamples) noexcept
{
    if (wetWorkerIdle.load (std::memory_order_acquire))
        return false;

    // A late job from the last block is still running; give it one block's time.
    const auto budget = durationOf (juce::jmax (minimumSplitSamples, numSamples), rateOrDefault());
    const auto start = Clock::now();

    for (;;)
    {
        if (wetWorkerIdle.load (std::memory_order_acquire))
            return false;

        if (Clock::now() - start > budget)
        {
            overrunCount.fetch_add (1);
            return true;
        }

        std::this_thread::yield();
    }
}

void PluginProcessor::playDryWhileWorkerBusy (juce::AudioBuffer<float>& buffer) noexcept
{
    // The late worker still owns channel 0's engine state and the shared
    // per-sample gains, but no dry ring: the host hears every channel's own
    // input, cleaned, at the latency it was told, and the rings stay in step
    // for the blocks after.
    const int numSamples = buffer.getNumSamples();
    const int numChannels = juce::jmin (dryRings.getNumChannels(), buffer.getNumChannels());

    for (int c = 0; c < numChannels; ++c)
    {
        float* data = buffer.getWritePointer (c);
        for (int i = 0; i < numSamples; ++i)
            data[i] = SafeInput::clean (data[i]);
    }

    dryRings.delayInPlace (buffer.getArrayOfWritePointers(), numChannels, numSamples);
}

bool PluginProcessor::shouldSplitWetJobs (int numChannels, int numSamples, bool ampRequested) const noexcept
{
    return wetWorkerStarted
        && ampRequested
        && ! channels.empty() && channels.front().load.loadStep >= 1
        && numChannels == 2
        && ! isNonRealtime()
        && numSamples >= minimumSplitSamples && numSamples <= preparedBlockSize
        && wetWorkerIdle.load (std::memory_order_acquire);
}

void PluginProcessor::renderSplitChannels (juce::AudioBuffer<float>& buffer, int numSamples, bool ampRequested,
                                           double inOutTarget, double& postTrimSum, double (&peaks)[2]) noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        auto& job = wetJobs[c];
        job.owner = this;
        job.channel = c;
        job.channelCount = 2;
        job.samples = numSamples;
        job.amp = ampRequested;
        job.inOutTarget = inOutTarget;
        job.inOutStart = inOutPosition;
    }

    // The worker never touches the host buffer: channel 0 renders between
    // private copies, its output starting as the delayed dry signal.
    auto& job0 = wetJobs[0];
    auto& job1 = wetJobs[1];
    const float* dry0 = dryCopy.getReadPointer (0);
    std::copy (dry0, dry0 + numSamples, wetInput.begin());
    const float* delayed0 = buffer.getReadPointer (0);
    std::copy (delayed0, delayed0 + numSamples, wetOutput.begin());
    job0.input = wetInput.data();
    job0.output = wetOutput.data();
    job1.input = dryCopy.getReadPointer (1);
    job1.output = buffer.getWritePointer (1);

    const auto deadline = blockStart + durationOf (numSamples, rateOrDefault());

    wetWorkerIdle.store (false, std::memory_order_release);
    wetJobSlot.store (&job0, std::memory_order_release);
    wetWakeUp.signal();
    notifyWetWorkerTestHook (WetWorkerEvent::jobPosted);

    renderWetJob (job1);
    notifyWetWorkerTestHook (WetWorkerEvent::channelOneRendered);

    bool late = false;

    if (wetJobSlot.exchange (nullptr, std::memory_order_acq_rel) == &job0)
    {
        // The worker had not started it yet: cheaper to render it here than to wait.
        renderWetJob (job0);
        wetWorkerIdle.store (true, std::memory_order_release);
        notifyWetWorkerTestHook (WetWorkerEvent::jobTakenBack);
    }
    else
    {
        while (! wetWorkerIdle.load (std::memory_order_acquire))
        {
            if (Clock::now() > deadline)
            {
                late = true;
                break;
            }

            std::this_thread::yield();
        }
    }

    float* out0 = buffer.getWritePointer (0);

    if (late)
    {
        // The worker finishes into the private buffers later; the next block's
        // guard waits for it. This block gets channel 1 on both sides.
        std::copy (job1.output, job1.output + numSamples, out0);
        postTrimSum += job1.result;
        peaks[0] = 0.0;
        overrunCount.fetch_add (1);
    }
    else
    {
        std::copy (wetOutput.begin(), wetOutput.begin() + numSamples, out0);
        postTrimSum += job0.result;
        postTrimSum += job1.result;
        peaks[0] = job0.headroomPeak;
    }

    peaks[1] = job1.headroomPeak;
    wetJobLate = late;

    // Both jobs advance the In/Out position alike.
    inOutPosition = job1.inOutEnd;

    // A late channel 0 is still the worker's: its lamp counter is not read.
    ampOverdriven.store ((! late && channels[0].overdriveHold > 0) || channels[1].overdriveHold > 0);
}

//==============================================================================
void PluginProcessor::waitForIdleWetWorker() const
{
    while (! wetWorkerIdle.load (std::memory_order_acquire))
        juce::Thread::sleep (1);
}

void PluginProcessor::stopWetWorker()
{
    wetWorker.signalThreadShouldExit();
    wetWakeUp.signal();
    wetWorker.stopThread (-1);
}

void PluginProcessor::restartWetWorkerIfNeeded (double rate, int maxBlock)
{
    if (wetWorkerStarted && wetWorker.isThreadRunning()
         && rate == wetPreparedRate && maxBlock == wetPreparedBlock)
        return;

    stopWetWorker();

    wetPreparedRate = rate;
    wetPreparedBlock = maxBlock;
    wetWorkerIdle.store (true, std::memory_order_release);
    wetJobSlot.store (nullptr, std::memory_order_release);
    wetWakeUp.reset();

    wetWorkerStarted = wetWorker.startThread (juce::Thread::Priority::highest);
    if (wetWorkerStarted)
        ++wetWorkerStartCount;
}
