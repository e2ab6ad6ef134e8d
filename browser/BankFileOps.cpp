/*
 * Runs the preset browser's file operations. Most user actions take two steps: a "pressed" method
 * checks the selection and returns a DeleteQuestion or BankPanelJob, and a second method acts once
 * the user confirms, testing the disk again because files may have changed meanwhile. Moves by
 * drop and the startup default act at once. Deletes, renames and moves change the disk first; only
 * when that succeeds do they update the favourites, the processor's loaded-preset record, its
 * rescue snapshot and the pending changes. No method touches the lists itself: the returned
 * BankOpResult tells the browser what to refresh, open or select.
 */
#include "browser/BankFileOps.h"
#include "browser/BankPendingChanges.h"
#include "platform/FileTimes.h"
#include "presets/DefaultPreset.h"
#include "presets/Favourites.h"
#include "presets/PresetBank.h"
#include "presets/PresetFile.h"
#include "presets/PresetFileOps.h"
#include "presets/PresetNaming.h"
#include "presets/PresetRoles.h"
#include "presets/PresetSavePlan.h"
#include "presets/PresetTags.h"
#include "processor/PluginProcessor.h"

namespace bankText
{
    juce::String quoted (const juce::String& text)
    {
        return "\"" + text + "\"";
    }

    // Only the favourites view is tested, so any other value, folderView included, gives "Search".
    // Callers rule out folderView before they ask for a name.
    juce::String viewName (int view)
    {
        return view == BankSelection::favouritesView ? "Favourites" : "Search";
    }

    juce::String presetName (const juce::File& file)
    {
        // Only the last extension is cut, so a preset called "Pad 1.5" keeps its ".5" in messages
        // as long as the file carries its own extension after it.
        return file.getFileNameWithoutExtension();
    }

    // Looks at the disk once more to choose the wording: a file that is still there could not be
    // read, otherwise it has gone. The tail appears only in the second message, and callers pass
    // it without a full stop.
    juce::String describeUnreadablePreset (const juce::File& file, const juce::String& tail)
    {
        if (file.getFullPathName().isNotEmpty() && file.existsAsFile())
            return "PRESET - could not read that file.";

        return "PRESET - that preset moved or vanished; " + tail + ".";
    }

    juce::String deleteFolderQuestion (const juce::String& folderName, int presets, int others)
    {
        juce::String text = "Move the folder " + quoted (folderName) + " to the Trash?";

        if (presets == 0 && others == 0)
            return text + "\n\nIt is empty.";

        // The preset count is written even when it is 0, while other files are named only when
        // there are some. One preset gives "1 preset, which goes with it."; two presets and one
        // other file give "2 presets and 1 other file, which go with it.", since the verb follows
        // the sum of 3.
        text << "\n\nIt contains " << presets << " preset" << (presets == 1 ? "" : "s");

        if (others > 0)
            text << " and " << others << " other file" << (others == 1 ? "" : "s");

        text << (presets + others == 1 ? ", which goes with it." : ", which go with it.");
        return text + " You can put them back from the Trash.";
    }
}

namespace
{
    using namespace bankText;

    // The panel texts of a preset as the rename and details jobs show them:
    // the note without its role sentence, the tags in their stored form.
    void fillDetails (BankPanelJob& job, const PresetData& preset)
    {
        // Passing false for the role takes the role sentence out of the editable text. The
        // rename's OK calls the same function with the preset's real role, which puts the sentence
        // back, so the user never edits it by hand.
        job.descriptionText = applyRoleToNote (preset.note, false, 0);
        // The stored tags go through splitTags, as typed tags do on OK, so the field opens with
        // the same form that a commit would produce.
        job.tagsText = joinTags (splitTags (preset.tags.joinIntoString (",")));
    }

    juce::String roleHint (const PresetData& preset, const char* whatHappensToIt)
    {
        // preset.role has a meaning only when hasRole is set, so it is not read before this test.
        if (! preset.hasRole)
            return "Stored role: none (tone preset)";

        return juce::String ("Stored role: ") + roleName (preset.role) + "  (" + whatHappensToIt + ")";
    }

    // Where a move goes, as its messages name it.
    juce::String destinationText (int folderIndex, const juce::String& folderLabel)
    {
        // The index decides, not the label: entry 0 is the bank root, whose own directory name
        // would mean little in a message.
        return folderIndex == 0 ? juce::String ("the top of the bank") : quoted (folderLabel);
    }

