#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace host
{
    // Loads the first plug-in in a .vst3 bundle through JUCE's VST3 hosting;
    // null with the reason in error.
    std::unique_ptr<juce::AudioPluginInstance> loadPlugin (const juce::File& bundle, double rate, int blockSize,
                                                           juce::String& error);

    // The plug-in's own parameters: everything but the wrapper's bypass and
    // the hidden MIDI controller parameters the VST3 wrapper adds.
    juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance&);

    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance&, const juce::String& name);

    void prepare (juce::AudioPluginInstance&, double rate, int blockSize);

    // Runs the signal through the plug-in in blocks, in place.
    void process (juce::AudioPluginInstance&, juce::AudioBuffer<float>& signal, int blockSize);

    // A chord over a slow sweep: enough to hear the tone controls.
    juce::AudioBuffer<float> makeDemoSignal (double rate, double seconds);

    bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double rate);
    bool readWav (const juce::File& file, juce::AudioBuffer<float>& buffer, double& rate);
}
