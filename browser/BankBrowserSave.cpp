// SAVE and SAVE AS from the browser, and the save panel's other jobs
// (rename, description and tags, folder names) that the bank operations carry out.

#include "browser/VLBankBrowser.h"

#include "editor/widgets/UiPalette.h"
#include "presets/DefaultPreset.h"
#include "presets/PresetFile.h"
#include "presets/PresetFileOps.h"
#include "presets/Favourites.h"
#include "presets/PresetNaming.h"
#include "presets/PresetRoles.h"
#include "presets/PresetSavePlan.h"
#include "presets/PresetTags.h"
#include "presets/PresetWriteFailure.h"
#include "processor/PluginProcessor.h"

namespace
{
    // These limits drive the counters below the editors. The counters only show an excess;
    // confirmSave refuses it through the checks in fileOps.
    constexpr int maxDescriptionLength = 200;
    constexpr int maxTags = 12;

    // Modes 1 to 4 carry a role. Any other value means none, and callers test this before they ask
    // for roleName.
    bool isRoleMode (int mode) noexcept   { return mode >= 1 && mode <= 4; }

    // " - your startup Default is kept unchanged" for a Default saved beside
    // itself under a role suffix, else the role or the tone-preset remark.
    juce::String savedRemark (const PresetData& preset, const juce::File& target, bool plainSave)
    {
        // The remark about the startup Default needs all of this: a plain save without a rename, a
        // target other than the Default itself, the same folder, and a name that begins with
        // "Default". Otherwise the text falls back to the role or the tone-preset remark.
        const auto defaultFile = getDefaultPresetFile();

        if (plainSave && ! isDefaultPresetFile (target)
            && target.getParentDirectory() == defaultFile.getParentDirectory()
            && target.getFileNameWithoutExtension().startsWith ("Default"))
            return " - your startup Default is kept unchanged";

        if (preset.hasRole && isRoleMode (preset.role))
            return juce::String (" (role ") + roleName (preset.role) + ")";

        return " (tone preset)";
    }

    // A failed write says why when the reason can be found.
    juce::String withReason (const juce::String& message, const juce::File& target)
    {
        // The reason is looked up after the failure by examining the target; if none is found, the
        // message stands alone.
        const auto reason = describePresetWriteFailure (target);
        return reason.isEmpty() ? message : message + " " + reason;
    }
}

//==============================================================================
void VLBankBrowser::styleSavePanel()
{
    const auto& p = UiPalette::get();
    auto& panel = savePanel;

    for (auto* label : { &panel.nameLabel, &panel.descriptionLabel, &panel.tagsLabel,
                         &panel.descriptionCounter, &panel.tagsCounter })
        label->setColour (juce::Label::textColourId, p[24]);

    for (auto* counter : { &panel.descriptionCounter, &panel.tagsCounter })
    {
        counter->setJustificationType (juce::Justification::centredRight);
        // The counters let clicks through to whatever lies beneath them.
        counter->setInterceptsMouseClicks (false, false);
    }

    for (auto* editor : { &panel.nameEditor, &panel.descriptionEditor, &panel.tagsEditor })
    {
        editor->setColour (juce::TextEditor::backgroundColourId, p[10]);
        editor->setColour (juce::TextEditor::outlineColourId, p[62]);
        editor->setColour (juce::TextEditor::focusedOutlineColourId, p[42]);
        editor->setColour (juce::CaretComponent::caretColourId, p[43]);
        // Return and Escape go on to the browser's keys: OK and close.
        editor->setEscapeAndReturnKeysConsumed (false);
    }

    panel.nameEditor.setSelectAllWhenFocused (true);
    // Wraps long lines and lets the description hold line breaks.
    panel.descriptionEditor.setMultiLine (true, true);
    panel.descriptionEditor.setReturnKeyStartsNewLine (true);

    panel.modeToggle.setClickingTogglesState (true);

    panel.okButton.setColour (juce::TextButton::buttonColourId, p[43]);
    panel.cancelButton.setColour (juce::TextButton::buttonColourId, p[24]);

    for (auto* button : { &panel.okButton, &panel.cancelButton })
    {
        button->setColour (juce::TextButton::textColourOffId, p[23]);
        button->setColour (juce::TextButton::textColourOnId, p[23]);
    }

    // These handlers keep the counters right while the user types. Code that sets the text with
    // notification off has to call the update methods itself, as openSavePanel and openPanelJob
    // do. The OK button gets no handler here, since its job changes with each opening.
    panel.descriptionEditor.onTextChange = [this] { updateDescriptionCounter(); };
    panel.tagsEditor.onTextChange = [this] { updateTagsCounter(); };
    panel.cancelButton.onClick = [this] { hideSavePanel(); };
}

