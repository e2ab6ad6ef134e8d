#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/CircuitParameters.h"
#include "engine/K36Engine.h"
#include "engine/LoudnessMatcher.h"
#include "engine/SampleDelay.h"
#include "midi/MidiMap.h"
#include "processor/ChannelDsp.h"
#include "processor/ChannelModeMachine.h"
#include "processor/DryDelayRings.h"
#include "processor/ABCompare.h"
#include "core/PresetData.h"
#include "processor/RescueSnapshot.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <vector>

//==============================================================================
// The object the host talks to: one per plug-in instance. It owns the
// parameter state, the MIDI map and the circuit engines, and drives the
// engines per block (channel modes, trims, In/Out, meters).
//
// Threads: parameters reach the audio thread only through the atomic
// mirrors; the audio thread takes no lock and allocates nothing while the
// host keeps to the prepared block size. stateLock is never taken there.
class PluginProcessor : public juce::AudioProcessor,
                        public juce::AudioProcessorValueTreeState::Listener,
                        public juce::Timer
{
public:
    PluginProcessor();
    ~PluginProcessor() override;

    //==============================================================================
    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}

    using AudioProcessor::processBlock;
    using AudioProcessor::processBlockBypassed;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;

    double getTailLengthSeconds() const override  { return 2.0; }
    bool acceptsMidi() const override             { return true; }
    bool producesMidi() const override            { return false; }
    bool isMidiEffect() const override            { return false; }

    // Only raises a flag: the next block resets the DSP on the audio thread.
    void reset() override                         { resetRequested.store (true); }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override               { return true; }

    int getNumPrograms() override                 { return 1; }
    int getCurrentProgram() override              { return 0; }
    void setCurrentProgram (int) override         {}
    // Hosts and validators expect every listed program to carry a name.
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock&) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout&) const override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void timerCallback() override;

    //==============================================================================
    // Parameters and circuit settings.
    // The twelve parameters in host order, each default read from its mirror.
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // The Circuit choice rounded and held to 0..2.
    int getCircuitIndex() const noexcept;

    // The tone circuit's settings from the live parameters, with the hover
    // audition's neutral values where its mask says so.
    k36::CircuitParameters getCircuitParameters() const noexcept;

    // True when the amplifier runs for the current settings: Amp on, a Load
    // step, STEREO processing and a rate it can run at (or offline rendering).
    bool isAmpRunning() const noexcept;

    // Whether the prepared sample rate lets the amplifier run in real time.
    bool isAmpRateOk() const noexcept   { return ampRateOk.load (std::memory_order_relaxed); }

    //==============================================================================
    // Presets, rescue snapshot and loaded-preset record (ProcessorPresets.cpp,
    // ProcessorRescue.cpp). Message thread only.

    // The role a preset takes: the Channel Mode parameter on a two-channel
    // bus, else STEREO. The mode in force lags the parameter by a fade and
    // only moves while audio runs, so captures never read it.
    int getRoleChannelMode() const noexcept;

    // The current sound; withoutRole leaves Channel Mode and isolate out.
    PresetData capturePreset (const juce::String& name, const juce::String& note, bool withoutRole) const;
    // The sound the A/B slots and the rescue snapshot keep: role kept, no In/Out.
    PresetData captureCurrentPreset() const;
    // The plain value of every parameter, In/Out and Channel Mode included.
    std::map<juce::String, float> getAllPlainValues() const;

    // Sets every stored value that differs (In/Out never) as one host gesture each.
    void applyPreset (const PresetData&);
    // applyPreset with STEREO for a preset without Channel Mode, then both A/B slots.
    void loadPreset (const PresetData&, const juce::String& name);
    // Only the preset's isolate switch and Channel Mode.
    void applyPresetRole (const PresetData&);
    // Loads the bank's Default preset once per processor, without role or isolate.
    void applyStartupDefaultOnce();
    bool stateLacksUiWidth() const;

    void setLoadedPreset (const juce::File&, const juce::String& name);
    juce::String getLoadedPresetName() const;
    juce::String getLoadedPresetPath() const;
    // Forgets the loaded file (the name stays) and the rescue snapshot.
    void clearLoadedPreset();

    void setIsolate (bool shouldBeOn);

    void takeRescueSnapshot();
    // Applies the snapshot once and records its preset as loaded; false without one.
    bool restoreRescueSnapshot();
    void clearRescueSnapshot();
    // After a delete or rename: drops the snapshot when it or the loaded preset lies at or under the file.
    void dropRescueUnder (const juce::File& removed);
    // After a folder rename or a move: the snapshot's path follows.
    void followRescueMove (const juce::File& from, const juce::File& to);
    RescueSnapshot getRescueSnapshot() const;

    // Raised by applyPreset on the message thread, carried out by the next
    // block, so the matcher is only ever touched by the audio thread.
    std::atomic<bool> matcherResetRequested { false };

    //==============================================================================
    // One channel's render: the record the audio thread (and later the wet
    // worker) works from.
    struct WetJob
    {
        PluginProcessor* owner = nullptr;
        const float* input = nullptr;
        float* output = nullptr;     // holds the dry signal one latency late on entry
        int channel = 0;
        int channelCount = 0;
        int samples = 0;
        bool amp = false;
        double inOutTarget = 1.0;
        double inOutStart = 1.0;

        double result = 0.0;         // sum of squares of the trimmed input
        double inOutEnd = 1.0;
        double headroomPeak = 0.0;
    };

    // Runs one channel through the input trim, the tone engine, the load or
    // the amplifier, the output gain and the In/Out crossfade; returns the
    // sum of squares of the trimmed input.
    double renderWetJob (WetJob& job) noexcept;

    // Two channels' jobs of one block in one pass, their tone engines side by
    // side; the same results as renderWetJob on each.
    void renderWetJobPair (WetJob& first, WetJob& second) noexcept;

    // The tone engine's sample for channel c with the era and shelf fades mixed in.
    double processEngineSample (int channel, double x) noexcept;

    // The same for two channels at once, their engines and fade copies side by side.
    void processEngineSamplePair (int first, double xa, int second, double xb, double& ya, double& yb) noexcept;

    // For tests: false renders the channels of a block one at a time, never in pairs.
    bool renderChannelsInPairs = true;

    // Pushes the parameters into the engines: vintage switch with its fade
    // copy, ramps sized by the change, trim targets. Snap applies at once.
    void updateCircuit (bool snap) noexcept;

    // Full: also the dry delay rings (processBlock); partial keeps them (bypass).
    void resetDsp (bool full) noexcept;

    //==============================================================================
    // Read-only views for the user interface and for diagnostics.
    int getPreparedChannelCount() const noexcept        { return preparedChannelCount.load (std::memory_order_relaxed); }
    const ChannelDsp& getChannelDsp (int channel) const { return channels[(size_t) channel]; }
    const ChannelModeMachine& getChannelModeMachine() const noexcept { return modeMachine; }
    int getFadeLengthSamples() const noexcept           { return fadeLength; }

    //==============================================================================
    juce::CriticalSection stateLock;
    juce::String wrapperTypeName;

    juce::String loadedPresetPath;
    juce::int64 loadedPresetModTimeMs = 0;
    juce::String loadedPresetName;
    juce::String startupErrorText;
    bool startupDefaultApplied = false;
    std::atomic<int> stateGeneration { 0 };

    // Plain parameter values for the audio thread, written by parameterChanged.
    std::atomic<float> bassMirror { 0.0f }, trebleMirror { 0.0f }, shelfMirror { 0.0f }, sourceMirror { 0.0f },
                       inputDbMirror { 0.0f }, outputDbMirror { 0.0f }, inOutMirror { 1.0f }, matchMirror { 0.0f },
                       ampMirror { 0.0f }, loadMirror { 0.0f }, circuitMirror { 0.0f }, chanModeMirror { 0.0f };
    std::atomic<bool> ampOn { false };
    std::atomic<int> recomputeCounter { 0 };
    juce::StringArray paramIds;

    juce::AudioProcessorValueTreeState apvts;
    k36p::MidiMap midiMap;

    // The rescue snapshot is guarded by stateLock; the A/B slots belong to the message thread.
    RescueSnapshot rescue;
    ABCompare abCompare { *this };

    // Written by the audio thread, read by the user interface without locks.
    std::atomic<juce::uint32> lastBlockTimeMs { 0 };
    std::atomic<float> meterInputDb { -100.0f }, meterPostInputDb { -100.0f }, meterOutputDb { -100.0f };
    std::atomic<float> headroomLamps[2] { { 0.0f }, { 0.0f } };
    std::atomic<bool> ampOverdriven { false };
    std::atomic<int> effectiveChannelMode { 0 };
    std::atomic<int> overrunCount { 0 };

    // Written by the editor, read once per block.
    std::atomic<bool> isolateOn { false };
    std::atomic<int> auditionMask { 0 };

    enum AuditionBits { auditionBass = 1, auditionTreble = 2, auditionSource = 4,
                        auditionLoad = 8, auditionInput = 16, auditionOutput = 32 };

    enum ChannelMode { modeStereo = 0, modeMid = 1, modeSide = 2, modeLeft = 3, modeRight = 4 };

    //==============================================================================
    // Wet worker: on a stereo bus with the amplifier running, channel 0's job
    // renders on this thread while the audio thread renders channel 1.
    class WetWorker : public juce::Thread
    {
    public:
        explicit WetWorker (PluginProcessor& ownerToUse);
        ~WetWorker() override;
        void run() override;

    private:
        PluginProcessor& owner;
        JUCE_DECLARE_NON_COPYABLE (WetWorker)
    };

    // Points in the split where a test may step in (to hold the worker, or to
    // wait for it) so that the threading tests need no sleeps.
    enum class WetWorkerEvent
    {
        workerWoke, workerTookJob, workerFinishedJob, workerFoundNoJob,   // on the worker
        jobPosted, channelOneRendered, jobTakenBack                       // on the audio thread
    };
    std::function<void (WetWorkerEvent)> wetWorkerTestHook;

    bool isWetWorkerStarted() const noexcept            { return wetWorkerStarted; }
    bool isWetWorkerIdle() const noexcept               { return wetWorkerIdle.load (std::memory_order_acquire); }
    int getWetWorkerStartCount() const noexcept         { return wetWorkerStartCount; }

    //==============================================================================
    // Gain match.
    // Recomputes the match curve when anything that shapes it changed; call
    // with analysisLock held. Returns true when it computed a new curve.
    bool refreshMatchCurve();

    // Guards the match curve: the audio thread and the timer only try it.
    juce::CriticalSection analysisLock;
    k36e::LoudnessMatcher loudnessMatcher;

    std::atomic<bool> matchHandOverArmed { false };
    std::atomic<bool> matchHandOverPending { false };
    std::atomic<bool> matchHandOverDone { false };
    std::atomic<float> matchHandOverDb { 0.0f };

    // The matcher's gain in dB as the last block left it, for the scope.
    std::atomic<float> matchGainDb { 0.0f };

    // Number of match curves computed since construction (for diagnostics).
    std::atomic<int> matchCurveRefreshCount { 0 };

