// The browser's lists: the folders of the bank, and the preset rows of the
// folder, Favourites and Search views.

#include "browser/VLBankBrowser.h"

#include "browser/BrowserText.h"

#include "editor/widgets/UiPalette.h"
#include "presets/Favourites.h"
#include "presets/PresetBank.h"
#include "presets/PresetFile.h"
#include "presets/PresetRoles.h"
#include "presets/SearchFolding.h"
#include "core/PresetData.h"

namespace
{
    // Every folder below `folder`, depth first; hidden folders and links are
    // neither listed nor entered.
    void collectFoldersBelow (const juce::File& folder, juce::StringArray& into)
    {
        for (const auto& child : folder.findChildFiles (juce::File::findDirectories | juce::File::ignoreHiddenFiles,
                                                        false, "*", juce::File::FollowSymlinks::no))
        {
            // A link to a folder higher up would make the recursion go round without end.
            if (child.isSymbolicLink())
                continue;

            into.add (child.getFullPathName());
            collectFoldersBelow (child, into);
        }
    }

    // A path below the bank root as the lists show it: "Bass · Warm".
    juce::String displayRelativePath (const juce::File& folder, const juce::File& root)
    {
        return folder.getRelativePathFrom (root).replace (juce::File::getSeparatorString(), browserText::pathSeparator());
    }

    juce::String nameOf (const juce::String& path)
    {
        return juce::File (path).getFileNameWithoutExtension();
    }
}

//==============================================================================
void VLBankBrowser::refreshLists()
{
    // Folder and preset are remembered by path because their positions can shift when files are
    // added or removed.
    const auto keptFolder = juce::isPositiveAndBelow (currentFolder, folders.size()) ? folders[currentFolder] : juce::String();
    const auto keptPreset = selectedPresetPath();

    folders.clear();
    rows.clear();
    // Besides dropping old texts, this keeps entries of deleted presets from piling up.
    hoverCache.clear();

    const auto root = getPresetBankRoot();

    if (root.getFullPathName().isNotEmpty() && ! root.exists())
        root.createDirectory();

    juce::StringArray below;

    if (root.isDirectory())
        collectFoldersBelow (root, below);

    below.sortNatural();
    // The root goes in after sorting so that it is at index 0; folderLabel and folderDepth rely on
    // folders[0] being the root.
    folders.add (root.getFullPathName());
    folders.addArray (below);

    // A folder that no longer exists gives -1, which becomes 0, the root.
    currentFolder = juce::jmax (0, indexOfFolder (keptFolder));

    bankHasContent = root.isDirectory()
                  && root.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles) > 0;

    // Pruning comes before loading so that the set in memory already lacks the pruned entries when
    // the view below is built from it.
    pruneMissingFavourites (bankHasContent);
    reloadFavourites();

    if (view == favouritesView)
        showFavourites();
    else if (view == searchView)
        runSearch();
    else
        showFolder (currentFolder);

    folderList.updateContent();
    selectFolderListRowForView();
    // This has to follow the rebuilding of the view, which ends in presetRowsChanged and clears
    // the selection. If the preset is gone, nothing is selected.
    selectPresetRowWithPath (keptPreset);

    lastFingerprint = computeBankFingerprint (root);
}

// Makes the folder the current view and lists the presets directly inside it, without those of its
// subfolders. An invalid index leaves view, rows and selection untouched.
void VLBankBrowser::showFolder (int folderIndex)
{
    if (! juce::isPositiveAndBelow (folderIndex, folders.size()))
        return;

    view = folderView;
    currentFolder = folderIndex;
    rows.clear();

    for (const auto& file : juce::File (folders[folderIndex]).findChildFiles (juce::File::findFiles, false,
                                                                            juce::String ("*") + presetFileExtension))
        rows.add (file.getFullPathName());

    rows.sortNatural();

    // The folder's own Default preset leads its list.
    for (int i = 1; i < rows.size(); ++i)
    {
        if (nameOf (rows[i]).equalsIgnoreCase ("Default"))
        {
            // Moving keeps the order of the others: Alpha, Bass, Default becomes Default, Alpha,
            // Bass.
            rows.move (i, 0);
            break;
        }
    }

    presetRowsChanged();
}