void VLBankBrowser::hideSavePanel()
{
    savePanel.setVisible (false);
    // The flags and the job describe what the open panel is for, so they end with it.
    // confirmPanelJob does nothing once the job is gone.
    renamingPreset = editingDetails = namingFolder = false;
    panelJob.reset();
}

// Brings the shared panel back to a neutral state before it is opened for a new purpose. Both
// openSavePanel and openPanelJob call this first and then set only what differs, so anything a new
// purpose changes on the panel has to be undone here, or it would carry over into the next one.
void VLBankBrowser::resetInlinePanels()
{
    auto& panel = savePanel;

    warningPanel.setVisible (false);
    hideSavePanel();
    folderToRename.clear();
    newFolderParent.clear();

    panel.nameEditor.setReadOnly (false);
    panel.nameEditor.removeColour (juce::TextEditor::textColourId);
    // A text colour set on a JUCE editor reaches only text entered afterwards, so text already
    // there has to be recoloured separately. With the override removed, findColour returns the
    // inherited colour.
    panel.nameEditor.applyColourToAllText (panel.nameEditor.findColour (juce::TextEditor::textColourId));
    panel.nameLabel.setText ("NAME", juce::dontSendNotification);

    for (auto* child : std::initializer_list<juce::Component*> { &panel.descriptionLabel, &panel.descriptionEditor,
                                                                &panel.descriptionCounter, &panel.tagsLabel,
                                                                &panel.tagsEditor, &panel.tagsCounter })
        child->setVisible (true);

    panel.tagsEditor.setText ({}, false);
    updateTagsCounter();

    panel.modeToggle.setVisible (false);
    // The old handlers are dropped along with the state they belonged to. A leftover toggle
    // handler would call previewSaveName and write over the name in the next panel.
    panel.modeToggle.onClick = nullptr;
    panel.hintText.clear();
    panel.okButton.onClick = nullptr;
}

void VLBankBrowser::updateDescriptionCounter()
{
    // Counts what is left after trimming, so blanks at either end cost nothing. 200 characters
    // leave 0 and keep the normal colour; 201 leave -1 and switch to the other one.
    const auto left = maxDescriptionLength - savePanel.descriptionEditor.getText().trim().length();
    savePanel.descriptionCounter.setText (juce::String (left), juce::dontSendNotification);
    savePanel.descriptionCounter.setColour (juce::Label::textColourId, UiPalette::get()[left < 0 ? 42 : 24]);
}

void VLBankBrowser::updateTagsCounter()
{
    // Counts the tags as splitTags sees them, the same split that commitSave stores. 12 tags still
    // show the normal colour, 13 the other one.
    const auto count = splitTags (savePanel.tagsEditor.getText()).size();
    savePanel.tagsCounter.setText (juce::String (count) + " / " + juce::String (maxTags), juce::dontSendNotification);
    savePanel.tagsCounter.setColour (juce::Label::textColourId, UiPalette::get()[count <= maxTags ? 24 : 42]);
}

bool VLBankBrowser::checkDescriptionOrReport (const juce::String& text)
{
    return fileOps.checkDescriptionOrReport (text);
}

bool VLBankBrowser::checkTagsOrReport (const juce::String& text)
{
    return fileOps.checkTagsOrReport (text);
}

