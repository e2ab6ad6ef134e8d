/*
 * Builds the parameter set that a MIDI map is bound to in tests and reads parameter values back in
 * normalised form. The layout is made while apvts is being constructed, so every parameter is
 * registered with the processor before a map can look one up.
 */
#include "tests/midi/MidiTestProcessor.h"

#include "processor/ParamIDs.h"

namespace k36test
{
    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
    {
        using Attributes = juce::AudioParameterFloatAttributes;
        const auto notAutomatable = juce::AudioParameterBoolAttributes().withAutomatable (false);
        // All float parameters share the default 0, so each range given below has to contain 0. A
        // step of 0, as for source, means that values are not snapped.
        const auto floatParam = [] (const juce::String& id, const juce::String& name, float lo, float hi, float step)
        {
            return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name,
                                                                juce::NormalisableRange<float> (lo, hi, step), 0.0f, Attributes());
        };

        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        // The argument order fixes the parameter indexes: bass is 0, treble 1 and chanmode 11, so
        // a new entry in the middle shifts all that follow. The choice lists also set the spacing
        // of normalised values: the six entries of load lie 0.2 apart, the three of version 0.5.
        layout.add (floatParam (ParamIDs::bass, "Bass", -1.0f, 1.0f, 0.001f),
                    floatParam (ParamIDs::treble, "Treble", -1.0f, 1.0f, 0.001f),
                    floatParam (ParamIDs::ztap, "Shelf", 0.0f, 1.0f, 0.001f),
                    floatParam (ParamIDs::source, "Source Ohms", 0.0f, 1.0f, 0.0f),
                    floatParam (ParamIDs::input, "Input dB", -12.0f, 12.0f, 0.01f),
                    floatParam (ParamIDs::output, "Output dB", -24.0f, 24.0f, 0.01f),
                    std::make_unique<juce::AudioParameterBool> (juce::ParameterID { ParamIDs::inout, 1 }, "In/Out", true),
                    std::make_unique<juce::AudioParameterBool> (juce::ParameterID { ParamIDs::match, 1 }, "Match", false, notAutomatable),
                    std::make_unique<juce::AudioParameterBool> (juce::ParameterID { ParamIDs::amp, 1 }, "Amp", false, notAutomatable),
                    std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { ParamIDs::load, 1 }, "Load",
                                                                  juce::StringArray { "OFF", "0.7", "1.5", "2.5", "3.5", "7.0" }, 0),
                    std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { ParamIDs::version, 1 }, "Circuit",
                                                                  juce::StringArray { "1952", "1957", "1957 ALT" }, 0),
                    std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { ParamIDs::chanmode, 1 }, "Channel Mode",
                                                                  juce::StringArray { "STEREO", "MID", "SIDE", "L", "R" }, 0,
                                                                  juce::AudioParameterChoiceAttributes().withAutomatable (false)));
        return layout;
    }

    // The null pointer means there is no undo manager, so parameter changes are not recorded for
    // undo. The AudioProcessor base is complete before apvts adds its parameters to it.
    MidiTestProcessor::MidiTestProcessor()
        : AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo())
                                           .withOutput ("Output", juce::AudioChannelSet::stereo())),
          apvts (*this, nullptr, "K36", createLayout())
    {
    }

    // The result is 0 to 1 for a known ID, so -1 cannot be confused with a real value. For
    // example, input at 0 dB in its range of -12 to 12 reads (0 + 12) / 24 = 0.5.
    float MidiTestProcessor::normalisedValue (const juce::String& paramId) const
    {
        auto* parameter = apvts.getParameter (paramId);
        return parameter != nullptr ? parameter->getValue() : -1.0f;
    }
}
