#pragma once

#include "processor/PluginProcessor.h"
#include "core/PresetData.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <map>

namespace k36test
{
    // Counts what the processor tells its host: gestures and value changes.
    struct HostEvents : juce::AudioProcessorListener
    {
        explicit HostEvents (juce::AudioProcessor& p) : processor (p)  { processor.addListener (this); }
        ~HostEvents() override                                         { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override       { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override      {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override   { ++gestureBegins; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override     { ++gestureEnds; }

        juce::AudioProcessor& processor;
        int changes = 0, gestureBegins = 0, gestureEnds = 0;
    };

    // The wrapper type the next processor is created under, as the
    // framework's plug-in entry sets it; restored when it goes out of scope.
    class ScopedWrapperType
    {
    public:
        explicit ScopedWrapperType (juce::AudioProcessor::WrapperType type);
        ~ScopedWrapperType();

    private:
        juce::AudioProcessor::WrapperType saved;
        JUCE_DECLARE_NON_COPYABLE (ScopedWrapperType)
    };

    // The parameter's plain value as the parameter state holds it.
    float plainValue (const PluginProcessor& p, const juce::String& paramId);

    // Sets a plain value as the host would, without a gesture.
    void setPlain (PluginProcessor& p, const juce::String& paramId, float plainValue);

    // A record holding just these values.
    PresetData makePreset (std::map<juce::String, float> values, bool isolate = false);

    // Writes a preset file at the bank-relative key and returns it.
    juce::File writeBankPreset (const juce::String& key, const PresetData& preset);

    // Removes everything below the bank root (the root itself stays).
    void emptyPresetBank();

    // The framework's binary block around an XML text, as a host would hand it back.
    juce::MemoryBlock binaryStateFromXml (const juce::String& xmlText);
    juce::MemoryBlock saveState (PluginProcessor& p);
    void restoreState (PluginProcessor& p, const juce::MemoryBlock& block);
}