//==============================================================================
void VLBankBrowser::openSavePanel (bool saveAs)
{
    // Refused before the panels are reset, so a panel that is already open stays as it is.
    // Favourites and search have no folder to save into, while a plain save needs none, since it
    // goes by the loaded file.
    if (saveAs && view != folderView)
    {
        setStatus ("PRESET - pick a folder on the left to save into; " + bankText::viewName (view)
                   + " is a view, not a folder. SAVE (overwrite the loaded preset) still works from here.");
        return;
    }

    resetInlinePanels();

    const auto loadedPath = processor.getLoadedPresetPath();

    if (! saveAs)
    {
        if (loadedPath.isEmpty())
        {
            setStatus ("PRESET - nothing loaded to overwrite. Use SAVE AS (or load a preset first).");
            return;
        }

        // A plain save starts from an existing file: its name is kept and its description and tags
        // are filled in below. If the file has gone, the user is told so instead of being shown a
        // panel.
        if (! juce::File (loadedPath).existsAsFile())
        {
            setStatus (describeMissingLoadedPreset (juce::File (loadedPath)));
            return;
        }
    }

    auto& panel = savePanel;
    panel.descriptionLabel.setVisible (true);
    panel.descriptionEditor.setVisible (true);

    const auto mode = processor.getRoleChannelMode();

    // The toggle appears only when the current channel mode has a role, and it starts switched on.
    // When it is hidden, confirmSave does not count it as a wish to save without the role.
    if (isRoleMode (mode))
    {
        panel.hintText = juce::String ("Role: ") + roleName (mode) + "  (loading will set instances to "
                       + roleName (mode) + ")";
        panel.modeToggle.setVisible (true);
        panel.modeToggle.setToggleState (true, juce::dontSendNotification);
    }
    else
    {
        panel.hintText = "Role: none - loading will set instances to STEREO / MONO";
        panel.modeToggle.setVisible (false);
        panel.modeToggle.setToggleState (false, juce::dontSendNotification);
    }

    // The name can be typed for SAVE AS only. A plain save shows it read-only and in another
    // colour, and the label says why.
    panel.nameEditor.setReadOnly (! saveAs);

    if (saveAs)
        panel.nameEditor.removeColour (juce::TextEditor::textColourId);
    else
        panel.nameEditor.setColour (juce::TextEditor::textColourId, UiPalette::get()[33]);

    panel.nameEditor.applyColourToAllText (panel.nameEditor.findColour (juce::TextEditor::textColourId));
    panel.nameLabel.setText (saveAs ? "NAME" : "NAME (fixed - a different name is SAVE AS or RENAME)",
                             juce::dontSendNotification);

    juce::String description, tagsText;

    if (saveAs)
    {
        panel.nameEditor.setText ({}, false);
    }
    else
    {
        // For a plain save, the name field previews what the file will be called, and the toggle
        // refreshes it. SAVE AS leaves the toggle without a handler, because the preview would
        // replace the name being typed.
        previewSaveName();
        panel.modeToggle.onClick = [this] { previewSaveName(); };

        // The stored description and tags are read from the file, so saving over it without
        // touching the fields keeps them. If it cannot be read, both fields start empty.
        if (PresetData stored; readPresetFile (juce::File (loadedPath), stored))
        {
            description = applyRoleToNote (stored.note, false, 0);
            tagsText = joinTags (stored.tags);
        }
    }

    panel.descriptionEditor.setText (description, false);
    panel.tagsEditor.setText (tagsText, false);
    // The texts were set without a change notification, so the counters have to be brought up to
    // date by hand.
    updateDescriptionCounter();
    updateTagsCounter();

    panel.okButton.onClick = [this, saveAs] { confirmSave (saveAs); };

    panel.setVisible (true);
    panel.toFront (false);
    panel.repaint();

    auto& focusTarget = saveAs ? panel.nameEditor : panel.descriptionEditor;

    // JUCE expects a component to be showing when it takes the focus, which is not the case while
    // a parent is hidden.
    if (focusTarget.isShowing())
        focusTarget.grabKeyboardFocus();
}

// Builds the name from the loaded file each time, not from the text in the field, so switching the
// toggle back and forth cannot pile up role suffixes.
void VLBankBrowser::previewSaveName()
{
    const auto base = juce::File (processor.getLoadedPresetPath()).getFileNameWithoutExtension();
    const auto mode = processor.getRoleChannelMode();
    const auto applyRole = isRoleMode (mode) && savePanel.modeToggle.getToggleState();
    savePanel.nameEditor.setText (applyRoleToName (base, applyRole, mode), false);
}

void VLBankBrowser::confirmSave (bool saveAs)
{
    auto& panel = savePanel;
    // Only a toggle that can be seen and is off asks for a save without the role. A hidden one is
    // off as well, but it just means there is no role to leave out.
    const auto withoutRole = panel.modeToggle.isVisible() && ! panel.modeToggle.getToggleState();

    juce::String name;

    if (saveAs)
    {
        name = panel.nameEditor.getText().trim();

        if (const auto problem = validatePresetName (name); problem.isNotEmpty())
        {
            setStatus ("PRESET - " + problem);
            return;
        }
    }
    else
    {
        // The name comes from the loaded path, not from the field, which may already show the role
        // suffix. It is read at OK because the loaded preset may have changed while the panel was
        // open.
        name = juce::File (processor.getLoadedPresetPath()).getFileNameWithoutExtension();
    }

    if (name.isEmpty())
    {
        setStatus ("PRESET - there is nothing loaded to overwrite any more (the host restored this session's state). "
                   "Use SAVE AS.");
        hideSavePanel();
        return;
    }

    const auto description = panel.descriptionEditor.getText();
    const auto tagsText = panel.tagsEditor.getText();

    // Both checks come before anything is written, and a refusal leaves the panel open with its
    // texts, so the user can correct them. If the description is refused, the tags are not checked
    // in the same pass.
    if (! checkDescriptionOrReport (description) || ! checkTagsOrReport (tagsText))
        return;

    commitSave (name, description, tagsText, withoutRole, saveAs);
}

