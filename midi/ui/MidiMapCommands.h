#pragma once

#include "midi/MidiMap.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The mapping-file commands of the editor's MIDI menu and the mappings panel.
// The editor owns the file chooser (and deletes it when it goes); these fill
// it in and act on its answer. Failures are silent: a refused file changes
// nothing, which the user sees as a list that did not change.
namespace k36p
{
    // Loads a chosen mapping file and makes it the Current mapping at once.
    // False, with the map untouched, for no file, a folder or a file that is not a mapping.
    bool loadMidiMapCommand (MidiMap& map, const juce::File& chosen);

    // Writes the map under the chosen name with the mapping extension in place of
    // any other. The dirty flag is not changed: this file is not the Current one.
    bool saveMidiMapCommand (const MidiMap& map, const juce::File& chosen);

    // The save dialog's answer. The dialog warned about replacing the name that was
    // typed; when the extension changes the file written is another one, so an
    // existing file of that final name is replaced only after the user agrees in a
    // message box. Nothing happens once the owner (the editor) is gone.
    void saveChosenMidiMap (const MidiMap& map, const juce::File& chosen, juce::Component& owner);

    // The menu's "Clear Default MIDI Mappings" is enabled only while this holds.
    bool defaultMidiMapExists();
    // True when no Default mapping file is left.
    bool clearDefaultMidiMap();

    // Replace the chooser in the editor's slot with a new dialog and launch it.
    // onLoaded runs after a successful load, on the message thread.
    void launchLoadMidiMapChooser (std::unique_ptr<juce::FileChooser>& chooser, MidiMap& map,
                                   std::function<void()> onLoaded);
    void launchSaveMidiMapChooser (std::unique_ptr<juce::FileChooser>& chooser, const MidiMap& map,
                                   juce::Component& owner);
}
