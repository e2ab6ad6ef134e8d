// Loading a row, stepping from the loaded preset, finding it again in the
// lists, and moving presets and folders by drop.

#include "browser/VLBankBrowser.h"

#include "presets/PresetFile.h"
#include "presets/PresetNaming.h"
#include "core/ParamIDs.h"
#include "processor/PluginProcessor.h"

namespace
{
    // The last row with exactly this path, or -1: names differing only in case are different files here.
    int lastRowWithPath (const juce::StringArray& rows, const juce::String& path)
    {
        // An unset path or anchor must not match a row, so callers get -1 and go on to their own
        // fallback.
        if (path.isEmpty())
            return -1;

        for (int i = rows.size(); --i >= 0;)
            if (rows[i] == path)
                return i;

        return -1;
    }
}

// Nothing changes until the file has been read: a row out of range or an unreadable preset leaves
// the name, the sound and the selection as they were. The rescue snapshot has to come before
// loadPreset, which replaces the sound it keeps.
void VLBankBrowser::loadRow (int row, bool closeAfter)
{
    if (! juce::isPositiveAndBelow (row, rows.size()))
        return;

    const juce::File file (rows[row]);
    PresetData preset;

    if (! readPresetFile (file, preset))
    {
        setStatus (bankText::describeUnreadablePreset (file, "nothing was loaded"));
        return;
    }

    loadedName = file.getFileNameWithoutExtension();

    // Loading the loaded preset again over its own unchanged sound keeps the
    // rescue point on the sound before it.
    if (! isLoadedUnchangedSound (file, preset))
        processor.takeRescueSnapshot();

    processor.loadPreset (preset, loadedName);
    processor.setLoadedPreset (file, loadedName);

    // An open save panel may have been filled in for the preset loaded before, while confirmSave
    // reads the loaded path only on OK.
    if (savePanel.isVisible())
        hideSavePanel();

    presetList.selectRow (row);
    rememberStepAnchors (row);

    if (onPresetLoaded)
        onPresetLoaded (loadedName);

    if (onStatus)
        onStatus ("PRESET - " + loadedName + (preset.note.isNotEmpty() ? " - " + preset.note : juce::String()));

    if (closeAfter)
        setShown (false);
}

bool VLBankBrowser::isLoadedUnchangedSound (const juce::File& file, const PresetData& preset) const
{
    if (processor.getLoadedPresetPath() != file.getFullPathName())
        return false;

    // What loadPreset would apply: a preset without a role plays on the whole pair.
    auto values = preset.values;
    // emplace adds the 0 only where the preset stores no channel mode; a stored one is kept.
    values.emplace (ParamIDs::chanmode, 0.0f);

    for (const auto& [id, stored] : values)
    {
        if (id == ParamIDs::inout)
            continue;

        auto* param = processor.apvts.getParameter (id);
        auto* live = processor.apvts.getRawParameterValue (id);

        if (param == nullptr || live == nullptr)
            continue;

        // The stored value goes through the parameter's own range first, so it is clamped and
        // snapped like the live one: in a range of 0 to 10, a stored 12 is compared as 10. The
        // match is exact, and the negated equality makes a NaN count as changed.
        if (! (param->convertFrom0to1 (param->convertTo0to1 (stored)) == live->load()))
            return false;
    }

    return preset.isolate == processor.isolateOn.load();
}

bool VLBankBrowser::isLoadedUnchangedRow (int row) const
{
    PresetData preset;
    return juce::isPositiveAndBelow (row, rows.size()) && readPresetFile (juce::File (rows[row]), preset)
        && isLoadedUnchangedSound (juce::File (rows[row]), preset);
}

// Keeps the paths of both neighbours, wrapping at the ends, so stepPreset can go on from the same
// place when the loaded row has gone. With five rows, row 0 gets row 4 before it and row 1 after
// it; with one row, both neighbours are that row.
void VLBankBrowser::rememberStepAnchors (int row)
{
    const auto n = rows.size();

    if (! juce::isPositiveAndBelow (row, n))
    {
        stepPrevPath.clear();
        stepNextPath.clear();
        stepViewKey.clear();
        return;
    }

    stepPrevPath = rows[(row - 1 + n) % n];
    stepNextPath = rows[(row + 1) % n];
    stepViewKey = currentViewKey();
}

