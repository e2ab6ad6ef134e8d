#pragma once

#include "core/PresetData.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

class PluginProcessor;
class BankPendingChanges;

//==============================================================================
// What the browser shows and has selected, as the bank operations need it.
struct BankSelection
{
    enum View { folderView = 0, favouritesView = 1, searchView = 2 };

    int view = folderView;
    bool foldersActive = false;     // the folder list was used last
    juce::File preset;              // the selected preset row; none when nothing is selected
    int currentFolder = 0;          // index into the browser's folders; 0 is the bank root
    juce::File folder;              // folders[currentFolder]; none when out of range
    juce::String folderLabel;       // how the folder list names that folder
};

// What the browser does after an operation, in this order: take a new loaded
// name (and tell the editor), close the panel, set the current folder, rebuild
// the lists, open the folder view on that folder, select the preset row.
struct BankOpResult
{
    bool succeeded = false;               // false: refused or failed, reported, nothing changed
    bool closePanel = false;              // the inline panel's job is done
    bool refreshLists = false;            // the bank changed under the lists
    juce::File folderAfter;               // none: keep the current folder
    bool openFolderView = false;          // show folderAfter in the folder view and select its row
    bool presetListActive = false;        // foldersActive becomes false
    juce::File selectPreset;              // none: keep the selection
    std::optional<juce::String> loadedName;
};

// A deletion waiting for the warning panel's OK.
struct DeleteQuestion
{
    juce::String message;      // the warning's text; empty when there is no question
    juce::File target;         // what OK deletes
    bool isFolder = false;     // OK calls deleteFolder, else deletePreset
    bool refreshLists = false; // refused because the folder is gone: rebuild the lists
};

// One job of the browser's inline save panel other than saving: the texts it
// opens with and what its OK works on, captured when it opened.
struct BankPanelJob
{
    enum class Kind { renamePreset, editDetails, newFolder, renameFolder };

    Kind kind = Kind::renamePreset;
    juce::String nameLabel;
    juce::String nameText;
    bool nameReadOnly = false;      // drawn in palette 33, with the padlock
    bool showsDetails = true;       // the description and tags rows are shown
    juce::String descriptionText;
    juce::String tagsText;
    juce::String hintText;

    juce::File file;                // the preset, the folder to rename, or the new folder's parent
    PresetData preset;              // renamePreset: the record as read
    juce::String oldName;           // renamePreset: the file name then
    juce::int64 notedTimeMs = 0;    // renamePreset: the file's time then, 0 when unreadable

    bool focusesDescription() const noexcept { return kind == Kind::editDetails; }
};

//==============================================================================
// The bank operations behind DELETE, RENAME, NEW FOLDER, the description and
// tags editor, the startup default and moves by drag and drop. Each looks at the disk again before it
// acts and reports through the message sink ("PRESET - ..."); a refusal
// changes nothing. After a change it keeps the favourites and the
// processor's loaded-preset record and rescue snapshot in step with the new
// paths and marks what changed as pending. Renames and moves never replace a
// file, and deletions only go to the trash. Message thread only.
class BankFileOps
{
public:
    using MessageSink = std::function<void (const juce::String&)>;

    BankFileOps (PluginProcessor&, BankPendingChanges&, MessageSink setStatus);

    // DELETE, the Delete and Backspace keys, the preset menu's "Delete".
    DeleteQuestion deletePressed (const BankSelection&);
    BankOpResult deletePreset (const juce::File& preset);

    // The warning for deleting a folder, counting what goes with it.
    DeleteQuestion confirmDeleteFolder (const juce::File& folder);
    BankOpResult deleteFolder (const juce::File& folder);

    // RENAME: a preset row selected wins over the folder list.
    std::optional<BankPanelJob> renamePressed (const BankSelection&);
    // OK of the rename panel. loadedName: the browser's shown name.
    BankOpResult renamePreset (const BankPanelJob&, const juce::String& nameText, const juce::String& descriptionText,
                               const juce::String& tagsText, const juce::String& loadedName);

    std::optional<BankPanelJob> newFolderPressed (const BankSelection&);
    std::optional<BankPanelJob> renameFolderPressed (const juce::File& folder, const BankSelection&);
    // OK of the folder-name panel. selectedPreset: the selected row's file, or none.
    BankOpResult commitFolderName (const BankPanelJob&, const juce::String& nameText, const juce::File& selectedPreset);

    std::optional<BankPanelJob> editDetailsPressed (const BankSelection&);
    // OK of the description and tags panel. On success the browser also shows
    // the row's description again and, outside the folder view, refreshes the view.
    BankOpResult commitDetails (const BankPanelJob&, const juce::String& descriptionText, const juce::String& tagsText);

    // Stores the current sound, without role, as the Default preset.
    BankOpResult saveStartupDefault();

    // A drop on the folder list: moves into folders[index] (the browser's
    // folder paths, 0 the bank root) in one rename. destinationLabel is how
    // the folder list names that folder.
    BankOpResult movePreset (const juce::File& preset, const juce::StringArray& folders, int index);
    BankOpResult moveFolder (const juce::File& folder, const juce::StringArray& folders, int index,
                             const juce::String& destinationLabel);

    // The description and tags checks of the panels: false after reporting.
    bool checkDescriptionOrReport (const juce::String& text);
    bool checkTagsOrReport (const juce::String& text);

private:
    void report (const juce::String& message) const;
    bool isLoadedPreset (const juce::File&) const;
    bool loadedPresetLiesIn (const juce::File& folder) const;
    void rerecordLoadedPreset (const juce::File&);
    void followLoadedPresetInto (const juce::File& fromFolder, const juce::File& toFolder);
    // After a preset or folder went to the trash: the loaded record, the rescue
    // snapshot and the stars let go of it. Returns the favourites' error text.
    juce::String forgetTrashed (const juce::File& item);
    // folders[index] as a move's destination; reports when the list no longer has it.
    std::optional<juce::File> findMoveDestination (const juce::StringArray& folders, int index);

    PluginProcessor& processor;
    BankPendingChanges& pending;
    MessageSink setStatus;
};

//==============================================================================
// Texts the bank operations share with loading and moving.
namespace bankText
{
    // The text between double quotation marks.
    juce::String quoted (const juce::String& text);

    // "Favourites" or "Search".
    juce::String viewName (int view);

    // A preset file's shown name: the file name without extension.
    juce::String presetName (const juce::File&);

    // The message for a preset that failed to read; tail says what did not happen.
    juce::String describeUnreadablePreset (const juce::File&, const juce::String& tail);

    // The warning's question before moving a folder and what it holds to the trash.
    juce::String deleteFolderQuestion (const juce::String& folderName, int presets, int others);
}