private:
    //==============================================================================
    void registerParameterListeners();
    void writeStartupDefaultPreset();

    int currentLoadStep() const noexcept;
    int requestedChannelMode (int numChannels) const noexcept;
    static int channelModeForValue (float plainValue) noexcept;
    double rateOrDefault() const noexcept;

    void applyLoadStepToLoads (int step) noexcept;
    void clearDspForModeSwitch() noexcept;
    void prepareChannels (int numChannels, double rate);
    void computePerSampleGains (int numSamples, double isolateTarget) noexcept;
    void renderChannels (juce::AudioBuffer<float>&, int numChannels, int numSamples,
                         double inOutTarget, double& postTrimSum, double (&peaks)[2]) noexcept;
    void renderPartMode (juce::AudioBuffer<float>&, int numSamples, double inOutTarget,
                         double& postTrimSum, double (&peaks)[2]) noexcept;
    void updateMeters (const juce::AudioBuffer<float>&, int numChannels, int numSamples,
                       double inputSum, double postTrimSum, int postTrimCount, const double (&peaks)[2]) noexcept;
    double ampPath (ChannelDsp&, k36e::SpeakerLoad&, int step, double y, bool ownLoad) noexcept;

    // Where a render job stands inside its block.
    struct WetJobProgress
    {
        double sum;      // of the squared trimmed input
        double inOut;
    };

    void renderAfterEngine (WetJob&, WetJobProgress&, int sample, double engineOutput) noexcept;
    void finishWetJob (WetJob&, const WetJobProgress&) noexcept;
    void startShelfFadeIfDue (ChannelDsp&) noexcept;
    bool wetWorkerOverran (int numSamples) noexcept;
    // What a block the busy worker made us skip sounds like: each channel's
    // own dry input at the latency.
    void playDryWhileWorkerBusy (juce::AudioBuffer<float>&) noexcept;
    void ensureBlockCapacity (int numSamples);
    // Mono in, stereo out: the outputs past the inputs carry channel 0.
    void copyFirstChannelToExtraOutputs (juce::AudioBuffer<float>&) const noexcept;

    //==============================================================================
    std::atomic<bool> resetRequested { false };

    // Preparation.
    std::atomic<int> preparedChannelCount { 2 };   // read by the editor on the message thread
    int preparedBlockSize = 0;
    double preparedRate = 0.0;
    int latency = 0;
    std::atomic<bool> ampRateOk { false };   // read by the editor while prepareToPlay may write it

    // Per channel.
    std::vector<ChannelDsp> channels;
    int fadeLength = 720;
    int silenceLimit = 48000;
    int overdriveHoldLength = 0;

    // Circuit update.
    k36::CircuitParameters lastApplied;
    float lastBass = 0.0f, lastTreble = 0.0f, lastSource = 0.0f, lastShelf = 0.0f;
    int lastAuditionMask = 0;
    int lastRecomputeSeen = 0;
    bool circuitFirstBlock = true;
    bool trimsFirstBlock = true;

    // Trims (linear gains, one-pole smoothed).
    double inputTrimTarget = 1.0, outputTrimTarget = 1.0;
    double inputTrimCurrent = 1.0, outputTrimCurrent = 1.0;
    double trimCoefficient = 1.0;

    // In/Out crossfade against the delayed dry signal.
    double inOutPosition = 1.0;
    double inOutStep = 1.0;

    // Channel modes.
    ChannelModeMachine modeMachine;
    double isolatePosition = 0.0;
    double isolateStep = 1.0;
    k36e::SampleDelay untouchedDelay;

    // Block buffers.
    juce::AudioBuffer<float> dryCopy;
    DryDelayRings dryRings;
    juce::AudioBuffer<double> partScratch;
    std::vector<double> inputGains, outputGains, modeGains, isolatePositions;

    // Output meter's 3 Hz DC blocker.
    std::vector<double> dcPrevIn, dcPrevOut;
    double dcCoefficient = 1.0;

    std::chrono::steady_clock::time_point blockStart;

    //==============================================================================
    // Wet worker state (processor/WetWorker.cpp).
    bool shouldSplitWetJobs (int numChannels, int numSamples, bool ampRequested) const noexcept;
    void renderSplitChannels (juce::AudioBuffer<float>&, int numSamples, bool ampRequested, double inOutTarget,
                              double& postTrimSum, double (&peaks)[2]) noexcept;
    void restartWetWorkerIfNeeded (double rate, int maxBlock);
    void stopWetWorker();
    void waitForIdleWetWorker() const;
    void notifyWetWorkerTestHook (WetWorkerEvent) const;

    std::atomic<WetJob*> wetJobSlot { nullptr };
    std::atomic<bool> wetWorkerIdle { true };
    juce::WaitableEvent wetWakeUp;
    bool wetWorkerStarted = false;
    int wetWorkerStartCount = 0;
    double wetPreparedRate = 0.0;
    int wetPreparedBlock = 0;
    WetJob wetJobs[2];
    std::vector<float> wetInput, wetOutput;
    bool wetJobLate = false;

    // Declared after everything it uses, so it is destroyed (and joined) first.
    WetWorker wetWorker { *this };

    //==============================================================================
    // Gain match state (processor/GainMatch.cpp).
    void prepareGainMatch (double rate, int numChannels, int maxBlock);
    void startGainMatchFirstBlock();
    void driveGainMatch (int numSamples, bool partMode, int processedIndex, int numChannels) noexcept;
    double nextMatchGain() noexcept;
    void endBridge() noexcept;
    void computeHandOver() noexcept;
    void writePendingHandOver();

    struct MatchCurveInputs
    {
        k36::CircuitParameters params;
        int loadStep = 0;
        int circuitIndex = 0;
        bool amp = false;
        bool valid = false;
    };

    MatchCurveInputs matchCurveCache;
    k36e::K36Engine displayEngine;
    std::vector<const float*> matchChannelPointers;
    std::vector<float> matchComponent;

    double bridgeGain = 1.0, bridgeStep = 0.0;
    int bridgeRampCount = 0;
    bool bridgeActive = false;
    double bridgeOutputGain = 1.0;
    int bridgeTimeout = 0;
    bool matchOnLastBlock = false;
    int offlineRefreshCounter = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};