// The first character keeps the kinds of view apart, so a search text cannot give the same key as
// a folder. No key is empty, which lets an empty stepViewKey mean that no anchors are held.
juce::String VLBankBrowser::currentViewKey() const
{
    if (view == favouritesView)
        return "*";

    if (view == searchView)
        return "?" + searchBox.getText();

    return "/" + (juce::isPositiveAndBelow (currentFolder, folders.size()) ? folders[currentFolder] : juce::String());
}

void VLBankBrowser::stepPreset (int direction)
{
    if (! isVisible())
        refreshLists();

    const auto n = rows.size();

    if (n == 0)
    {
        setStatus ("PRESET - nothing to step through: "
                   + (view == folderView ? juce::String ("this folder is empty") : bankText::viewName (view) + " is empty")
                   + ". Open the browser and pick a folder.");
        return;
    }

    auto found = lastRowWithPath (rows, processor.getLoadedPresetPath());

    if (found < 0)
    {
        // The loaded path is not in this list, so a row whose cleaned-up file name equals the
        // cleaned-up loaded name stands in for it. The scan runs from the end, so of several
        // matches the last row wins.
        if (const auto wanted = sanitiseDisplayName (loadedName); wanted.isNotEmpty())
            for (int i = n; --i >= 0 && found < 0;)
                if (sanitiseDisplayName (juce::File (rows[i]).getFileNameWithoutExtension()) == wanted)
                    found = i;
    }

    int target = 0;

    if (found >= 0)
    {
        rememberStepAnchors (found);
        target = found + direction;
    }
    else
    {
        const auto anchorsApply = stepViewKey.isNotEmpty() && stepViewKey == currentViewKey();
        const auto p = anchorsApply ? lastRowWithPath (rows, stepPrevPath) : -1;
        const auto q = anchorsApply ? lastRowWithPath (rows, stepNextPath) : -1;

        // Example: B was loaded from A, B, C, D, so the anchors are A and C. With B gone the rows
        // are A, C, D: forward loads C and back loads A. If C has gone too, forward takes the row
        // after A, which is D. With neither anchor left, stepping starts at the first or the last
        // row.
        if (direction >= 1)
            target = q >= 0 ? q : (p >= 0 ? p + 1 : 0);
        else
            target = p >= 0 ? p : (q >= 0 ? q - 1 : n - 1);
    }

    // Stepping wraps: with five rows, going on from row 4 gives 5 and so row 0, and going back
    // from row 0 gives -1 and so row 4.
    if (target < 0)
        target = n - 1;
    else if (target >= n)
        target = 0;

    loadRow (target, false);
}

void VLBankBrowser::revealLoadedPreset()
{
    juce::String path;

    {
        // The lock covers only the copy of the path; the file check and the list work run without
        // it.
        const juce::ScopedLock lock (processor.stateLock);
        path = processor.loadedPresetPath;
    }

    if (path.isEmpty() || ! juce::File (path).existsAsFile())
        return;

    const juce::File file (path);

    // Only the folder view changes folder to reach the preset. In favourites and search the preset
    // is looked for among the rows already shown.
    if (view == folderView)
    {
        const auto parent = file.getParentDirectory().getFullPathName();

        for (int i = 0; i < folders.size(); ++i)
        {
            if (folders[i] == parent)
            {
                if (i != currentFolder)
                    showFolder (i);

                folderList.selectRow (i + firstFolderRow);
                break;
            }
        }
    }

    if (selectRowForPath (file))
        rememberStepAnchors (selectedPresetRow());
}

bool VLBankBrowser::selectRowForPath (const juce::File& file)
{
    const auto path = file.getFullPathName();

    for (int i = 0; i < rows.size(); ++i)
    {
        if (rows[i] == path)
        {
            presetList.selectRow (i);
            foldersActive = false;
            return true;
        }
    }

    return false;
}

//==============================================================================
void VLBankBrowser::movePreset (const juce::String& presetPath, int folderIndex)
{
    const auto result = fileOps.movePreset (presetPath.isEmpty() ? juce::File() : juce::File (presetPath),
                                            folders, folderIndex);

    // On success the result opens the destination, as the folder list stood before the move.
    applyOpResult (result);
}

void VLBankBrowser::moveFolder (const juce::String& folderPath, int folderIndex)
{
    // The label is read before the move, while folderIndex still fits the folder list.
    const auto label = juce::isPositiveAndBelow (folderIndex, folders.size()) ? folderLabel (folderIndex) : juce::String();
    const auto result = fileOps.moveFolder (folderPath.isEmpty() ? juce::File() : juce::File (folderPath),
                                            folders, folderIndex, label);

    // On success the result opens the destination, as the folder list stood before the move.
    applyOpResult (result);
}
