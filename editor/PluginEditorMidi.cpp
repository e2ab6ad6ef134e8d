/*
 * Connects the editor's controls to MIDI learn and runs the mapping commands: load, save, manage,
 * set as default and clear the default. Menu results enter through runMidiMenuCommand, and the
 * management panel reaches the same two file choosers through its callbacks. The panel is built on
 * first use, then shown and hidden over a blurred picture of the editor, with the other children
 * hidden while it is up.
 */
#include "editor/PluginEditor.h"

#include "editor/MainMenu.h"
#include "midi/ui/MidiMapCommands.h"
#include "core/ParamIDs.h"

void PluginEditor::wireMidiLearn()
{
    // The returned list of control and parameter ID pairs is kept, because paintLearnMarks walks
    // it to outline the controls in learn mode.
    learnables = midiLearnWiring.wire ({ { &bassKnob, ParamIDs::bass },
                                         { &trebleKnob, ParamIDs::treble },
                                         { &shelfKnob, ParamIDs::ztap },
                                         { &sourceKnob, ParamIDs::source },
                                         { &inputKnob, ParamIDs::input },
                                         { &outputKnob, ParamIDs::output },
                                         { &powerSwitch, ParamIDs::inout },
                                         { &loadSelector, ParamIDs::load },
                                         { &circuitSelector, ParamIDs::version } });
}

bool PluginEditor::showMidiForgetMenu (juce::Component& control, const juce::String& paramId)
{
    return midiLearnWiring.showForgetMenu (control, paramId);
}

//==============================================================================
void PluginEditor::showLoadMidiMapChooser()
{
    k36p::launchLoadMidiMapChooser (midiMapChooser, processor.midiMap, [this]
    {
        // The chooser can also be started from the menu before the panel was ever built, hence the
        // null check.
        if (midiMapPanel != nullptr)
            midiMapPanel->refresh();

        repaint();
    });
}

void PluginEditor::showSaveMidiMapChooser()
{
    k36p::launchSaveMidiMapChooser (midiMapChooser, processor.midiMap, *this);
}

// False means the result is no MIDI command, so the caller can try it elsewhere.
bool PluginEditor::runMidiMenuCommand (int result)
{
    switch (result)
    {
        case MainMenu::loadMidiMappings:          showLoadMidiMapChooser(); return true;
        case MainMenu::saveMidiMappings:          showSaveMidiMapChooser(); return true;
        case MainMenu::manageMidiMappings:        showMidiMapPanel(); return true;
        case MainMenu::setMidiMappingsAsDefault:  processor.midiMap.saveAsDefault(); return true;
        case MainMenu::clearDefaultMidiMappings:  k36p::clearDefaultMidiMap(); return true;
        default:                                  return false;
    }
}

//==============================================================================
bool PluginEditor::isMidiMapPanelShown() const
{
    return midiMapPanel != nullptr && midiMapPanel->isVisible();
}

void PluginEditor::showMidiMapPanel()
{
    // The picture is taken before the panel exists or anything is hidden.
    auto blurred = OverlaySnapshot::makeBlurred (*this);

    if (midiMapPanel == nullptr)
    {
        midiMapPanel = std::make_unique<k36p::MidiMapManagePanel> (processor.midiMap, processor.apvts);
        // The editor owns the panel, so these callbacks may hold a bare this.
        midiMapPanel->onLoad = [this] { showLoadMidiMapChooser(); };
        midiMapPanel->onSave = [this] { showSaveMidiMapChooser(); };
        midiMapPanel->onClose = [this] { closeMidiMapPanel(); };
        addChildComponent (*midiMapPanel);
    }

    // Set at every showing, since the editor may have been resized while the panel was hidden.
    midiMapPanel->setBounds (k36p::MidiMapManagePanel::boundsInEditor (getWidth(), getHeight()));
    hideChildrenForOverlay (false);   // the panel is still hidden, so it stays out of the list

    midiMapPanel->refresh();
    midiMapPanel->setVisible (true);
    midiMapPanel->toFront (true);

    overlaySnapshot = std::move (blurred);
    repaint();
}

void PluginEditor::closeMidiMapPanel()
{
    // The panel is only hidden and keeps its callbacks for the next showing. Once it is invisible,
    // paint draws the normal artwork again.
    if (midiMapPanel != nullptr)
        midiMapPanel->setVisible (false);

    hideChildrenForOverlay (true);
    repaint();
}