// Captures the sound, plans the target and writes the file, and only then updates the processor
// and the lists. An error in the plan or a failed write returns early and leaves the panel open
// for another try.
void VLBankBrowser::commitSave (const juce::String& name, const juce::String& description, const juce::String& tagsText,
                                bool withoutRole, bool saveAs)
{
    auto preset = processor.capturePreset (name, description, withoutRole);
    preset.tags = splitTags (tagsText);

    const auto folder = juce::isPositiveAndBelow (currentFolder, folders.size()) ? juce::File (folders[currentFolder])
                                                                                 : juce::File();
    juce::String loadedPath;
    juce::int64 loadedTimeMs = 0;

    {
        // The path and its file time are copied under one lock, so the plan does not pair the path
        // of one preset with the time of another.
        const juce::ScopedLock lock (processor.stateLock);
        loadedPath = processor.loadedPresetPath;
        loadedTimeMs = processor.loadedPresetModTimeMs;
    }

    // Kept as a function because the plan is made again after a failed write. It captures by
    // reference but uses the path and time copied above, so a second run differs only by what is
    // now on disk.
    const auto planNow = [&]
    {
        return planPresetSave (loadedPath.isEmpty() ? juce::File() : juce::File (loadedPath),
                               loadedTimeMs, folder, saveAs, preset.name);
    };

    const auto plan = planNow();

    if (plan.error.isNotEmpty())
    {
        setStatus (plan.error);
        return;
    }

    // An empty renameFrom means that the plan asks for no rename, and a rename to the same path is
    // treated as a plain write.
    const auto renames = plan.renameFrom.getFullPathName().isNotEmpty()
                      && plan.renameFrom.getFullPathName() != plan.target.getFullPathName();
    juce::String favouritesError;

    if (renames)
    {
        // The sound is written into the old file first and the file renamed afterwards. If the
        // write fails, no rename is tried; if the rename fails, the new sound is already on disk.
        if (! writePresetFile (plan.renameFrom, preset))
        {
            setStatus (withReason ("PRESET - could not write that file. Nothing was changed.", plan.renameFrom));
            return;
        }

        if (! renamePresetFile (plan.renameFrom, plan.target))
        {
            // The sound is saved under the old name; the file keeps it until the next save.
            const auto oldName = plan.renameFrom.getFileNameWithoutExtension();
            processor.setLoadedPreset (plan.renameFrom, oldName);
            loadedName = oldName;
            hideSavePanel();
            refreshLists();

            if (onPresetLoaded)
                onPresetLoaded (loadedName);

            setStatus ("PRESET - saved, but could not rename the file to " + bankText::quoted (preset.name)
                       + " (something took that name, or permissions). The name will follow on the next save.");
            return;
        }

        // The star is moved only after the rename has succeeded. An error here does not undo the
        // save; it is added to the final message instead.
        moveFavourites (plan.renameFrom, plan.target, favouritesError);
        markPendingPath (plan.renameFrom.getFullPathName());
    }
    else
    {
        // A new name is written only where nothing stands: another instance
        // may have taken it since the plan looked.
        const auto mode = plan.target.getFullPathName() == loadedPath ? PresetWriteMode::replace
                                                                      : PresetWriteMode::createNew;

        if (! writePresetFile (plan.target, preset, mode))
        {
            // Planning again tells whether the target is refused now, for example because the name
            // has been taken in the meantime. That answer is clearer than a general write error,
            // so it is shown first; otherwise the reason is looked up from the file.
            const auto replan = planNow();

            setStatus (mode == PresetWriteMode::createNew && replan.error.isNotEmpty()
                           ? replan.error
                           : withReason ("PRESET - could not write that file.", plan.target));
            return;
        }
    }

    // Reached only after the file has been written, so a failed save does not cost the user the
    // rescue point.
    processor.clearRescueSnapshot();
    processor.applyPresetRole (preset);
    processor.setLoadedPreset (plan.target, preset.name);

    loadedName = preset.name;
    hideSavePanel();
    refreshLists();
    // The lists are rebuilt before the search, since a new or renamed file has no row until then.
    // If the target is not among the rows of this view, the selection is left alone.
    selectRowForPath (plan.target);

    if (onPresetLoaded)
        onPresetLoaded (loadedName);

    // A save that renamed the file is not passed as a plain save, so it gets the role or
    // tone-preset remark.
    setStatus ("PRESET - saved " + preset.name + savedRemark (preset, plan.target, ! saveAs && ! renames)
               + (favouritesError.isNotEmpty()
                      ? " Its star DID NOT FOLLOW the new name: the favourites list could not be saved."
                      : ""));
}