    // The same place below `to` as `file` has below `from`.
    juce::File followFolderRename (const juce::File& file, const juce::File& from, const juce::File& to)
    {
        // Only path text is worked on, so this also holds after the folder has moved. With from =
        // Bank/Pads, to = Bank/Warm and file = Bank/Pads/Soft/One, the relative part is Soft/One
        // and the result is Bank/Warm/Soft/One. The file must lie below from, which callers check
        // first.
        return to.getChildFile (file.getRelativePathFrom (from));
    }
}

//==============================================================================
BankFileOps::BankFileOps (PluginProcessor& p, BankPendingChanges& changes, MessageSink sink)
    : processor (p), pending (changes), setStatus (std::move (sink))
{
}

void BankFileOps::report (const juce::String& message) const
{
    // An empty std::function throws when called, so a missing sink means that messages are
    // dropped.
    if (setStatus)
        setStatus (message);
}

// Compares the recorded path as text and never asks the disk. That is why it still answers
// correctly for an old path just after the file was renamed or trashed, as movePreset and
// forgetTrashed need. With no path recorded the answer is false.
bool BankFileOps::isLoadedPreset (const juce::File& file) const
{
    const auto loaded = processor.getLoadedPresetPath();
    return loaded.isNotEmpty() && loaded == file.getFullPathName();
}

bool BankFileOps::loadedPresetLiesIn (const juce::File& folder) const
{
    const auto loaded = processor.getLoadedPresetPath();
    // The path is tested first because juce::File expects an absolute path, and the record may be
    // empty. isAChildOf covers any depth below the folder but not the folder itself.
    return juce::File::isAbsolutePath (loaded) && juce::File (loaded).isAChildOf (folder);
}

// Called after the loaded preset's own file was rewritten in place. Path and name stay the same;
// setting the record again takes up the file's new time.
void BankFileOps::rerecordLoadedPreset (const juce::File& file)
{
    // One lock around both, so the name read is the one recorded with the new time.
    const juce::ScopedLock lock (processor.stateLock);
    processor.setLoadedPreset (file, processor.getLoadedPresetName());
}

// Call this after the folder has been renamed, with its old and new paths. The lock spans the
// test, the reading of path and name, and the update, so all of them concern the same loaded
// preset. A loaded preset outside the folder is left alone.
void BankFileOps::followLoadedPresetInto (const juce::File& fromFolder, const juce::File& toFolder)
{
    const juce::ScopedLock lock (processor.stateLock);

    if (loadedPresetLiesIn (fromFolder))
        processor.setLoadedPreset (followFolderRename (juce::File (processor.getLoadedPresetPath()), fromFolder, toFolder),
                                   processor.getLoadedPresetName());
}

// Takes a preset or a folder: isLoadedPreset matches a trashed file, loadedPresetLiesIn a preset
// somewhere below a trashed folder. Call it only after the move to the Trash succeeded, or a
// preset that still exists would lose its star and its loaded record. The favourites error is
// returned rather than reported, so that the caller can add it to its own message.
juce::String BankFileOps::forgetTrashed (const juce::File& item)
{
    // The loaded name stays on display; SAVE then asks for SAVE AS.
    if (isLoadedPreset (item) || loadedPresetLiesIn (item))
        processor.clearLoadedPreset();

    processor.dropRescueUnder (item);

    juce::String error;
    removeFavouritesUnder (item, error);
    return error;
}

// An empty text from the validator means the description is accepted. Used before anything is
// written, so a refusal leaves the file as it was.
bool BankFileOps::checkDescriptionOrReport (const juce::String& text)
{
    const auto message = validateDescription (text);
    if (message.isNotEmpty())
        report ("PRESET - " + message);

    return message.isEmpty();
}

bool BankFileOps::checkTagsOrReport (const juce::String& text)
{
    const auto message = validateTagList (text);
    if (message.isNotEmpty())
        report ("PRESET - " + message);

    return message.isEmpty();
}

