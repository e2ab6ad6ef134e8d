/*
 * Works out what a save would do: which file to write, whether the loaded file is moved first, or
 * why the save is refused. It reads the disk but changes nothing, so carrying out the plan is left
 * to the caller. The name is checked before a path is built from it, then SAVE and SAVE AS each
 * run their own checks, and the first that fails decides the message.
 */
#include "presets/PresetSavePlan.h"
#include "presets/DefaultPreset.h"
#include "presets/PresetFile.h"
#include "presets/PresetNaming.h"
#include "platform/FileTimes.h"

// Paths are compared with juce::File's equality, which follows the file
// system's rules (exact on this system): a change of letter case only is
// then a rename to a new name like any other.

namespace
{
    PresetSavePlan refused (const juce::String& message)
    {
        // The target stays empty, so a refused plan names no file to write.
        PresetSavePlan plan;
        plan.error = message;
        return plan;
    }

    juce::String quoted (const juce::String& text)
    {
        return "\"" + text + "\"";
    }

    bool hasPath (const juce::File& file)
    {
        return file.getFullPathName().isNotEmpty();
    }

    PresetSavePlan planSave (const juce::File& loadedFile, juce::int64 loadedTimeMs, const juce::String& name)
    {
        if (! hasPath (loadedFile))
            return refused ("PRESET - nothing loaded to overwrite. Use SAVE AS (or load a preset first).");

        // Must come before the check for changes, which also answers true for a missing file and
        // would give the less exact message.
        if (! loadedFile.existsAsFile())
            return refused (describeMissingLoadedPreset (loadedFile));

        if (presetChangedOnDisk (loadedFile, loadedTimeMs))
            return refused ("PRESET - changed on disk since you loaded it (another instance, or the Finder). Reload it, or use SAVE AS.");

        PresetSavePlan plan;
        // SAVE stays in the loaded file's own folder; the folder passed to planPresetSave counts
        // for SAVE AS only.
        plan.target = loadedFile.getSiblingFile (name + presetFileExtension);

        // Spelled exactly alike: a plain overwrite with no rename, so the existence check below
        // must not see it.
        if (plan.target.getFullPathName() == loadedFile.getFullPathName())
            return plan;

        if (plan.target == loadedFile)
        {
            // Same entry under another spelling (a case-insensitive volume).
            plan.renameFrom = loadedFile;
            return plan;
        }

        if (plan.target.existsAsFile())
            return refused ("PRESET - renaming to " + quoted (name) + " would overwrite an existing preset. Rename or delete it first.");

        // The Default preset stays: the new name becomes a new file beside it.
        if (! isDefaultPresetFile (loadedFile))
            plan.renameFrom = loadedFile;

        return plan;
    }

    PresetSavePlan planSaveAs (const juce::File& loadedFile, const juce::File& folder, const juce::String& name)
    {
        PresetSavePlan plan;
        plan.target = folder.getChildFile (name + presetFileExtension);

        // Tested before the existence check, since the loaded file would otherwise be reported as
        // a name taken by some other preset.
        if (hasPath (loadedFile) && plan.target == loadedFile)
            return refused ("PRESET - that IS the loaded preset. Use SAVE.");

        if (plan.target.existsAsFile())
            return refused ("PRESET - " + quoted (name) + " is taken here. Pick another name, or rename the other one first.");

        return plan;
    }
}

PresetSavePlan planPresetSave (const juce::File& loadedFile, juce::int64 loadedTimeMs,
                               const juce::File& folder, bool saveAs, const juce::String& name)
{
    if (const auto message = validatePresetName (name); message.isNotEmpty())
        return refused ("PRESET - " + message);

    return saveAs ? planSaveAs (loadedFile, folder, name)
                  : planSave (loadedFile, loadedTimeMs, name);
}

juce::String describeMissingLoadedPreset (const juce::File& file)
{
    // Goes from the outside in: the folder first, then what stands at the path, then the plain
    // case of a missing file.
    if (! file.getParentDirectory().isDirectory())
        return "PRESET - the folder that held the loaded preset was renamed, moved or deleted outside K36. "
               "K36 does not guess which folder it became. Open the preset again, or use SAVE AS.";

    if (file.isDirectory())
        return "PRESET - a folder now has the loaded preset's name. The preset file is gone. Use SAVE AS.";

    return "PRESET - the loaded preset's file is gone (moved or deleted outside K36). Use SAVE AS.";
}

bool presetChangedOnDisk (const juce::File& file, juce::int64 recordedTimeMs)
{
    if (recordedTimeMs == 0)
        return false;

    const auto timeMs = platform::lastWriteTimeMs (file);
    // An unreadable time counts as a change, and so does an older one, such as that of a file
    // restored from a backup.
    if (! timeMs.has_value() || *timeMs != recordedTimeMs)
        return true;

    // Changing only the case of a name can leave the write time as it was, so the listed spelling
    // is compared too. A name that is not listed at all counts as unchanged here.
    const auto nameOnDisk = getNameCaseOnDisk (file);
    return nameOnDisk.isNotEmpty() && nameOnDisk != file.getFileName();
}

juce::String getNameCaseOnDisk (const juce::File& file)
{
    const auto name = file.getFileName();
    if (name.isEmpty())
        return {};

    juce::String caseVariant;

    for (const auto& entry : juce::RangedDirectoryIterator (file.getParentDirectory(), false, "*",
                                                            juce::File::findFilesAndDirectories))
    {
        const auto entryName = entry.getFile().getFileName();

        if (entryName == name)
            return entryName;

        // Does not end the search: where "warm" and "Warm" can stand side by side, the exact
        // spelling may still follow.
        if (entryName.equalsIgnoreCase (name))
            caseVariant = entryName;
    }

    return caseVariant;
}