void VLBankBrowser::showFavourites()
{
    view = favouritesView;
    rows = getFavouriteFiles();
    presetRowsChanged();
}

// Rebuilds the Search view from the index without opening preset files. With no words typed it
// hands over to clearSearch, which goes to the folder view and never calls back here. Without an
// index the view still opens, empty, and defaultStripText explains the wait.
void VLBankBrowser::runSearch()
{
    const auto words = splitSearchWords (searchBox.getText());

    // The starred-only filter alone does not open the Search view.
    if (words.isEmpty())
    {
        clearSearch();
        return;
    }

    view = searchView;
    rows.clear();
    matchCount = 0;

    if (index != nullptr)
    {
        for (const auto& entry : index->entries)
        {
            if (isPending (entry.path))
                continue;

            if (starredOnly && ! isFavourite (juce::File (entry.path)))
                continue;

            if (! entry.matchesAllWords (words))
                continue;

            // Counted before the row cap is applied. If maxSearchRows were 200, 250 matches would
            // give 200 rows and the label "200 / 250".
            ++matchCount;

            if (rows.size() < maxSearchRows)
                rows.add (entry.path);
        }
    }

    countLabel.setText (juce::String (rows.size()) + " / " + juce::String (matchCount), juce::dontSendNotification);
    presetRowsChanged();
    folderList.repaint();
}

void VLBankBrowser::clearSearch()
{
    // Set without notification so that emptying the box does not report a text change and start
    // another search.
    searchBox.setText ({}, juce::dontSendNotification);
    matchCount = 0;
    countLabel.setText ({}, juce::dontSendNotification);

    if (view == searchView)
    {
        // Set here as well because showFolder returns before touching the view when its index is
        // invalid, which would leave the Search view open with an empty box.
        view = folderView;
        showFolder (currentFolder);
        folderList.selectRow (currentFolder + firstFolderRow);
    }

    folderList.repaint();
    repaint();
}

// To be called after each change of rows. The list box must learn the new row count, and the old
// selection and info text have to go because the same row number may now mean another preset.
void VLBankBrowser::presetRowsChanged()
{
    presetList.updateContent();
    presetList.deselectAllRows();
    presetList.repaint();
    infoText.clear();
    repaint();
}

void VLBankBrowser::selectFolderListRowForView()
{
    const auto row = view == favouritesView ? favouritesRow
                   : view == searchView     ? searchRow
                                            : currentFolder + firstFolderRow;
    folderList.selectRow (row);
}

int VLBankBrowser::selectedPresetRow() const
{
    return presetList.getSelectedRow();
}

// The range check covers both no selection, which is -1, and a selection left over from a longer
// list.
juce::String VLBankBrowser::selectedPresetPath() const
{
    const auto row = selectedPresetRow();
    return juce::isPositiveAndBelow (row, rows.size()) ? rows[row] : juce::String();
}

// Looks for the exact full path. If the path is empty or not in the current rows, the selection
// stays as it is.
void VLBankBrowser::selectPresetRowWithPath (const juce::String& path)
{
    if (path.isEmpty())
        return;

    if (const auto row = rows.indexOf (path); row >= 0)
        presetList.selectRow (row);
}

//==============================================================================
void VLBankBrowser::showRowInfo (int row)
{
    infoText.clear();

    if (juce::isPositiveAndBelow (row, rows.size()))
    {
        PresetData preset;

        if (! readPresetFile (juce::File (rows[row]), preset))
        {
            infoText = "(unreadable preset)";
        }
        else
        {
            infoText = preset.note;

            if (preset.hasRole)
            {
                const juce::String role (roleName (preset.role));

                // A note that already opens by naming the mode would only repeat the role, so the
                // prefix is left out.
                if (! preset.note.startsWith ("Saved in " + role + " mode."))
                    infoText = "[role: " + role + "]  " + infoText;
            }

            if (! preset.tags.isEmpty())
                infoText = preset.tags.joinIntoString (", ") + browserText::fieldSeparator() + infoText;
        }
    }

    repaint();
}

