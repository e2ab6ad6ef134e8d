/*
 * Drives a PluginProcessor as a host would: it sets the bus layout, prepares it and then feeds
 * whole signals through in blocks. The constructor leaves the processor ready to run, and changing
 * rate or blockSize afterwards calls for another prepare. The processor keeps its state between
 * runs, so consecutive calls to run act as one continuous stream. The free functions build test
 * signals and measure the results.
 */
#include "tests/processor/ProcessorRig.h"

#include <cmath>

namespace k36test
{
    ProcessorRig::ProcessorRig (double sampleRate, int size, const juce::AudioChannelSet& channels)
        : rate (sampleRate), blockSize (size), processor (std::make_unique<PluginProcessor>())
    {
        PluginProcessor::BusesLayout layout;
        layout.inputBuses.add (channels);
        layout.outputBuses.add (channels);
        // The same channel set is used for input and output, and it has to be in place before
        // prepare, which readies the processor for that layout.
        processor->setBusesLayout (layout);

        // A split block waits for the worker however slow the machine is (a
        // loaded CI runner, a sanitizer build), so renders do not depend on
        // timing; the worker's own tests set their own hook.
        processor->wetWorkerTestHook = [p = processor.get()] (PluginProcessor::WetWorkerEvent e)
        {
            // The captured raw pointer stays valid because the processor owns this hook. Other
            // events pass straight through.
            if (e == PluginProcessor::WetWorkerEvent::channelOneRendered)
                while (! p->isWetWorkerIdle())
                    juce::Thread::yield();
        };

        prepare();
    }

    void ProcessorRig::prepare()
    {
        // prepareToPlay does not store the rate and block size in the base class, so they are set
        // first for code that asks the processor for them.
        processor->setRateAndBufferSizeDetails (rate, blockSize);
        processor->prepareToPlay (rate, blockSize);
    }

    void ProcessorRig::set (const juce::String& paramId, float plainValue)
    {
        auto* param = processor->apvts.getParameter (paramId);
        jassert (param != nullptr);
        param->setValueNotifyingHost (param->convertTo0to1 (plainValue));
    }

    juce::AudioBuffer<float> ProcessorRig::run (const juce::AudioBuffer<float>& input)
    {
        return runWith (input, false);
    }

    juce::AudioBuffer<float> ProcessorRig::runBypassed (const juce::AudioBuffer<float>& input)
    {
        return runWith (input, true);
    }

    juce::AudioBuffer<float> ProcessorRig::runWith (const juce::AudioBuffer<float>& input, bool bypassed)
    {
        juce::AudioBuffer<float> output (input);
        juce::MidiBuffer midi;

        for (int start = 0; start < output.getNumSamples(); start += blockSize)
        {
            // The last block may be shorter: 1000 samples at a block size of 512 give blocks of
            // 512 and 488.
            const int n = juce::jmin (blockSize, output.getNumSamples() - start);
            // This buffer only refers to the memory of output, so the processor's in-place result
            // lands there directly and the caller's input stays untouched.
            juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, n);

            if (bypassed)
                processor->processBlockBypassed (block, midi);
            else
                processor->processBlock (block, midi);
        }

        return output;
    }

    juce::AudioBuffer<float> makeSine (int channels, int samples, double rate, double hz, float level)
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        // With the default 220 Hz, channel 1 runs at about 293.3 Hz, so swapped or mixed channels
        // show up in a comparison.
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (c, i, level * (float) std::sin (juce::MathConstants<double>::twoPi * hz * (1.0 + c / 3.0) * i / rate));
        return buffer;
    }

    juce::AudioBuffer<float> makeSilence (int channels, int samples)
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        buffer.clear();
        return buffer;
    }

    juce::AudioBuffer<float> concat (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        // The channel count comes from a, so b must have at least as many channels.
        juce::AudioBuffer<float> joined (a.getNumChannels(), a.getNumSamples() + b.getNumSamples());
        for (int c = 0; c < a.getNumChannels(); ++c)
        {
            joined.copyFrom (c, 0, a, c, 0, a.getNumSamples());
            joined.copyFrom (c, a.getNumSamples(), b, c, 0, b.getNumSamples());
        }
        return joined;
    }

    double maxDelayedDifference (const juce::AudioBuffer<float>& out, int outChannel,
                                 const juce::AudioBuffer<float>& in, int inChannel, int delay, int from)
    {
        double worst = 0.0;
        // Starting no earlier than delay keeps i - delay from going negative: with from 0 and
        // delay 100, the first pair is out[100] and in[0]. An empty range returns 0.
        for (int i = juce::jmax (from, delay); i < out.getNumSamples(); ++i)
            worst = juce::jmax (worst, std::abs ((double) out.getSample (outChannel, i) - in.getSample (inChannel, i - delay)));
        return worst;
    }

    double rms (const juce::AudioBuffer<float>& buffer, int channel, int from, int to)
    {
        double sum = 0.0;
        for (int i = from; i < to; ++i)
            sum += (double) buffer.getSample (channel, i) * buffer.getSample (channel, i);
        // The range excludes to. Four samples of 0.5 sum to 1, and the root of 1 / 4 gives 0.5; an
        // empty range divides by 1 and gives 0.
        return std::sqrt (sum / juce::jmax (1, to - from));
    }

    bool allFinite (const juce::AudioBuffer<float>& buffer)
    {
        // Stops at the first NaN or infinity; a buffer without samples counts as finite.
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (c, i)))
                    return false;
        return true;
    }
}
