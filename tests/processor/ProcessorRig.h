#pragma once

#include "processor/PluginProcessor.h"

#include <memory>
#include <vector>

namespace k36test
{
    // One prepared processor and the plumbing to feed it whole signals in blocks.
    class ProcessorRig
    {
    public:
        explicit ProcessorRig (double sampleRate = 48000.0, int blockSize = 512,
                               const juce::AudioChannelSet& channels = juce::AudioChannelSet::stereo());

        PluginProcessor& operator*() noexcept   { return *processor; }
        PluginProcessor* operator->() noexcept  { return processor.get(); }

        // Sets a parameter's plain value as a host would (normalised, notifying).
        void set (const juce::String& paramId, float plainValue);

        void prepare();

        // Runs the signal through processBlock in blocks of blockSize and
        // returns the output (same channel count as the input).
        juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input);
        juce::AudioBuffer<float> runBypassed (const juce::AudioBuffer<float>& input);

        int latency() const { return processor->getLatencySamples(); }

        double rate;
        int blockSize;

    private:
        juce::AudioBuffer<float> runWith (const juce::AudioBuffer<float>& input, bool bypassed);

        std::unique_ptr<PluginProcessor> processor;
    };

    // A test signal: a sine per channel (channel c at hz x (1 + c / 3)) of the given level.
    juce::AudioBuffer<float> makeSine (int channels, int samples, double rate, double hz = 220.0, float level = 0.3f);

    // Silence, to append to or to test with.
    juce::AudioBuffer<float> makeSilence (int channels, int samples);

    // The signals one after the other.
    juce::AudioBuffer<float> concat (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

    // The largest |difference| between out[i] and in[i - delay] from sample `from` on.
    double maxDelayedDifference (const juce::AudioBuffer<float>& out, int outChannel,
                                 const juce::AudioBuffer<float>& in, int inChannel, int delay, int from);

    double rms (const juce::AudioBuffer<float>& buffer, int channel, int from, int to);
    bool allFinite (const juce::AudioBuffer<float>& buffer);
}
