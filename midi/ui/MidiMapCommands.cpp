/*
 * Loads, saves and clears mapping files, mostly on the answer of a dialog that comes back later.
 * The launch functions put a new chooser into the caller's slot, and its callback hands the picked
 * file to loadMidiMapCommand() or saveChosenMidiMap(); a cancelled dialog arrives there as an
 * empty file. The callbacks hold the map by plain reference, so it must outlive the dialogs.
 */
#include "midi/ui/MidiMapCommands.h"

#include "editor/widgets/PaletteLAF.h"
#include "midi/MidiMapFiles.h"

namespace k36p
{
    static juce::String mappingPattern() { return juce::String ("*") + midiMapFileExtension; }

    static juce::File preparedMappingFolder()
    {
        auto folder = getMidiMapFolder();
        folder.createDirectory(); // a failure shows as the dialog opening elsewhere
        return folder;
    }

    bool loadMidiMapCommand (MidiMap& map, const juce::File& chosen)
    {
        // The load comes last because it is the one test that can change the map.
        if (chosen == juce::File() || ! chosen.existsAsFile() || ! map.loadFromFile (chosen))
            return false;

        // The outcome of this write is not reported: true means that the map was loaded.
        map.saveCurrentIfDirty();
        return true;
    }

    bool saveMidiMapCommand (const MidiMap& map, const juce::File& chosen)
    {
        if (chosen == juce::File())
            return false;

        return map.saveToFile (chosen.withFileExtension (midiMapFileExtension));
    }

    void saveChosenMidiMap (const MidiMap& map, const juce::File& chosen, juce::Component& owner)
    {
        if (chosen == juce::File())
            return;

        const auto target = chosen.withFileExtension (midiMapFileExtension);

        // No second question if the dialog already asked about this very name or nothing would be
        // replaced. Typing "Live" while Live.k36midi exists leads on to the box.
        if (target == chosen || ! target.exists())
        {
            saveMidiMapCommand (map, chosen);
            return;
        }

        // Not a leak: the final true passed to enterModalState() makes the framework delete the
        // box when it is dismissed.
        auto* box = new juce::AlertWindow ("Save MIDI Mappings",
                                           "A file named \"" + target.getFileName() + "\" already exists."
                                           " Replace it with these mappings?",
                                           juce::MessageBoxIconType::WarningIcon);

        // The look lives as long as the box's callback, which the framework drops after the box.
        juce::SharedResourcePointer<PaletteLAF> look;
        box->setLookAndFeel (&look.get());
        box->addButton ("Replace", 1, juce::KeyPress (juce::KeyPress::returnKey));
        box->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

        box->enterModalState (true, juce::ModalCallbackFunction::create (
            [look, &map, chosen, safeOwner = juce::Component::SafePointer<juce::Component> (&owner)] (int result)
        {
            if (result == 1 && safeOwner != nullptr)
                saveMidiMapCommand (map, chosen);
        }), true);
    }

    bool defaultMidiMapExists()
    {
        return getDefaultMidiMapFile().existsAsFile();
    }

    bool clearDefaultMidiMap()
    {
        // Only ever a file: a folder of that name is not ours to remove.
        const auto file = getDefaultMidiMapFile();
        return ! file.existsAsFile() || file.deleteFile();
    }

    void launchLoadMidiMapChooser (std::unique_ptr<juce::FileChooser>& chooser, MidiMap& map,
                                   std::function<void()> onLoaded)
    {
        // Assigning destroys an earlier chooser together with its pending callback, so one slot
        // never delivers two answers.
        chooser = std::make_unique<juce::FileChooser> ("Load MIDI Mappings", preparedMappingFolder(), mappingPattern());

        chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [&map, onLoaded = std::move (onLoaded)] (const juce::FileChooser& fc)
        {
            if (loadMidiMapCommand (map, fc.getResult()) && onLoaded != nullptr)
                onLoaded();
        });
    }

    void launchSaveMidiMapChooser (std::unique_ptr<juce::FileChooser>& chooser, const MidiMap& map,
                                   juce::Component& owner)
    {
        const auto start = preparedMappingFolder().getChildFile (juce::String ("My Mappings") + midiMapFileExtension);
        chooser = std::make_unique<juce::FileChooser> ("Save MIDI Mappings", start, mappingPattern());

        // The plain reference to the owner holds because the editor deletes the chooser when it
        // goes; saveChosenMidiMap() takes a safe pointer for its later box.
        chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                  | juce::FileBrowserComponent::warnAboutOverwriting,
                              [&map, &owner] (const juce::FileChooser& fc) { saveChosenMidiMap (map, fc.getResult(), owner); });
    }
}