// Answers from the set in memory, so a change to the stored favourites shows only after
// reloadFavourites. A preset without a key counts as not starred.
bool VLBankBrowser::isFavourite (const juce::File& preset) const
{
    const auto key = favouriteKeyForFile (preset);
    return key.isNotEmpty() && favourites.contains (key);
}

bool VLBankBrowser::isRowStarred (int row) const
{
    return juce::isPositiveAndBelow (row, rows.size()) && isFavourite (juce::File (rows[row]));
}

void VLBankBrowser::reloadFavourites()
{
    favourites = loadFavourites();
}

void VLBankBrowser::toggleStar (int row)
{
    if (! juce::isPositiveAndBelow (row, rows.size()))
        return;

    const juce::File preset (rows[row]);
    juce::String error;
    const auto starred = toggleFavourite (preset, error);

    if (error.isNotEmpty())
    {
        setStatus (error);
        return;
    }

    // The toggle changed the stored list, so the copy in memory has to be loaded again before any
    // row is repainted.
    reloadFavourites();

    // Outside the folder view the row may leave the list; not under the mouse
    // while its click is still being handled.
    if (view == folderView)
        presetList.repaintRow (row);
    else
        refreshViewLater();

    folderList.repaint();
    setStatus ("PRESET - \"" + preset.getFileNameWithoutExtension() + "\"" + (starred ? " starred." : " un-starred."));
}

// Rebuilds Favourites or Search from the message loop, after the current click or menu callback
// has returned. By then the browser may be gone or back in the folder view, so both are checked
// when the call runs, not when it is posted.
void VLBankBrowser::refreshViewLater()
{
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<VLBankBrowser> (this)]
    {
        auto* browser = safe.getComponent();

        if (browser == nullptr || browser->view == folderView)
            return;

        // The row under the user's hand stays selected when the new view still lists it.
        const auto keptPath = browser->selectedPresetPath();

        if (browser->view == favouritesView)
            browser->showFavourites();
        else
            browser->runSearch();

        browser->presetList.updateContent();

        if (keptPath.isNotEmpty() && browser->rows.contains (keptPath))
        {
            browser->selectPresetRowWithPath (keptPath);
            // Rebuilding the rows cleared infoText, so selecting the row again is not enough to
            // bring its description back.
            browser->showRowInfo (browser->selectedPresetRow());
        }

        browser->folderList.repaint();
    });
}

//==============================================================================
juce::String VLBankBrowser::folderLabel (int folderIndex) const
{
    if (folderIndex <= 0 || folderIndex >= folders.size())
        return "All / root";

    return displayRelativePath (juce::File (folders[folderIndex]), juce::File (folders[0]));
}

// Counts separators in the path below the root: Bass has none and gives 1, Bass/Warm has one and
// gives 2. The root itself is 0.
int VLBankBrowser::folderDepth (int folderIndex) const
{
    if (folderIndex <= 0 || folderIndex >= folders.size())
        return 0;

    const auto relative = juce::File (folders[folderIndex]).getRelativePathFrom (juce::File (folders[0]));
    return relative.retainCharacters (juce::File::getSeparatorString()).length() + 1;
}

int VLBankBrowser::indexOfFolder (const juce::String& path) const
{
    return path.isEmpty() ? -1 : folders.indexOf (path);
}

juce::String VLBankBrowser::rowFolderText (const juce::String& presetPath) const
{
    const auto root = getPresetBankRoot();
    const auto folder = juce::File (presetPath).getParentDirectory();
    return folder == root ? juce::String ("root") : displayRelativePath (folder, root);
}

//==============================================================================
juce::Rectangle<int> VLBankBrowser::starBox() const
{
    const auto h = presetList.getRowHeight();
    const auto m = juce::jmax (2, h / 8);
    const auto size = juce::jmax (12, h - 2 * m);
    return { m, m, size, size };
}

