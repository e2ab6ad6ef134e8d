#pragma once

#include <juce_core/juce_core.h>

// What a SAVE or SAVE AS from the browser is to do, worked out before
// anything on disk changes.
struct PresetSavePlan
{
    juce::File target;       // the file to write; empty when the save must not happen
    juce::File renameFrom;   // SAVE with a new name: the loaded file, moved to `target` first
    juce::String error;      // empty when the save may go ahead, else the full message
};

// loadedFile: the loaded preset (empty when none); loadedTimeMs: its
// last-write time recorded at load (0 when none); folder: where SAVE AS
// writes. Messages start with "PRESET - ".
PresetSavePlan planPresetSave (const juce::File& loadedFile, juce::int64 loadedTimeMs,
                               const juce::File& folder, bool saveAs, const juce::String& name);

// Why the loaded preset's file, which no longer exists as a file, is gone.
juce::String describeMissingLoadedPreset (const juce::File& file);

// True when the file changed since its last-write time was recorded: it is
// gone, its time differs, or its name's letter case was changed on disk.
// A recorded time of 0 means none was recorded: false.
bool presetChangedOnDisk (const juce::File& file, juce::int64 recordedTimeMs);

// The file's name as its folder lists it: the exact spelling when present,
// else the last spelling equal to it ignoring case, else empty.
juce::String getNameCaseOnDisk (const juce::File& file);
