#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace host
{
    // The plug-in's component state as a DAW stores it in a session: the bytes
    // IComponent::getState writes, handed back unchanged through IComponent::setState.
    // Without JUCE's host wrapping around them, so a test can hand any bytes at all.
    std::optional<juce::MemoryBlock> getComponentState (juce::AudioPluginInstance&);

    // True when the plug-in took the bytes (kResultTrue); nullopt when the plug-in
    // has no VST3 component.
    std::optional<bool> setComponentState (juce::AudioPluginInstance&, const juce::MemoryBlock& bytes);

    // The latency the plug-in's audio processor gives when asked directly, before
    // its report has travelled to the host's side; nullopt without a VST3 processor.
    std::optional<int> getProcessorLatency (juce::AudioPluginInstance&);
}
