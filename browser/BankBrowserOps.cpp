// The bank operations as the browser's buttons, keys and menus start them:
// the selection goes to BankFileOps, its result comes back into the lists,
// and deletions wait for the warning panel's OK.

#include "browser/VLBankBrowser.h"

// Takes a snapshot of the selection for one operation. An operation answers with a panel job, a
// delete question or a BankOpResult; these go on to openPanelJob, askDeleteQuestion and
// applyOpResult. With no preset selected, or no valid folder index, the matching File stays empty,
// and that is how "nothing selected" is passed on.
BankSelection VLBankBrowser::currentSelection() const
{
    BankSelection selection;
    selection.view = view;
    selection.foldersActive = foldersActive;
    selection.currentFolder = currentFolder;

    if (const auto path = selectedPresetPath(); path.isNotEmpty())
        selection.preset = juce::File (path);

    if (juce::isPositiveAndBelow (currentFolder, folders.size()))
    {
        selection.folder = juce::File (folders[currentFolder]);
        selection.folderLabel = folderLabel (currentFolder);
    }

    return selection;
}

// The steps depend on their order: the panel closes, the folder is set, the lists are rebuilt, and
// then rows are selected in the rebuilt lists.
void VLBankBrowser::applyOpResult (const BankOpResult& result)
{
    if (result.loadedName)
    {
        // Only the shown name changes: the sound and its A/B baseline stay as they are.
        loadedName = *result.loadedName;

        if (onLoadedName)
            onLoadedName (loadedName);
    }

    if (result.closePanel)
        hideSavePanel();

    const auto folderAfter = result.folderAfter.getFullPathName();

    // Set before the refresh so the lists are rebuilt with this folder current. A folder not yet
    // listed gives a negative index and currentFolder stays as it was.
    if (const auto i = indexOfFolder (folderAfter); i >= 0)
        currentFolder = i;

    if (result.refreshLists)
        refreshLists();

    if (result.openFolderView && folderAfter.isNotEmpty())
    {
        // Looked up again because the refresh may have added or moved folders: a new folder gives
        // -1 above and, say, 2 here, which selects row 2 + firstFolderRow.
        if (const auto i = indexOfFolder (folderAfter); i >= 0)
        {
            showFolder (i);
            clearSearch();
            folderList.selectRow (i + firstFolderRow);
        }
    }

    if (result.selectPreset.getFullPathName().isNotEmpty())
        selectRowForPath (result.selectPreset);

    // Done last, after the folder row may have been selected, so that the next delete is aimed at
    // the preset list.
    if (result.presetListActive)
        foldersActive = false;
}

//==============================================================================
void VLBankBrowser::newFolderPressed()
{
    // No job means there is nothing to ask, and no panel opens.
    if (const auto job = fileOps.newFolderPressed (currentSelection()))
        openPanelJob (*job);
}

void VLBankBrowser::renamePressed()
{
    const auto selection = currentSelection();

    if (const auto job = fileOps.renamePressed (selection))
        openPanelJob (*job);
    else if (selection.preset.getFullPathName().isNotEmpty())
        resetInlinePanels();   // a refused preset rename leaves no other job's panel up
}

void VLBankBrowser::renameFolderPressed (const juce::String& folderPath)
{
    if (folderPath.isEmpty())
        return;

    if (const auto job = fileOps.renameFolderPressed (juce::File (folderPath), currentSelection()))
        openPanelJob (*job);
}

void VLBankBrowser::editDetailsPressed()
{
    if (const auto job = fileOps.editDetailsPressed (currentSelection()))
        openPanelJob (*job);
}

// Nothing is deleted here; the answer is a question that waits for the warning panel.
void VLBankBrowser::deletePressed()
{
    askDeleteQuestion (fileOps.deletePressed (currentSelection()));
}

void VLBankBrowser::confirmDeleteFolder (const juce::String& folderPath)
{
    if (folderPath.isNotEmpty())
        askDeleteQuestion (fileOps.confirmDeleteFolder (juce::File (folderPath)));
}

void VLBankBrowser::askDeleteQuestion (const DeleteQuestion& question)
{
    // The refresh comes first because a question without a message can still ask for it.
    if (question.refreshLists)
        refreshLists();

    if (question.message.isEmpty())
        return;

    // The target is captured by value, so OK deletes what the question named even if the selection
    // has changed meanwhile.
    showWarning (question.message, [this, target = question.target, isFolder = question.isFolder]
    {
        applyOpResult (isFolder ? fileOps.deleteFolder (target) : fileOps.deletePreset (target));
    });
}

void VLBankBrowser::saveStartupDefault()
{
    applyOpResult (fileOps.saveStartupDefault());
}

//==============================================================================
void VLBankBrowser::showWarning (const juce::String& text, std::function<void()> action)
{
    // Closing the save panel also drops its pending job, so the two panels do not compete for
    // Return and Escape.
    hideSavePanel();
    warningPanel.resized();
    warningPanel.repaint();

    warningPanel.onConfirm = [this, action = std::move (action)]
    {
        // The action may open another warning, which replaces this function.
        const auto run = action;
        // Hidden before the action runs: if the action opens another warning, hiding afterwards
        // would close that one.
        warningPanel.setVisible (false);

        if (run)
            run();
    };

    warningPanel.onCancel = [this] { warningPanel.setVisible (false); };

    warningPanel.setVisible (true);
    warningPanel.message = text;
    warningPanel.repaint();
    // Focus is requested only when the panel is on screen, as JUCE expects of a component that
    // takes the keyboard.
    warningPanel.toFront (warningPanel.isShowing());
}
