#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "midi/MidiMap.h"

namespace k36test
{
    // The smallest processor a MidiMap can bind to: the twelve parameters in the
    // plug-in's order with its automation flags, and nothing else.
    class MidiTestProcessor : public juce::AudioProcessor
    {
    public:
        MidiTestProcessor();

        const juce::String getName() const override                 { return "MidiTest"; }
        void prepareToPlay (double, int) override                   {}
        void releaseResources() override                            {}
        using AudioProcessor::processBlock;
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        double getTailLengthSeconds() const override                { return 0.0; }
        bool acceptsMidi() const override                           { return true; }
        bool producesMidi() const override                          { return false; }
        juce::AudioProcessorEditor* createEditor() override         { return nullptr; }
        bool hasEditor() const override                             { return false; }
        int getNumPrograms() override                               { return 1; }
        int getCurrentProgram() override                            { return 0; }
        void setCurrentProgram (int) override                       {}
        const juce::String getProgramName (int) override            { return {}; }
        void changeProgramName (int, const juce::String&) override  {}
        void getStateInformation (juce::MemoryBlock&) override      {}
        void setStateInformation (const void*, int) override        {}

        // Normalised value of a parameter, for checking what a controller did.
        float normalisedValue (const juce::String& paramId) const;

        juce::AudioProcessorValueTreeState apvts;
    };

    // A processor with a map bound to it, constructed as the plug-in does
    // (so it starts from the mapping files on disk).
    struct MappedProcessor
    {
        MappedProcessor() { map.initialise(); }

        MidiTestProcessor processor;
        k36p::MidiMap map { processor.apvts };
    };
}