//==============================================================================
DeleteQuestion BankFileOps::deletePressed (const BankSelection& selection)
{
    // foldersActive alone decides what DELETE is about. With the folder list used last, a preset
    // that is still selected is not the target; RENAME differs here and lets the selected preset
    // win.
    if (! selection.foldersActive)
    {
        if (selection.preset.getFullPathName().isEmpty())
        {
            report ("PRESET - select a preset to delete, or pick a folder on the left.");
            return {};
        }

        if (isDefaultPresetFile (selection.preset))
        {
            report ("PRESET - " + quoted ("Default") + " is the startup preset and cannot be deleted here. "
                    "Save over it to change what a new instance starts with.");
            return {};
        }

        DeleteQuestion question;
        question.message = "Delete " + quoted (presetName (selection.preset)) + "?";
        question.target = selection.preset;
        return question;
    }

    if (selection.view != BankSelection::folderView)
    {
        report ("PRESET - " + viewName (selection.view) + " is a view, not a folder. "
                "Click a preset to delete it, or pick a folder on the left.");
        return {};
    }

    // Index 0 is the bank root and a negative index is no folder at all, so neither may reach the
    // folder question. The empty path covers an index that lies outside the folder list.
    if (selection.currentFolder < 1 || selection.folder.getFullPathName().isEmpty())
    {
        report ("PRESET - that is the preset bank itself, not a folder. Select a folder to delete it.");
        return {};
    }

    return confirmDeleteFolder (selection.folder);
}

// Runs after the question was confirmed. A file that is already gone counts as not succeeded, yet
// the path is marked pending and the lists are refreshed, so that the stale row can go.
BankOpResult BankFileOps::deletePreset (const juce::File& preset)
{
    BankOpResult result;
    const auto path = preset.getFullPathName();

    if (path.isEmpty() || ! preset.existsAsFile())
    {
        report ("PRESET - " + quoted (presetName (preset)) + " is already gone (deleted or moved outside K36). "
                "It was NOT moved to the Trash.");
        pending.markPendingPath (path);
        result.refreshLists = true;
        return result;
    }

    juce::String problem;
    if (! movePresetToTrash (preset, problem))
    {
        report ("PRESET - could not move that preset to the Trash (" + problem + "). It was NOT deleted.");
        return result;
    }

    // From here on the preset is in the Trash, so the result is a success even if the favourites
    // could not be saved. That failure only adds a sentence to the message.
    const auto error = forgetTrashed (preset);
    pending.markPendingPath (path);

    result.succeeded = result.refreshLists = true;
    report (juce::String ("PRESET - deleted (moved to the Trash).")
            + (error.isNotEmpty() ? " Its star is still listed: the favourites list could not be saved." : ""));
    return result;
}

// Changes nothing on disk. If the folder has vanished, the question comes back with an empty
// message, which means there is nothing to ask, and with refreshLists set so that the browser
// drops the row.
DeleteQuestion BankFileOps::confirmDeleteFolder (const juce::File& folder)
{
    DeleteQuestion question;

    if (! folder.isDirectory())
    {
        report ("PRESET - the folder " + quoted (folder.getFileName())
                + " is gone (renamed, moved or deleted outside K36). Nothing was deleted.");
        pending.markPendingFolder (folder.getFullPathName());
        question.refreshLists = true;
        return question;
    }

    int presets = 0, others = 0;
    countFolderContents (folder, presets, others);

    question.message = deleteFolderQuestion (folder.getFileName(), presets, others);
    question.target = folder;
    question.isFolder = true;
    return question;
}

// Checks again that the folder exists, because it can disappear while the warning is open. Both
// when it is gone and when it was trashed, folderAfter is the parent, since the browser can no
// longer stay in this folder; if the Trash refuses, folderAfter stays empty and the current folder
// is kept.
BankOpResult BankFileOps::deleteFolder (const juce::File& folder)
{
    BankOpResult result;
    const auto name = folder.getFileName();

    if (! folder.isDirectory())
    {
        report ("PRESET - the folder " + quoted (name) + " is gone (renamed, moved or deleted outside K36). "
                "It was NOT moved to the Trash, and no stars were changed.");
        pending.markPendingFolder (folder.getFullPathName());
        result.refreshLists = result.presetListActive = true;
        result.folderAfter = folder.getParentDirectory();
        return result;
    }

    juce::String problem;
    if (! movePresetToTrash (folder, problem))
    {
        report ("PRESET - could not move that folder to the Trash (" + problem + ").");
        return result;
    }

    // One call covers everything that was below the folder: a loaded preset at any depth, the
    // rescue snapshot and the stars.
    const auto error = forgetTrashed (folder);
    pending.markPendingFolder (folder.getFullPathName());

    result.succeeded = result.refreshLists = result.presetListActive = true;
    result.folderAfter = folder.getParentDirectory();
    report ("PRESET - folder " + quoted (name) + " moved to the Trash."
            + (error.isNotEmpty() ? " Its stars are still listed: the favourites list could not be saved." : ""));
    return result;
}

