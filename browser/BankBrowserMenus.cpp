// The preset and folder context menus, the TAGS button and the browser's keys.

#include "browser/VLBankBrowser.h"

#include "browser/BrowserText.h"
#include "platform/Shell.h"
#include "presets/PresetBank.h"
#include "presets/PresetFileOps.h"

namespace
{
    using MenuItem = VLBankBrowser::MenuItem;

    // Headings and separators are disabled and keep the default id; only items made by entry carry
    // an id that the result handlers act on.
    MenuItem heading (const juce::String& text)
    {
        MenuItem item;
        item.text = text;
        item.enabled = false;
        item.heading = true;
        return item;
    }

    MenuItem entry (int id, const juce::String& text, bool enabled = true)
    {
        MenuItem item;
        item.id = id;
        item.text = text;
        item.enabled = enabled;
        return item;
    }

    MenuItem separator()
    {
        MenuItem item;
        item.enabled = false;
        item.separator = true;
        return item;
    }

    // These ids are unique within one page only: 1 loads a preset here but makes a new folder in
    // the folder menu. Each page therefore needs its own result handler, and runPresetMenuItem
    // must have a case for every id added here.
    enum PresetMenuId { loadId = 1, saveHereId = 2, renameId = 3, deleteId = 4, revealId = 5,
                        startupDefaultId = 6, detailsId = 7, tagsId = 8 };

    enum FolderMenuId { newFolderId = 1, renameFolderId = 2, deleteFolderId = 3, revealFolderId = 4 };

    // The mask drops mouse button flags, and the exact comparison refuses extra modifiers:
    // Ctrl+Alt+S matches neither form, and Ctrl+Shift+S matches only with withShift set. Both
    // letter cases are accepted because the key code may arrive as either.
    bool isPlainCtrlS (const juce::KeyPress& key, bool withShift)
    {
        const auto wanted = withShift ? juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier
                                      : juce::ModifierKeys::ctrlModifier;
        const auto mods = key.getModifiers().getRawFlags() & juce::ModifierKeys::allKeyboardModifiers;
        const auto code = key.getKeyCode();
        return (code == 'S' || code == 's') && mods == wanted;
    }
}

//==============================================================================
bool VLBankBrowser::popupMenuPage (juce::Component& anchor, juce::Point<int> pointInAnchor,
                                   const std::vector<MenuItem>& page, std::function<void (int)> onResult)
{
    // Without a menu callback the page is not shown and onResult is dropped uncalled; false tells
    // the caller so.
    if (onPopupMenu == nullptr)
        return false;

    onPopupMenu (anchor, pointInAnchor, page, std::move (onResult));
    return true;
}

void VLBankBrowser::popupMenuAtMouse (const juce::MouseEvent& event, const std::vector<MenuItem>& page,
                                      std::function<void (int)> onResult)
{
    if (event.eventComponent != nullptr)
        popupMenuPage (*event.eventComponent, event.getPosition(), page, std::move (onResult));
}

