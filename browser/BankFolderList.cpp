// The folder list: its rows (Favourites, Search, the bank's folders) and what
// is dropped on them.

#include "browser/VLBankBrowser.h"

#include "browser/BrowserText.h"

#include "editor/widgets/UiPalette.h"
#include "presets/Favourites.h"
#include "presets/PresetBank.h"

// The fixed rows come first, so folder i sits on row i + firstFolderRow, and the other methods
// here subtract firstFolderRow to get back to the index. Without a browser the list is empty.
int VLBankBrowser::CatModel::getNumRows()
{
    return browser != nullptr ? browser->folders.size() + firstFolderRow : 0;
}

// All sizes are shares of the row height, so the rows scale with the list. At height 20 the left
// margin is 8, the indent 11 and the right margin 4, so a folder at depth 2 starts at x = 8 + 2 *
// 11 = 30.
void VLBankBrowser::CatModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (browser == nullptr || row < 0)
        return;

    const auto& p = UiPalette::get();
    const auto h = (float) height;
    const auto left = juce::roundToInt (0.4f * h);
    const auto indent = juce::roundToInt (0.55f * h);
    const auto right = juce::roundToInt (0.2f * h);

    if (selected)
        g.fillAll (p[46]);

    // Painted after the selection fill, so a selected row that is also the drop target shows the
    // drop colour.
    if (browser->dropHoverRow == row)
    {
        g.fillAll (p[47]);
        g.setColour (p[42]);
        g.drawRect (0, 0, width, height, juce::jmax (1, juce::roundToInt (0.1f * h)));
    }

    g.setFont (juce::Font (0.6f * h, selected ? juce::Font::bold : juce::Font::plain));

    // The width shrinks by as much as x grows, so labels of every depth end at the same right
    // margin; longer text gets an ellipsis.
    const auto drawLabel = [&g, width, height, right] (const juce::String& text, int x)
    {
        g.drawText (text, x, 0, width - x - right, height, juce::Justification::centredLeft, true);
    };

    if (row == favouritesRow)
    {
        g.setColour (p[42]);
        drawLabel (browserText::blackStar() + "  Favourites ("
                       + juce::String (browser->favourites.size()) + ")", left);
        return;
    }

    if (row == searchRow)
    {
        // Colour and text follow the view being shown, not the row's selection: the match count
        // appears only while the Search view is open.
        const auto searching = browser->view == searchView;
        g.setColour (searching ? p[42] : p[24]);

        // Drawn, not typed: the fonts here have no magnifying glass.
        const auto glyphSide = 0.6f * h;
        const auto glyphBox = juce::Rectangle<float> ((float) left, 0.5f * (h - glyphSide), glyphSide, glyphSide);
        g.strokePath (GlyphFitLAF::makeSearchGlyph (glyphBox),
                      juce::PathStrokeType (juce::jmax (1.0f, 0.09f * h), juce::PathStrokeType::curved,
                                            juce::PathStrokeType::rounded));

        drawLabel (searching ? "  Search (" + juce::String (browser->matchCount) + ")" : juce::String ("  Search (type above)"),
                   left + juce::roundToInt (glyphSide));
        return;
    }

    const auto i = row - firstFolderRow;

    // A ListBox may ask for rows beyond the last one, so the index is checked before the folder is
    // read.
    if (i >= browser->folders.size())
        return;

    g.setColour (selected ? p[23] : p[24]);
    drawLabel (i == 0 ? juce::String ("All / root") : juce::File (browser->folders[i]).getFileName(),
               left + browser->folderDepth (i) * indent);
}