//==============================================================================
std::optional<BankPanelJob> BankFileOps::renamePressed (const BankSelection& selection)
{
    const auto& preset = selection.preset;

    // The folder branch is reached only when the folder list was used last and no preset is
    // selected. In all other cases the rename is about a preset, or asks for one.
    if (! selection.foldersActive || preset.getFullPathName().isNotEmpty())
    {
        if (preset.getFullPathName().isEmpty())
        {
            report ("PRESET - select a preset to rename, or pick a folder on the left.");
            return std::nullopt;
        }

        if (isDefaultPresetFile (preset))
        {
            report ("PRESET - " + quoted ("Default") + " is the startup preset and cannot be renamed. "
                    "Every new instance looks for it by that name.");
            return std::nullopt;
        }

        BankPanelJob job;
        job.kind = BankPanelJob::Kind::renamePreset;
        // The time is noted before the file is read. If another program writes in between, the
        // noted time is the older one, and the comparison on OK sees the change; noting it
        // afterwards would hide the new contents behind a matching time.
        job.notedTimeMs = platform::lastWriteTimeMsOrZero (preset);

        if (! readPresetFile (preset, job.preset))
        {
            report (describeUnreadablePreset (preset, "nothing was renamed"));
            return std::nullopt;
        }

        job.file = preset;
        job.oldName = presetName (preset);
        job.nameLabel = "NAME";
        job.nameText = job.oldName;
        job.hintText = roleHint (job.preset, "the name will keep its suffix");
        fillDetails (job, job.preset);
        return job;
    }

    if (selection.view != BankSelection::folderView)
    {
        report ("PRESET - " + viewName (selection.view) + " is a view, not a folder. "
                "Click a preset to rename it, or pick a folder on the left.");
        return std::nullopt;
    }

    if (selection.currentFolder < 1 || selection.folder.getFullPathName().isEmpty())
    {
        report ("PRESET - that is the preset bank itself, not a folder. Select a folder to rename it.");
        return std::nullopt;
    }

    return renameFolderPressed (selection.folder, selection);
}