// Also serves a click that hit no preset. The row entries are then disabled, and the heading falls
// back to the folder name, or to the name of the view in favourites and search. Saving here needs
// a real folder, so that entry is enabled in the folder view alone.
void VLBankBrowser::openPresetMenu (int row, const juce::MouseEvent& event)
{
    const auto hasRow = juce::isPositiveAndBelow (row, rows.size());
    const auto inFolderView = view == folderView;
    const auto folderPath = juce::isPositiveAndBelow (currentFolder, folders.size()) ? folders[currentFolder]
                                                                                     : juce::String();

    juce::String title;

    if (hasRow)
        title = juce::File (rows[row]).getFileNameWithoutExtension();
    else if (inFolderView)
        title = folderPath.isNotEmpty() ? juce::File (folderPath).getFileName() : juce::String();
    else
        title = bankText::viewName (view);

    const std::vector<MenuItem> page {
        heading (title),
        entry (loadId, "Load preset", hasRow),
        separator(),
        entry (saveHereId, "Save here...", inFolderView),
        entry (renameId, "Rename...", hasRow),
        entry (detailsId, "Edit description and tags...", hasRow),
        entry (tagsId, "Tags", hasRow),
        entry (deleteId, "Delete", hasRow),
        separator(),
        entry (startupDefaultId, "Save these settings as the startup default"),
        separator(),
        entry (revealId, "Reveal in Finder")
    };

    // The path is kept rather than the row number, since a rebuild of the list while the menu is
    // open can put another preset at that row.
    const auto path = hasRow ? rows[row] : juce::String();
    const auto revealFolder = inFolderView && folderPath.isNotEmpty() ? juce::File (folderPath) : getPresetBankRoot();

    // The row component under the click may be gone when the result comes
    // (a list rebuild deletes it): the tags menu is anchored on the list itself.
    const auto clickInList = event.getEventRelativeTo (&presetList).getPosition();

    // The menu may answer after the browser has been deleted, so the handler holds a SafePointer
    // and does nothing once that is empty. What it needs from the click is captured by value,
    // because the mouse event is gone by then.
    popupMenuAtMouse (event, page,
                      [safe = juce::Component::SafePointer<VLBankBrowser> (this), path, revealFolder, hasRow,
                       clickInList] (int id)
                      {
                          if (auto* browser = safe.getComponent())
                              browser->runPresetMenuItem (id, path, revealFolder, hasRow, clickInList);
                      });
}

// Ids without a case, such as that of a dismissed menu, fall through to default and change
// nothing. The hasRow checks repeat what the disabled entries already express, so a row action
// without a row does nothing even if its id arrives.
void VLBankBrowser::runPresetMenuItem (int id, const juce::String& path, const juce::File& revealFolder, bool hasRow,
                                       juce::Point<int> clickInList)
{
    switch (id)
    {
        case loadId:
            if (hasRow)
            {
                // The lists may have changed while the menu was open.
                for (int i = 0; i < rows.size(); ++i)
                {
                    // The row is found again by path, so the preset that was clicked is loaded
                    // even if it moved: opened at row 3 and now at row 5, it is loaded from row 5.
                    // If the path is no longer listed, the loop ends and the status line says that
                    // nothing was loaded.
                    if (rows[i] == path)
                    {
                        loadRow (i, true);
                        return;
                    }
                }

                setStatus (bankText::describeUnreadablePreset (path.isEmpty() ? juce::File() : juce::File (path),
                                                               "nothing was loaded"));
            }
            break;

        case saveHereId:        openSavePanel (true); break;
        case renameId:          if (hasRow) renamePressed(); break;
        case detailsId:         if (hasRow) editDetailsPressed(); break;
        case deleteId:          if (hasRow) deletePressed(); break;
        case tagsId:            if (hasRow) showTagsMenu (juce::File (path), presetList, clickInList); break;
        case startupDefaultId:  saveStartupDefault(); break;

        case revealId:
            // With a row the preset file itself is revealed; otherwise the folder chosen when the
            // menu opened, which is the bank root outside the folder view.
            reveal (hasRow ? juce::File (path) : revealFolder);
            break;

        default:
            break;
    }
}

void VLBankBrowser::reveal (const juce::File& item)
{
    // The message names a folder in both cases: the item itself if it is one, else the folder that
    // holds it. It is built up front so that the callback needs nothing but the text.
    const auto message = browserText::noFileManager (item.isDirectory() ? item : item.getParentDirectory());

    // The opener may answer after this browser has gone.
    platform::revealInFileManager (item, [safe = juce::Component::SafePointer<VLBankBrowser> (this), message] (bool opened)
    {
        if (! opened && safe != nullptr)
            safe->setStatus (message);
    });
}

