#include "processor/PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "core/ParamIDs.h"
#include "processor/ProcessorSettings.h"

PluginProcessor::PluginProcessor()
    : AudioProcessor (BusesProperties().withInput  ("Input",  juce::AudioChannelSet::stereo(), true)
                                       .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "K36", createParameterLayout()),
      midiMap (apvts)
{
    migrateSettingsFilesOnce();
    registerParameterListeners();
    wrapperTypeName = getWrapperTypeDescription (wrapperType);
    loadTooltipSwitchOnce();
    midiMap.initialise();
    writeStartupDefaultPreset();

    // Under AAX the host restores its state after construction, so the first
    // editor on a fresh instance applies the startup sound instead.
    if (wrapperType != wrapperType_AAX)
        applyStartupDefaultOnce();

    startTimer (33);
}

PluginProcessor::~PluginProcessor()
{
    stopTimer();
    // Waits without a limit: the worker always finishes the job it holds.
    stopWetWorker();
    midiMap.saveCurrentIfDirty (true);   // the last chance: no back-off
}

void PluginProcessor::registerParameterListeners()
{
    for (const auto& id : paramIds)
        if (apvts.getParameter (id) != nullptr)
            apvts.addParameterListener (id, this);
}

const juce::String PluginProcessor::getName() const
{
    return ProductStrings::productName;
}

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    return new PluginEditor (*this);
}

bool PluginProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    if (in != layouts.getMainOutputChannelSet() || in.isDisabled())
        return false;

    // The VST3 wrapper writes nothing when a host sends other buffers than
    // the layout it agreed. Ardour 7.3 asks for the layout of a track's
    // connected pins (mono in, mono or stereo out on a mono track) but always
    // sends the channel counts of the layout the plug-in was created with,
    // so any layout it could agree besides that one falls silent (mono in /
    // stereo out included), and a mono default would make it drop the right
    // input of a stereo track. Offering only stereo keeps every track
    // sounding: a mono track feeds the left input, and Ardour spreads the
    // result with its mono panner under strict I/O; without strict I/O it
    // feeds the right input silence.
    if (wrapperType == wrapperType_VST3)
        return in == juce::AudioChannelSet::stereo();

    return true;
}

void PluginProcessor::setIsolate (bool shouldBeOn)
{
    isolateOn.store (shouldBeOn);
    const juce::ScopedLock lock (stateLock);
    apvts.state.setProperty ("isol", shouldBeOn, nullptr);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginProcessor();
}