// Checks everything it can before the first change: the typed texts, the file's existence, its
// time, the final name and the target. Then it renames the file, moves the star and writes the new
// contents. The record written is the one captured in the job, which is why the file must not have
// changed since the panel opened.
BankOpResult BankFileOps::renamePreset (const BankPanelJob& job, const juce::String& nameText,
                                        const juce::String& descriptionText, const juce::String& tagsText,
                                        const juce::String& loadedName)
{
    BankOpResult result;
    const auto& file = job.file;
    const auto newName = nameText.trim();

    if (const auto message = validatePresetName (newName); message.isNotEmpty())
    {
        report ("PRESET - " + message);
        return result;
    }

    if (! checkDescriptionOrReport (descriptionText) || ! checkTagsOrReport (tagsText))
        return result;

    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
    {
        // The order runs from the widest cause to the narrowest: a missing parent folder explains
        // a missing file, then a folder that took the name, and last the plain loss of the file.
        if (! file.getParentDirectory().isDirectory())
            report ("PRESET - the folder that held " + quoted (job.oldName) + " was renamed, moved or deleted outside K36. "
                    "K36 does not guess which folder it became. Nothing was renamed - close this, "
                    "find the preset in the browser and rename it there.");
        else if (file.isDirectory())
            report ("PRESET - a folder now has the name " + quoted (job.oldName) + ". The preset file is gone. Nothing was renamed.");
        else
            report ("PRESET - " + quoted (job.oldName) + " is gone (moved or deleted outside K36). Nothing was renamed.");

        return result;
    }

    if (presetChangedOnDisk (file, job.notedTimeMs))
    {
        report ("PRESET - " + quoted (job.oldName) + " changed on disk since you opened RENAME (another instance, "
                "or the Finder). Nothing was renamed - close this and reopen RENAME to work from the current contents.");
        return result;
    }

    // A preset made for a channel mode keeps its suffix and its role sentence.
    auto renamed = job.preset;
    renamed.name = applyRoleToName (newName, renamed.hasRole, renamed.role);
    renamed.note = applyRoleToNote (descriptionText, renamed.hasRole, renamed.role);
    renamed.tags = splitTags (tagsText);

    // Checked a second time because applyRoleToName may have added a suffix: a typed name that
    // passed on its own can still break a rule, such as a length limit, in its final form.
    if (const auto message = validatePresetName (renamed.name); message.isNotEmpty())
    {
        report ("PRESET - " + message);
        return result;
    }

    const auto target = file.getParentDirectory().getChildFile (renamed.name + presetFileExtension);

    // The first test lets a preset keep its name while only its description or tags change;
    // otherwise it would collide with itself. JUCE compares paths without regard to case on macOS
    // and Windows, so there a change from "pad" to "Pad" passes as well.
    if (target != file && target.existsAsFile())
    {
        report ("PRESET - " + quoted (renamed.name) + " already exists there. Nothing was renamed.");
        return result;
    }

    // Asked while the record and the file still agree on the old path. The answer is used twice
    // below, once after the record itself has been set to the new path.
    const bool wasLoaded = isLoadedPreset (file);

    if (! renamePresetFile (file, target))
    {
        report ("PRESET - could not rename that file to " + quoted (renamed.name) + ". Something took that name "
                "just now, or the folder refused the write. Nothing was renamed.");
        return result;
    }

    juce::String favouritesError;
    moveFavourites (file, target, favouritesError);
    pending.markPendingPath (file.getFullPathName());

    // Written only after the rename, to the new path. If this fails the rename still stands, so
    // the operation counts as a success and the message says that the old description and tags
    // remain.
    const bool written = writePresetFile (target, renamed);

    // The rescue snapshot kept for the old path is dropped here, whereas folder renames and moves
    // carry theirs along with followRescueMove.
    processor.dropRescueUnder (file);

    // Comes after the write, so the time recorded with the preset is that of the rewritten file.
    // Setting it earlier would make this instance's own write look like a change from outside.
    if (wasLoaded)
        processor.setLoadedPreset (target, renamed.name);

    // The shown name also follows when no path is recorded but the browser displays the old name.
    // With a path recorded for another preset, an equal name is a coincidence and stays as it is.
    if (wasLoaded || (processor.getLoadedPresetPath().isEmpty() && loadedName == job.oldName))
        result.loadedName = renamed.name;

    result.succeeded = result.closePanel = result.refreshLists = true;
    result.selectPreset = target;

    report ("PRESET - renamed to " + renamed.name
            + (written ? "" : ", but could not update the file's contents - its description and tags are still the old ones.")
            + (favouritesError.isNotEmpty() ? " Its star DID NOT FOLLOW: the favourites list could not be saved." : ""));
    return result;
}

//==============================================================================
std::optional<BankPanelJob> BankFileOps::newFolderPressed (const BankSelection& selection)
{
    // Favourites and search results have no directory behind them, so there is no parent in which
    // to create a folder.
    if (selection.view != BankSelection::folderView)
    {
        report ("PRESET - pick a folder on the left first; " + viewName (selection.view)
                + " is a view, not a place a folder can go inside.");
        return std::nullopt;
    }

    const auto where = selection.currentFolder == 0 ? juce::String ("the top of the bank")
                                                    : quoted (selection.folderLabel);
    BankPanelJob job;
    job.kind = BankPanelJob::Kind::newFolder;
    // For a new folder the job holds the parent, not the folder to be made. It may be empty when
    // the selection is out of range; commitFolderName then refuses.
    job.file = selection.folder;
    job.nameLabel = "FOLDER NAME";
    job.showsDetails = false;
    job.hintText = "The new folder goes inside " + where
                 + ". Right-click a folder to create one inside that folder instead.";
    return job;
}

std::optional<BankPanelJob> BankFileOps::renameFolderPressed (const juce::File& folder, const BankSelection& selection)
{
    auto job = newFolderPressed (selection);
    if (! job)
        return std::nullopt;

    job->kind = BankPanelJob::Kind::renameFolder;
    job->file = folder;
    job->nameText = folder.getFileName();
    job->nameLabel = "RENAME FOLDER";
    job->hintText = "Rename the folder. The presets inside keep their own names untouched.";
    return job;
}

