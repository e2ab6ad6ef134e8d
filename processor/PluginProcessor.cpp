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
    const auto out = layouts.getMainOutputChannelSet();
    if (in.isDisabled())
        return false;

    // What a VST3 host agrees for its tracks: Ardour 7.3 asks for the
    // layout of a track's connected pins, mono in and mono or stereo out on
    // a mono track (then still sends two channels; the wrapper takes the
    // agreed ones). Mono in, stereo out plays the processed mono on both.
    if (wrapperType == wrapperType_VST3)
    {
        const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo();
        return (in == out && (in == mono || in == stereo)) || (in == mono && out == stereo);
    }

    return in == out;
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