//==============================================================================
void VLBankBrowser::openPanelJob (const BankPanelJob& job)
{
    resetInlinePanels();

    auto& panel = savePanel;
    using Kind = BankPanelJob::Kind;

    // These are set after resetInlinePanels, which clears them. The folder paths are filled for
    // their own kind of job only and are empty for the others.
    renamingPreset = job.kind == Kind::renamePreset;
    editingDetails = job.kind == Kind::editDetails;
    namingFolder = job.kind == Kind::newFolder || job.kind == Kind::renameFolder;
    folderToRename = job.kind == Kind::renameFolder ? job.file.getFullPathName() : juce::String();
    newFolderParent = job.kind == Kind::newFolder ? job.file.getFullPathName() : juce::String();

    panel.nameLabel.setText (job.nameLabel, juce::dontSendNotification);
    panel.nameEditor.setText (job.nameText, false);
    panel.nameEditor.setReadOnly (job.nameReadOnly);

    if (job.nameReadOnly)
    {
        panel.nameEditor.setColour (juce::TextEditor::textColourId, UiPalette::get()[33]);
        // The name was already put in above, so the colour must also be applied to the existing
        // text.
        panel.nameEditor.applyColourToAllText (UiPalette::get()[33]);
    }

    for (auto* child : std::initializer_list<juce::Component*> { &panel.descriptionLabel, &panel.descriptionEditor,
                                                                &panel.descriptionCounter, &panel.tagsLabel,
                                                                &panel.tagsEditor, &panel.tagsCounter })
        child->setVisible (job.showsDetails);

    panel.descriptionEditor.setText (job.descriptionText, false);
    panel.tagsEditor.setText (job.tagsText, false);
    updateDescriptionCounter();
    updateTagsCounter();
    panel.hintText = job.hintText;

    // The job is stored as a copy, so OK does not depend on the caller's object still being there.
    panelJob = job;
    panel.okButton.onClick = [this] { confirmPanelJob(); };

    panel.setVisible (true);
    panel.toFront (false);
    panel.repaint();

    auto& focusTarget = job.focusesDescription() ? panel.descriptionEditor : panel.nameEditor;

    if (focusTarget.isShowing())
        focusTarget.grabKeyboardFocus();
}

void VLBankBrowser::confirmPanelJob()
{
    if (! panelJob)
        return;

    // The result may close the panel, which forgets the job.
    const auto job = *panelJob;
    const auto& panel = savePanel;
    // The texts are copied before the operation for the same reason: closing or resetting the
    // panel must not change what is being carried out.
    const auto nameText = panel.nameEditor.getText();
    const auto descriptionText = panel.descriptionEditor.getText();
    const auto tagsText = panel.tagsEditor.getText();

    using Kind = BankPanelJob::Kind;

    switch (job.kind)
    {
        case Kind::renamePreset:
            applyOpResult (fileOps.renamePreset (job, nameText, descriptionText, tagsText, loadedName));
            break;

        case Kind::editDetails:
        {
            const auto result = fileOps.commitDetails (job, descriptionText, tagsText);
            applyOpResult (result);

            // Follow-up work is only for a details edit that reached the file. After a failure,
            // the result has been reported and the lists stay as they are.
            if (result.succeeded)
            {
                recordOwnWrite();
                showRowInfo (selectedPresetRow());

                // The file keeps its path: the view is rebuilt in place, not re-read.
                if (view != folderView)
                    refreshViewLater();
            }
            break;
        }

        case Kind::newFolder:
        case Kind::renameFolder:
            // Both folder jobs share one commit, which tells them apart by the job. The selected
            // preset's path is read now, before the operation can change any folder.
            applyOpResult (fileOps.commitFolderName (job, nameText, juce::File (selectedPresetPath())));
            break;
    }
}