BankOpResult BankFileOps::commitFolderName (const BankPanelJob& job, const juce::String& nameText,
                                            const juce::File& selectedPreset)
{
    BankOpResult result;
    const auto name = nameText.trim();

    if (const auto message = validatePresetName (name); message.isNotEmpty())
    {
        report ("PRESET - " + message);
        return result;
    }

    const bool renaming = job.kind == BankPanelJob::Kind::renameFolder;
    const auto parent = renaming ? job.file.getParentDirectory() : job.file;

    // A parent out of the folder list's range has no place: creating fails below.
    const bool hasParent = parent.getFullPathName().isNotEmpty();
    const auto target = hasParent ? parent.getChildFile (name) : juce::File();

    if (! renaming)
    {
        // createDirectory also reports success for a directory that already exists, so without
        // this test an existing folder would be announced as a new one.
        if (target.isDirectory())
        {
            report ("PRESET - folder " + quoted (name) + " already exists.");
            return result;
        }

        // The tests run from left to right, and createDirectory comes last so that nothing is made
        // without a parent or outside the bank. A plain file that already has the name also ends
        // up here, because the directory cannot be created over it.
        if (! hasParent || ! isInsidePresetBank (target) || ! target.createDirectory().wasOk())
        {
            report ("PRESET - could not create that folder (permissions?)");
            return result;
        }

        result.succeeded = result.closePanel = result.refreshLists = result.openFolderView = true;
        result.folderAfter = target;
        report ("PRESET - folder " + quoted (name) + " ready; Save will put presets in it.");
        return result;
    }

    const auto& folder = job.file;

    // An unchanged name closes the panel as a success without touching the disk, the favourites or
    // the lists. The comparison minds case, so "pads" to "Pads" goes on to a real rename.
    if (name == folder.getFileName())
    {
        result.succeeded = result.closePanel = true;
        return result;
    }

    // On systems where JUCE ignores case in paths, target equals folder when only the case
    // changes, and the existence test is skipped because it would find the folder itself. The
    // symbolic link test catches a link whose target is missing, for which exists() is false
    // although the name is taken.
    if (target != folder && (target.exists() || target.isSymbolicLink()))
    {
        report ("PRESET - " + quoted (name) + " already exists.");
        return result;
    }

    if (! renamePresetFile (folder, target))
    {
        report ("PRESET - could not rename that folder to " + quoted (name) + ". Something took that name just now, "
                "or the bank refused the write.");
        return result;
    }

    juce::String favouritesError;
    moveFavourites (folder, target, favouritesError);
    pending.markPendingFolder (folder.getFullPathName());

    // The loaded preset and the rescue snapshot may both lie somewhere below the folder, so each
    // is moved to the matching place under the new name.
    followLoadedPresetInto (folder, target);
    processor.followRescueMove (folder, target);

    result.succeeded = result.closePanel = result.refreshLists = result.openFolderView = true;
    result.folderAfter = target;

    // The selected row still carries the old path. A preset inside the renamed folder is
    // translated to its new place; one elsewhere leaves selectPreset empty, which keeps the
    // selection.
    if (selectedPreset.getFullPathName().isNotEmpty() && selectedPreset.isAChildOf (folder))
        result.selectPreset = followFolderRename (selectedPreset, folder, target);

    report ("PRESET - folder renamed to " + quoted (name) + "."
            + (favouritesError.isNotEmpty() ? " The stars inside DID NOT FOLLOW: the favourites list could not be saved." : ""));
    return result;
}

//==============================================================================
std::optional<BankPanelJob> BankFileOps::editDetailsPressed (const BankSelection& selection)
{
    const auto& preset = selection.preset;

    if (preset.getFullPathName().isEmpty())
    {
        report ("PRESET - select a preset first, then EDIT DESCRIPTION AND TAGS.");
        return std::nullopt;
    }

    BankPanelJob job;
    job.kind = BankPanelJob::Kind::editDetails;

    if (! readPresetFile (preset, job.preset))
    {
        report (describeUnreadablePreset (preset, "nothing was changed"));
        return std::nullopt;
    }

    job.file = preset;
    job.oldName = presetName (preset);
    job.nameText = job.oldName;
    // The name is shown but locked: commitDetails takes no name, so an edit here would be lost.
    job.nameReadOnly = true;
    job.nameLabel = "NAME (fixed - this edits the description and tags only)";
    job.hintText = roleHint (job.preset, "its sentence is added back on OK");
    fillDetails (job, job.preset);
    return job;
}