void VLBankBrowser::openFolderMenu (int row, const juce::MouseEvent& event)
{
    // These two rows are views without a folder behind them, so their menu offers no folder
    // operations and reveals the bank root. They must be handled before the row is turned into a
    // folder index below.
    if (row == favouritesRow || row == searchRow)
    {
        const std::vector<MenuItem> page { heading (row == favouritesRow ? "Favourites" : "Search"),
                                           entry (revealFolderId, "Reveal preset bank in Finder") };

        popupMenuAtMouse (event, page, [safe = juce::Component::SafePointer<VLBankBrowser> (this)] (int id)
        {
            if (id == revealFolderId && safe != nullptr)
                safe->reveal (getPresetBankRoot());
        });
        return;
    }

    const auto i = row - firstFolderRow;
    // Index 0 is shown as "Preset bank" and cannot be renamed or deleted from here; those entries
    // start at index 1. A row that gives an index outside the list is treated like index 0.
    const auto hasFolder = i >= 1 && i < folders.size();
    const auto path = hasFolder ? folders[i] : juce::String();

    std::vector<MenuItem> page { heading (hasFolder ? juce::File (path).getFileName() : juce::String ("Preset bank")),
                                 entry (newFolderId, "New folder...") };

    if (hasFolder)
    {
        int presets = 0, others = 0;
        // Only the preset count reaches the menu text: 12 presets give "Delete folder (12
        // presets)...", none gives the plain wording even if other files are there. The count
        // dates from the opening of the menu.
        countFolderContents (juce::File (path), presets, others);

        page.push_back (entry (renameFolderId, "Rename folder..."));
        page.push_back (entry (deleteFolderId, presets == 0 ? juce::String ("Delete folder...")
                                                            : "Delete folder (" + juce::String (presets) + " presets)..."));
    }

    page.push_back (separator());
    page.push_back (entry (revealFolderId, "Reveal in Finder"));

    // The path captured here, not the row, is what rename, delete and reveal act on, so a folder
    // list rebuilt in the meantime cannot redirect them to another folder.
    popupMenuAtMouse (event, page, [safe = juce::Component::SafePointer<VLBankBrowser> (this), path, hasFolder] (int id)
    {
        auto* browser = safe.getComponent();

        if (browser == nullptr)
            return;

        if (id == newFolderId)
            browser->newFolderPressed();
        else if (id == renameFolderId && hasFolder)
            browser->renameFolderPressed (path);
        else if (id == deleteFolderId && hasFolder)
            browser->confirmDeleteFolder (path);
        else if (id == revealFolderId)
            browser->reveal (hasFolder ? juce::File (path) : getPresetBankRoot());
    });
}

void VLBankBrowser::openTagsForSelection()
{
    const auto row = selectedPresetRow();

    if (! juce::isPositiveAndBelow (row, rows.size()))
    {
        setStatus ("PRESET - select a preset first; TAGS edits the tags of one preset.");
        return;
    }

    // Checked before buildTagsMenu, so no tags menu is built that could not be shown.
    if (onPopupMenu == nullptr)
        return;

    const juce::File preset (rows[row]);
    auto menu = buildTagsMenu (preset);

    // The menu opens at the button's lower left corner. The tag list that came with the menu
    // travels along with the handler, so the returned id is read against the same list the items
    // were built from, together with the preset selected at that time.
    popupMenuPage (tagsButton, { 0, tagsButton.getHeight() }, menu.items,
                   [safe = juce::Component::SafePointer<VLBankBrowser> (this), preset, tagList = menu.tagList] (int id)
                   {
                       if (auto* browser = safe.getComponent())
                           browser->onTagsMenuResult (preset, tagList, id);
                   });
}

//==============================================================================
bool VLBankBrowser::keyPressed (const juce::KeyPress& key)
{
    // A key that reaches the browser itself has no list or search box as its source, so only the
    // rules that hold for the whole browser apply.
    return handleBrowserKey (key, nullptr);
}

// While a panel is open, these keys are reported as handled although nothing is done with them.
// Otherwise the arrows, Delete or Ctrl+S could go on from the panel to something behind it.
bool VLBankBrowser::isKeySwallowedByPanel (const juce::KeyPress& key)
{
    using K = juce::KeyPress;

    for (const auto code : { K::upKey, K::downKey, K::leftKey, K::rightKey, K::pageUpKey, K::pageDownKey,
                             K::homeKey, K::endKey, K::returnKey, K::deleteKey, K::backspaceKey })
        if (key.getKeyCode() == code)
            return true;

    return isPlainCtrlS (key, false) || isPlainCtrlS (key, true);
}

