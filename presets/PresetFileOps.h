#pragma once

#include <juce_core/juce_core.h>

// Renames or moves a preset file or a folder inside the bank in one file
// system rename. Never replaces anything: a name that is taken refuses, and
// both entries stay as they were. Both places must lie inside the bank.
// Identical paths succeed without touching the disk.
bool renamePresetFile (const juce::File& from, const juce::File& to);

// Moves a preset or a folder of the bank to the trash, from where it can be
// put back. Refuses anything outside the bank and the bank root; a refusal
// says why in problem, in a few lower-case words.
bool movePresetToTrash (const juce::File& presetOrFolder, juce::String& problem);
bool movePresetToTrash (const juce::File& presetOrFolder);

// Counts the files below a folder, recursively, hidden ones and links to
// folders left out: presets (".K36Preset", any letter case) and others.
// Both are 0 when the folder does not exist.
void countFolderContents (const juce::File& folder, int& presets, int& others);