// Tests where the button went down, so a small movement before release does not turn a star click
// into a load.
bool VLBankBrowser::isStarHit (int row, const juce::MouseEvent& event) const
{
    return juce::isPositiveAndBelow (row, rows.size())
        && starBox().contains (event.getMouseDownPosition().roundToInt());
}

int VLBankBrowser::getNumRows()
{
    return rows.size();
}

void VLBankBrowser::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (! juce::isPositiveAndBelow (row, rows.size()))
        return;

    const auto& p = UiPalette::get();
    const auto h = (float) height;

    if (selected)
        g.fillAll (p[46]);

    const auto star = starBox();
    const auto starred = isRowStarred (row);
    g.setColour (starred ? p[42] : p[24]);
    g.setFont (0.95f * (float) star.getHeight());
    g.drawText (starred ? browserText::blackStar() : browserText::whiteStar(),
                star, juce::Justification::centred, false);

    const auto x = star.getRight() + juce::roundToInt (0.3f * h);
    const auto rightMargin = juce::roundToInt (0.2f * h);
    // With a height of 24 and a width of 300, the star ends at 21, the name starts at 28 and the
    // right margin is 5, which leaves 267 pixels.
    auto spaceLeft = juce::jmax (0, width - rightMargin - x);

    if (view != folderView)
    {
        const auto folderText = rowFolderText (rows[row]);
        const juce::Font folderFont (0.58f * h);   // dimmer than the name, but 7 px capitals at the smallest window
        // The folder may take at most half of the space, 133 of those 267 pixels, so a long folder
        // path cannot push out the preset name.
        const auto folderWidth = juce::jmin (folderFont.getStringWidth (folderText) + juce::roundToInt (0.4f * h), spaceLeft / 2);

        g.setColour (p[24]);
        g.setFont (folderFont);
        g.drawText (folderText, width - rightMargin - folderWidth, 0, folderWidth, height, juce::Justification::centredRight, true);
        spaceLeft -= folderWidth;
    }

    g.setColour (p[23]);
    g.setFont (0.6f * h);
    g.drawText (nameOf (rows[row]), x, 0, spaceLeft, height, juce::Justification::centredLeft, true);
}

// The order of the tests decides what a click does: the right button opens the menu even on the
// star, a star click toggles without loading, and any other first click shows the info and loads.
// Clearing foldersActive makes rename and delete refer to the preset again.
void VLBankBrowser::listBoxItemClicked (int row, const juce::MouseEvent& event)
{
    foldersActive = false;

    // The second click of a double click on a row is the double click's own
    // business; on the star box each click counts.
    const auto secondClick = event.getNumberOfClicks() > 1;

    if (event.mods.isRightButtonDown())
    {
        if (secondClick)
            return;

        presetList.selectRow (row);
        openPresetMenu (row, event);
        showRowInfo (row);
        return;
    }

    if (isStarHit (row, event))
    {
        toggleStar (row);
        return;
    }

    if (secondClick)
        return;

    showRowInfo (row);
    loadRow (row, false);
}

// Both clicks on the star have already been handled as single clicks, so nothing is left to do
// there.
void VLBankBrowser::listBoxItemDoubleClicked (int row, const juce::MouseEvent& event)
{
    if (isStarHit (row, event))
        return;

    // The first click of the double click has loaded the row already.
    if (isLoadedUnchangedRow (row))
        setShown (false);
    else
        loadRow (row, true);
}

void VLBankBrowser::backgroundClicked (const juce::MouseEvent& event)
{
    // Row -1 stands for a click below the last row, where no preset is meant.
    if (event.mods.isRightButtonDown())
        openPresetMenu (-1, event);
}

// The dragged item is described by the full path of its preset. An empty value tells the JUCE list
// box not to start a drag, which is the answer for anything but exactly one valid row.
juce::var VLBankBrowser::getDragSourceDescription (const juce::SparseSet<int>& selectedRows)
{
    if (selectedRows.size() != 1 || ! juce::isPositiveAndBelow (selectedRows[0], rows.size()))
        return {};

    return rows[selectedRows[0]];
}
