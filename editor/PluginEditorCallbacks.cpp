#include "editor/PluginEditor.h"
#include "core/ParamIDs.h"

namespace
{
    // One host gesture to a choice index; an index equal to the current one is not sent.
    void setChoiceAsGesture (juce::RangedAudioParameter& param, int index)
    {
        const auto& range = param.getNormalisableRange();
        // With a linear range of 0 to 5, index 2 becomes 0.4. Snapping first keeps the value sent
        // on a legal step.
        const auto normalised = range.convertTo0to1 (range.snapToLegalValue ((float) index));

        if (normalised == param.getValue())
            return;

        param.beginChangeGesture();
        param.setValueNotifyingHost (normalised);
        param.endChangeGesture();
    }

    // A modulo that is never negative.
    int stepped (int current, int direction, int count)
    {
        // The first remainder can be negative in C++: current 0, direction -1, count 3 gives -1,
        // and adding 3 turns that into 2. The count must be above zero.
        return ((current + direction) % count + count) % count;
    }

    // Rounds to nearest by truncation, so 1.9999 reads as 2 and not 1. This holds for values from
    // zero up.
    int roundedPlain (const juce::RangedAudioParameter& param)
    {
        return (int) (param.convertFrom0to1 (param.getValue()) + 0.5f);
    }
}

void PluginEditor::stepCircuit (int direction)
{
    const auto current = juce::jlimit (0, 2, (int) (processor.circuitMirror.load() + 0.5f));

    if (auto* param = processor.apvts.getParameter (ParamIDs::version))
        setChoiceAsGesture (*param, stepped (current, direction, 3));

    refreshCircuitSelector();
    for (auto* knob : { &bassKnob, &trebleKnob, &shelfKnob, &sourceKnob })
        knob->repaint();

    refreshAbHelp();
    repaint();
}

void PluginEditor::stepChannelMode (int direction)
{
    auto* param = processor.apvts.getParameter (ParamIDs::chanmode);
    // Stepping works only when the processor was prepared with exactly two channels; otherwise the
    // click changes nothing.
    if (param == nullptr || processor.getPreparedChannelCount() != 2)
        return;

    setChoiceAsGesture (*param, stepped (roundedPlain (*param), direction, 5));
    updateChannelModeSelector();
}

void PluginEditor::stepLoad (int direction)
{
    auto* param = processor.apvts.getParameter (ParamIDs::load);
    if (param == nullptr)
        return;

    setChoiceAsGesture (*param, stepped (roundedPlain (*param), direction, 6));
    updateLoadSelector();
}

void PluginEditor::onMatchClicked()
{
    auto* param = processor.apvts.getParameter (ParamIDs::match);
    if (param == nullptr)
        return;

    const auto on = matchButton.getToggleState();
    // Switching Match off arms the hand-over of its compensation into the Output knob.
    processor.matchHandOverArmed.store (! on);

    // Sent after the flag is stored, so code reacting to the parameter already sees it.
    param->beginChangeGesture();
    param->setValueNotifyingHost (on ? 1.0f : 0.0f);
    param->endChangeGesture();
}

void PluginEditor::onIsolClicked()
{
    const auto mode = processor.effectiveChannelMode.load();

    if (mode >= PluginProcessor::modeMid && mode <= PluginProcessor::modeRight)
        processor.setIsolate (isolButton.getToggleState());
    else
        isolButton.setToggleState (false, juce::dontSendNotification);
}

void PluginEditor::onScopeClicked()
{
    // Pressing the button can itself change which window is in front, so the state noted at the
    // press wins. It is cleared after use, or a later click would act on a stale answer.
    const auto wasInFront = scopeInFrontAtPress.value_or (isScopeInFront());
    scopeInFrontAtPress.reset();

    if (scopeWindow == nullptr || ! scopeWindow->isVisible())
    {
        openScopeWindow();
    }
    else if (wasInFront)
    {
        saveScopeState (false);
        scopeWindow->setVisible (false);
        scopeButton.setToggleState (false, juce::dontSendNotification);
    }
    else
    {
        bringScopeToFrontAsync();
    }
}

void PluginEditor::onMidiLearnToggled()
{
    auto& map = processor.midiMap;
    map.learnMode = midiLearnButton.getToggleState();

    if (map.learnMode)
    {
        startTimer (learnTimer, learnIntervalMs);
    }
    else
    {
        map.learnTarget.store (-1);
        map.saveCurrentIfDirty();
        stopTimer (learnTimer);
    }

    repaint();
}

void PluginEditor::resetOtherTrim (K36Slider& other, juce::RangedAudioParameter* otherParameter)
{
    if (otherParameter != nullptr)
        otherParameter->beginChangeGesture();

    // The synchronous notification makes the slider's change happen between the begin and end
    // calls.
    other.setValue (other.getDoubleClickReturnValue(), juce::sendNotificationSync);

    if (otherParameter != nullptr)
        otherParameter->endChangeGesture();
}

//==============================================================================
void PluginEditor::showBankStatus (const juce::String& text)
{
    showMessage (text, messageHoldMs);
}

void PluginEditor::showLoadedName (const juce::String& name)
{
    bankBar->setPresetName (name);
    bankBrowser->setLoadedName (name);
}

void PluginEditor::onPresetLoaded (const juce::String& name)
{
    showLoadedName (name);

    snapshotLiveValues();

    auto& ab = processor.abCompare;
    // Only the current slot takes the loaded values, and the other keeps its own. The clamp sends
    // an index above 1 to B and a negative one to A.
    auto& slot = juce::jlimit (0, 1, ab.current) == 0 ? ab.allValuesA : ab.allValuesB;
    slot = abSnapshot;

    modified = false;
    bankBar->setModified (false);
}

void PluginEditor::onWentBack()
{
    juce::String name;
    {
        // The name is copied under the lock, which is released before any interface work starts.
        const juce::ScopedLock sl (processor.stateLock);
        name = processor.loadedPresetName;
    }

    onPresetLoaded (name);
    showMessage ("PRESET - back to " + name + " (load undone).", messageHoldMs);
}