// Unlike a rename, this does not write the captured record back. It passes only the path, the
// description and the tags to rewritePresetNoteAndTags, and compares no file time.
BankOpResult BankFileOps::commitDetails (const BankPanelJob& job, const juce::String& descriptionText,
                                         const juce::String& tagsText)
{
    BankOpResult result;
    const auto& file = job.file;

    if (! checkDescriptionOrReport (descriptionText) || ! checkTagsOrReport (tagsText))
        return result;

    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
    {
        report ("PRESET - " + quoted (presetName (file)) + " is gone (moved or deleted outside K36). Nothing was written.");
        return result;
    }

    if (! rewritePresetNoteAndTags (file, descriptionText, splitTags (tagsText)))
    {
        report ("PRESET - could not update that preset's description and tags.");
        return result;
    }

    // The new file time is this instance's own change, not one on disk.
    if (isLoadedPreset (file))
        rerecordLoadedPreset (file);

    result.succeeded = result.closePanel = true;
    report ("PRESET - description and tags updated for " + quoted (presetName (file)) + ".");
    return result;
}

//==============================================================================
BankOpResult BankFileOps::saveStartupDefault()
{
    BankOpResult result;
    const auto defaultFile = getDefaultPresetFile();

    auto preset = processor.capturePreset ("Default", "Loaded on every new instance of K36.", true);

    PresetData existing;
    // The tags of the existing Default survive the overwrite. On a first save, or when the old
    // file cannot be read, the captured preset keeps the tags it came with.
    if (readPresetFile (defaultFile, existing))
        preset.tags = existing.tags;

    if (! writePresetFile (defaultFile, preset))
    {
        report ("PRESET - could not write the startup default.");
        return result;
    }

    // Cleared only after the write succeeded; on failure the rescue snapshot is still there.
    processor.clearRescueSnapshot();

    if (isLoadedPreset (defaultFile))
        rerecordLoadedPreset (defaultFile);

    result.succeeded = result.refreshLists = result.openFolderView = true;
    result.folderAfter = getPresetBankRoot();
    result.selectPreset = defaultFile;
    report ("PRESET - saved as the startup default (in the bank root); every new insert of K36 starts here. "
            "Save over it again to change it.");
    return result;
}

//==============================================================================
std::optional<juce::File> BankFileOps::findMoveDestination (const juce::StringArray& folders, int index)
{
    // The index comes from a drop and may not match the list. With four folders, 0 to 3 are
    // accepted while -1 and 4 are refused. The text must be an absolute path before a juce::File
    // is built from it. Whether the folder exists on disk is not tested here.
    if (juce::isPositiveAndBelow (index, folders.size()) && juce::File::isAbsolutePath (folders[index]))
        return juce::File (folders[index]);

    report ("PRESET - that folder is no longer in the bank. Nothing was moved.");
    return std::nullopt;
}

// Moves one preset by renaming its path, keeping the file name. The checks run before the rename,
// and a missing preset or destination also asks for a list refresh, since the browser was showing
// something outdated.
BankOpResult BankFileOps::movePreset (const juce::File& preset, const juce::StringArray& folders, int index)
{
    BankOpResult result;
    const auto name = presetName (preset);

    if (preset.getFullPathName().isEmpty() || ! preset.existsAsFile())
    {
        report ("PRESET - " + quoted (name) + " is gone (deleted or moved outside K36). Nothing was moved.");
        pending.markPendingPath (preset.getFullPathName());
        result.refreshLists = true;
        return result;
    }

    if (isDefaultPresetFile (preset))
    {
        report ("PRESET - " + quoted ("Default") + " is the startup preset and stays in the bank root. Nothing was moved.");
        return result;
    }

    const auto found = findMoveDestination (folders, index);

    if (! found)
    {
        result.refreshLists = true;
        return result;
    }

    const auto& destination = *found;
    const auto dest = destinationText (index, destination.getFileName());

    // Must come before the test for an existing target: in its own folder the preset would find
    // itself there and be reported as a name clash.
    if (preset.getParentDirectory() == destination)
    {
        report ("PRESET - " + quoted (name) + " is already in " + dest + ".");
        return result;
    }

    const auto target = destination.getChildFile (preset.getFileName());

    if (target.existsAsFile())
    {
        report ("PRESET - " + dest + " already has a " + quoted (name) + ". Rename one of them first; nothing was moved.");
        return result;
    }

    if (! renamePresetFile (preset, target))
    {
        report ("PRESET - could not move " + quoted (name) + " to " + dest + ". Something took that name just now, "
                "or the folder refused the write. Nothing was moved.");
        return result;
    }

    // The file has already moved, but isLoadedPreset compares the recorded path, which is still
    // the old one. Nothing may update that record before this test.
    if (isLoadedPreset (preset))
        processor.setLoadedPreset (target, presetName (target));

    processor.followRescueMove (preset, target);

    juce::String favouritesError;
    const int followed = moveFavourites (preset, target, favouritesError);
    pending.markPendingPath (preset.getFullPathName());

    result.succeeded = result.refreshLists = true;
    result.folderAfter = destination;
    result.selectPreset = target;

    juce::String message = "PRESET - moved " + quoted (name) + " to " + dest + ".";

    // A negative count means that the star could not be stored under the new path. The move itself
    // stands, so this only extends the success message.
    if (followed < 0)
        message << " ITS STAR DID NOT FOLLOW: that folder's name holds a character the favourites list cannot store. "
                   "Rename the folder and star it again.";

    if (favouritesError.isNotEmpty())
        message << " ITS STAR DID NOT FOLLOW: the favourites list could not be saved.";

    report (message);
    return result;
}