// A right click first acts like a left click, so the row is shown and selected by the time its
// menu opens. Clicking the folder that the folder view already shows neither reloads it nor clears
// the search text.
void VLBankBrowser::CatModel::listBoxItemClicked (int row, const juce::MouseEvent& event)
{
    if (browser == nullptr)
        return;

    auto& b = *browser;
    b.foldersActive = true;

    if (row == favouritesRow)
    {
        b.showFavourites();
    }
    else if (row == searchRow)
    {
        b.searchBox.grabKeyboardFocus();   // the Search view opens when something is typed
    }
    else if (row >= firstFolderRow && (b.view != folderView || row - firstFolderRow != b.currentFolder))
    {
        b.showFolder (row - firstFolderRow);
        b.clearSearch();
    }

    b.folderList.selectRow (row);

    if (event.mods.isRightButtonDown())
        b.openFolderMenu (row, event);
}

// Row -1 tells the menu that the click hit no row.
void VLBankBrowser::CatModel::backgroundClicked (const juce::MouseEvent& event)
{
    if (browser != nullptr && event.mods.isRightButtonDown())
        browser->openFolderMenu (-1, event);
}

// An empty var keeps the ListBox from starting a drag, which is how the fixed rows, the root and
// anything but a single selected row are held back.
juce::var VLBankBrowser::CatModel::getDragSourceDescription (const juce::SparseSet<int>& selectedRows)
{
    if (browser == nullptr || selectedRows.size() != 1)
        return {};

    // The root stays where it is; only the folders below it can be dragged.
    const auto i = selectedRows[0] - firstFolderRow;

    if (i < 1 || i >= browser->folders.size())
        return {};

    // The prefix marks the path as a folder; handleFolderListDrop strips it again before calling
    // moveFolder.
    return folderDragPrefix + browser->folders[i];
}

//==============================================================================
void VLBankBrowser::handleFolderListDrop (const juce::String& description, int row)
{
    // A folder description can never be taken for a preset path (those are
    // absolute), but a folder may well be named like a preset: test it first.
    const auto isFolder = isFolderDragDescription (description);

    if (row == favouritesRow)
    {
        if (isFolder)
        {
            setStatus ("PRESET - folders cannot be favourites. Star the presets inside it instead.");
            return;
        }

        // Anything but an absolute path becomes an empty File, which then fails the existence test
        // below and is reported as gone.
        const auto file = juce::File::isAbsolutePath (description) ? juce::File (description) : juce::File();
        const auto quotedName = "\"" + file.getFileNameWithoutExtension() + "\"";

        if (description.isEmpty() || ! file.existsAsFile())
        {
            setStatus ("PRESET - " + quotedName + " is gone (deleted or moved outside K36). It was not starred.");
            // The row came from a list that no longer matches the disk, so the lists are rebuilt
            // as well as the drop being refused.
            markPendingPath (description);
            refreshLists();
            return;
        }

        // A drop only ever adds a star.
        if (const auto key = favouriteKeyForFile (file); key.isNotEmpty() && loadFavourites().contains (key))
        {
            // The call further down toggles, so a preset that already has its star must stop here
            // or the drop would take the star away.
            setStatus ("PRESET - " + quotedName + " is already a favourite. Click its star to remove it.");
            return;
        }

        juce::String error;
        toggleFavourite (file, error);

        if (error.isNotEmpty())
        {
            setStatus (error);
            return;
        }

        reloadFavourites();

        // A new star can change what the Favourites and Search views show, so those are refreshed.
        // In the folder view the same presets stay listed and a repaint is enough.
        if (view != folderView)
            refreshViewLater();

        folderList.repaint();
        presetList.repaint();
        setStatus ("PRESET - " + quotedName + " is now a favourite; the file did not move.");
        return;
    }

    if (row == searchRow)
    {
        setStatus ("PRESET - Search is a view, not a place. Drop it on a folder, or on Favourites to star it.");
        return;
    }

    // A drop below the last row arrives as -1 and reaches the moves out of
    // range: they check the source first and then refuse the target.
    const auto folderIndex = row - firstFolderRow;

    // Only the leading prefix is cut off; the same text further along in the path would stay. A
    // description that is neither a folder nor a preset is ignored without a message.
    if (isFolder)
        moveFolder (description.fromFirstOccurrenceOf (folderDragPrefix, false, false), folderIndex);
    else if (isPresetDragDescription (description))
        movePreset (description, folderIndex);
}
