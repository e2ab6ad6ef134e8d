#include "processor/PluginProcessor.h"
#include "processor/ParamIDs.h"

PluginProcessor::PluginProcessor()
    : AudioProcessor (BusesProperties().withInput  ("Input",  juce::AudioChannelSet::stereo(), true)
                                       .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

PluginProcessor::~PluginProcessor() = default;

const juce::String PluginProcessor::getName() const { return ProductStrings::productName; }

void PluginProcessor::prepareToPlay (double, int) {}

void PluginProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer& midi)
{
    midi.clear();
}

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

bool PluginProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    return in == layouts.getMainOutputChannelSet() && ! in.isDisabled();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginProcessor();
}