// Moves a whole folder with one rename, so its contents are not handled file by file. The
// destination is named by the label the caller passes, where movePreset uses the directory's own
// name.
BankOpResult BankFileOps::moveFolder (const juce::File& folder, const juce::StringArray& folders, int index,
                                      const juce::String& destinationLabel)
{
    BankOpResult result;
    const auto name = folder.getFileName();

    if (! folder.isDirectory())
    {
        report ("PRESET - the folder " + quoted (name) + " is gone (renamed, moved or deleted outside K36). Nothing was moved.");
        pending.markPendingFolder (folder.getFullPathName());
        result.refreshLists = true;
        return result;
    }

    const auto found = findMoveDestination (folders, index);

    if (! found)
    {
        result.refreshLists = true;
        return result;
    }

    const auto& destination = *found;
    const auto dest = destinationText (index, destinationLabel);

    // A folder cannot become its own descendant: dropping Bank/A on Bank/A or on Bank/A/B is
    // refused here, before a target such as Bank/A/B/A is formed.
    if (destination == folder || destination.isAChildOf (folder))
    {
        report ("PRESET - cannot move " + quoted (name) + " inside itself.");
        return result;
    }

    if (folder.getParentDirectory() == destination)
    {
        report ("PRESET - " + quoted (name) + " is already in " + dest + ".");
        return result;
    }

    const auto target = destination.getChildFile (name);

    // Anything that holds the name blocks the move, a plain file or a dangling link included, and
    // nothing is merged into an existing folder.
    if (target.exists() || target.isSymbolicLink())
    {
        report ("PRESET - " + dest + " already has a folder called " + quoted (name)
                + ". Rename one of them first; nothing was moved.");
        return result;
    }

    if (! renamePresetFile (folder, target))
    {
        report ("PRESET - could not move folder " + quoted (name) + " to " + dest + ". Something took that name just now, "
                "or the folder refused the write. Nothing was moved.");
        return result;
    }

    // Everything below the folder has a new path now, so the loaded preset, the rescue snapshot
    // and the stars are carried over in turn. The old folder path is what gets marked as pending.
    followLoadedPresetInto (folder, target);
    processor.followRescueMove (folder, target);

    juce::String favouritesError;
    const int followed = moveFavourites (folder, target, favouritesError);
    pending.markPendingFolder (folder.getFullPathName());

    result.succeeded = result.refreshLists = true;
    result.folderAfter = destination;

    juce::String message = "PRESET - moved folder " + quoted (name) + " to " + dest + ", with everything in it.";

    // The negative value also carries the count: -3 is printed as "3 star(s)".
    if (followed < 0)
        message << " " << -followed << " star(s) inside DID NOT FOLLOW: the destination folder's name holds a character "
                   "the favourites list cannot store. Rename it and star them again.";

    if (favouritesError.isNotEmpty())
        message << " The stars inside DID NOT FOLLOW: the favourites list could not be saved.";

    report (message);
    return result;
}