// The order of the checks sets the priority: the warning panel comes before the save panel, then
// the search box, then the keys of the whole browser, and last those of the single lists. True
// means the key was used; false leaves it to the caller, as when a list should move its own
// selection.
bool VLBankBrowser::handleBrowserKey (const juce::KeyPress& key, juce::Component* source)
{
    using K = juce::KeyPress;

    if (! isVisible())
        return false;

    const auto code = key.getKeyCode();
    const auto isEscape = code == K::escapeKey;
    const auto isReturn = code == K::returnKey;

    if (warningPanel.isVisible())
    {
        if (isEscape)
        {
            // A warning without a cancel handler is simply hidden, so Escape always closes or
            // cancels it.
            if (warningPanel.onCancel)
                warningPanel.onCancel();
            else
                warningPanel.setVisible (false);

            return true;
        }

        if (isReturn)
        {
            if (warningPanel.onConfirm)
                warningPanel.onConfirm();

            return true;
        }

        return isKeySwallowedByPanel (key);
    }

    if (savePanel.isVisible())
    {
        if (isEscape)
        {
            hideSavePanel();
            return true;
        }

        if (isReturn)
        {
            if (savePanel.okButton.onClick)
                savePanel.okButton.onClick();

            return true;
        }

        return isKeySwallowedByPanel (key);
    }

    if (source == &searchBox)
    {
        if (isEscape)
        {
            // Escape works in two stages here: the first press clears a search text, and the next
            // one, with the box empty, closes the browser.
            if (searchBox.getText().isNotEmpty())
                clearSearch();
            else
                setShown (false);

            return true;
        }

        if (isReturn || code == K::downKey)
        {
            // Return and Down lead from the search into its results, with the first one selected
            // if none was. Nothing is loaded yet; that takes another Return in the preset list.
            focusPresetList (true);
            return true;
        }

        return false;
    }

    if (isEscape)
    {
        setShown (false);
        return true;
    }

    if (isPlainCtrlS (key, false) || isPlainCtrlS (key, true))
    {
        openSavePanel (isPlainCtrlS (key, true));
        return true;
    }

    if (code == K::deleteKey || code == K::backspaceKey)
    {
        // The flag has to be set before deletePressed, so that it names the list the key came
        // from. From any other source it keeps its last value.
        if (source == &folderList)
            foldersActive = true;
        else if (source == &presetList)
            foldersActive = false;

        deletePressed();
        return true;
    }

    if (source == &folderList)
    {
        if (code == K::rightKey || isReturn)
        {
            // Focusing first selects a row if there was none, which gives loadRow something to
            // load. In an empty folder the selection stays negative and loadRow returns at once.
            // The browser stays open, unlike after Return in the preset list.
            focusPresetList (true);
            loadRow (selectedPresetRow(), false);
            return true;
        }

        return false;
    }

    if (source == &presetList)
    {
        if (code == K::upKey)
        {
            // Only at the top of the search results, or with no results, does Up go back to the
            // search box. Elsewhere it is left unhandled, so the list can move its selection.
            if (view == searchView && (selectedPresetRow() == 0 || rows.isEmpty()))
            {
                searchBox.grabKeyboardFocus();
                return true;
            }

            return false;
        }

        if (isReturn)
        {
            loadRow (selectedPresetRow(), true);
            return true;
        }

        if (code == K::leftKey)
        {
            // A folder list without a selection first gets the row of the current view, so the
            // arrow keys start from where the user is. Folder n sits at row n plus firstFolderRow.
            if (folderList.getSelectedRow() < 0)
                folderList.selectRow (view == favouritesView ? favouritesRow
                                      : view == searchView   ? searchRow
                                                             : currentFolder + firstFolderRow);

            folderList.grabKeyboardFocus();
            foldersActive = true;
            presetList.deselectAllRows();
            return true;
        }
    }

    return false;
}

void VLBankBrowser::focusPresetList (bool selectFirstIfNone)
{
    if (selectFirstIfNone && selectedPresetRow() < 0 && ! rows.isEmpty())
        presetList.selectRow (0);

    presetList.grabKeyboardFocus();
    foldersActive = false;
    // Asked for after the selection above, so the info belongs to the row now selected; with an
    // empty list the row passed on is negative.
    showRowInfo (selectedPresetRow());
}
