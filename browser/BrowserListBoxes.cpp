/*
 * Gives the owner of a list or search field the first look at each key, and turns drags over the
 * folder list into hover and drop callbacks. What is dragged is known only by its description
 * string: the ending marks a preset, the prefix a folder. The drag image is cut from the
 * framework's own row snapshot and placed by the pointer.
 */
#include "browser/BrowserListBoxes.h"

#include "presets/PresetFile.h"

const char* const folderDragPrefix = "K36FOLDER:";

bool isPresetDragDescription (const juce::String& description)
{
    return description.endsWith (presetFileExtension);
}

// Where the two kinds must be told apart, ask this first: a folder whose path ends in the preset
// extension passes both tests.
bool isFolderDragDescription (const juce::String& description)
{
    return description.startsWith (folderDragPrefix);
}

//==============================================================================
bool BrowserListBox::keyPressed (const juce::KeyPress& key)
{
    if (onKey != nullptr && onKey (key))
        return true;

    // Comparing the row before and after means a key that moves nothing, such as the up arrow on
    // the first row, is used but reports no change.
    const auto rowBefore = getSelectedRow();

    if (! juce::ListBox::keyPressed (key))
        return false;

    const auto rowAfter = getSelectedRow();

    if (rowAfter != rowBefore && onRowChanged != nullptr)
        onRowChanged (rowAfter);

    return true;
}

juce::ScaledImage BrowserListBox::createSnapshotOfRows (const juce::SparseSet<int>& rowsToDrag, int& x, int& y)
{
    const auto rows = juce::ListBox::createSnapshotOfRows (rowsToDrag, x, y);
    const auto& full = rows.getImage();
    // The snapshot's pixels are finer than the list's units on a dense display: at scale 2 the 160
    // wide limit is 320 pixels and the gap of 14 is 28.
    const auto scale = (float) rows.getScale();

    // The first dragged row's left part: its star and the start of its name.
    const auto width = juce::jmin (full.getWidth(), juce::roundToInt ((float) maxDragImageWidth * scale));
    const auto height = juce::jmin (full.getHeight(), juce::roundToInt ((float) getRowHeight() * scale));

    if (width <= 0 || height <= 0)
        return rows;

    // The framework keeps the pointer inside the drag image, so the image has
    // an empty corner for the pointer and shows the row below and right of it.
    const auto pad = juce::roundToInt ((float) dragImagePointerGap * scale);
    juce::Image image (juce::Image::ARGB, pad + width, pad + height, true);
    {
        juce::Graphics g (image);
        g.setOpacity (dragImageOpacity);
        g.drawImage (full, pad, pad, width, height, 0, 0, width, height);
    }

    const auto pointer = getLocalPoint (nullptr, juce::Desktop::getInstance().getMainMouseSource().getScreenPosition()).toInt();
    // Half the gap puts the pointer in the middle of the empty corner. With the pointer at 100,
    // the image starts at 93 and the row at 107, in list units without the pixel scale.
    x = pointer.x - dragImagePointerGap / 2;
    y = pointer.y - dragImagePointerGap / 2;
    return juce::ScaledImage (image, rows.getScale());
}

//==============================================================================
bool CatListBox::isInterestedInDragSource (const SourceDetails& details)
{
    if (! details.description.isString())
        return false;

    const auto description = details.description.toString();
    return isPresetDragDescription (description) || isFolderDragDescription (description);
}

void CatListBox::hoverAt (juce::Point<int> position)
{
    if (onHoverRow != nullptr)
        onHoverRow (getRowContainingPosition (position.x, position.y));
}

void CatListBox::itemDragEnter (const SourceDetails& details)  { hoverAt (details.localPosition); }
void CatListBox::itemDragMove (const SourceDetails& details)   { hoverAt (details.localPosition); }

void CatListBox::itemDragExit (const SourceDetails&)
{
    if (onHoverRow != nullptr)
        onHoverRow (-1);
}

void CatListBox::itemDropped (const SourceDetails& details)
{
    // The row is read before any callback can change the list, and is -1 for a drop below the last
    // row. The hover is cleared before onDrop, so its handler starts with no row marked.
    const auto row = getRowContainingPosition (details.localPosition.x, details.localPosition.y);

    if (onHoverRow != nullptr)
        onHoverRow (-1);

    if (onDrop != nullptr)
        onDrop (details.description.toString(), row);
}

//==============================================================================
bool SearchEditor::keyPressed (const juce::KeyPress& key)
{
    if (onKey != nullptr && onKey (key))
        return true;

    return juce::TextEditor::keyPressed (key);
}
