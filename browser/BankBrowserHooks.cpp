// What the browser's buttons, keys, menus and rows start but other parts of
// the bank work carry out. Each "Hook:" is an empty stand-in until then.

#include "browser/VLBankBrowser.h"

bool VLBankBrowser::keyPressed (const juce::KeyPress& key)
{
    return handleBrowserKey (key, nullptr);
}

void VLBankBrowser::hideSavePanel()
{
    savePanel.setVisible (false);
    renamingPreset = editingDetails = namingFolder = false;
}

// Hook: loading a row of the preset list.
void VLBankBrowser::loadRow (int, bool) {}

// Hook: stepping from the loaded preset through the current list.
void VLBankBrowser::stepPreset (int) {}

// Hook: selecting the loaded preset when the browser opens.
void VLBankBrowser::revealLoadedPreset() {}

// Hook: moving a preset into a folder.
void VLBankBrowser::movePreset (const juce::String&, int) {}

// Hook: moving a folder into another.
void VLBankBrowser::moveFolder (const juce::String&, int) {}

// Hook: the browser's keys.
bool VLBankBrowser::handleBrowserKey (const juce::KeyPress&, juce::Component*) { return false; }

// Hook: the preset list's context menu.
void VLBankBrowser::openPresetMenu (int, const juce::MouseEvent&) {}

// Hook: the folder list's context menu.
void VLBankBrowser::openFolderMenu (int, const juce::MouseEvent&) {}

// Hook: the TAGS button (the tags menu of the selected preset, through showTagsMenu).
void VLBankBrowser::openTagsMenuFromButton() {}

// Hook: the editor's in-window menu, found as the first parent editor.
void VLBankBrowser::popupMenuAtMouse (const juce::MouseEvent&, const std::vector<MenuItem>&, std::function<void (int)>) {}

// Hook: the bank buttons.
void VLBankBrowser::newFolderClicked() {}
void VLBankBrowser::saveClicked() {}
void VLBankBrowser::saveAsClicked() {}
void VLBankBrowser::renameClicked() {}
void VLBankBrowser::deleteClicked() {}

// Hook: the description and tags editor of the selected preset.
void VLBankBrowser::editSelectedDetails() {}
