/*
 * Renames, trashes and counts entries of the bank tree. The operations that change the disk first
 * ask isInsidePresetBank about their paths, then leave the work to the platform helpers.
 */
#include "presets/PresetFileOps.h"
#include "presets/PresetBank.h"
#include "presets/PresetFile.h"
#include "platform/FileRenames.h"
#include "platform/Trash.h"

// exists() follows links and reports a dangling one as missing, so isSymbolicLink is asked as
// well. Going from "warm" to "Warm" differs only in letter case, so a name that seems taken may
// still go to renameSameEntry.
bool renamePresetFile (const juce::File& from, const juce::File& to)
{
    if (from.getFullPathName() == to.getFullPathName())
        return true;

    if (! isInsidePresetBank (from) || ! isInsidePresetBank (to))
        return false;

    // Both names leading to one entry happens only for a change of letter
    // case on a case-insensitive volume; anything else under the new name is
    // another file or folder and is never replaced.
    if (to.exists() || to.isSymbolicLink())
        return from.getFullPathName().equalsIgnoreCase (to.getFullPathName())
            && platform::renameSameEntry (from, to);

    // The name was free a moment ago, but another process may take it meanwhile, so the rename
    // itself must not replace.
    return platform::renameNoReplace (from, to);
}

bool movePresetToTrash (const juce::File& presetOrFolder, juce::String& problem)
{
    if (! isInsidePresetBank (presetOrFolder))
    {
        problem = "it is not inside the preset bank";
        return false;
    }

    return platform::moveToTrash (presetOrFolder, problem);
}

bool movePresetToTrash (const juce::File& presetOrFolder)
{
    juce::String problem;
    return movePresetToTrash (presetOrFolder, problem);
}

void countFolderContents (const juce::File& folder, int& presets, int& others)
{
    presets = 0;
    others = 0;

    if (! folder.isDirectory())
        return;

    int all = 0;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*",
                                                            juce::File::findFiles | juce::File::ignoreHiddenFiles,
                                                            juce::File::FollowSymlinks::no))
    {
        ++all;

        if (entry.getFile().getFileName().endsWithIgnoreCase (presetFileExtension))
            ++presets;
    }

    // Of 5 files with 3 presets, 2 are others.
    others = juce::jmax (0, all - presets);
}
