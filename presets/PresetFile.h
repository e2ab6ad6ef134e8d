#pragma once

#include "core/PresetData.h"

#include <juce_core/juce_core.h>

// Reading and writing ".K36Preset" files: the framework's binary XML block
// with a root "K36", one PARAM entry per stored value and EXTRA entries for
// the name, note, tags, isolate switch and (Default preset only) the default
// window width. Writes go to a temporary sibling that then replaces the
// target, so a reader on another thread sees the old file or the new one.

extern const char* const presetFileExtension;   // ".K36Preset"

// Fills the record from the file. Returns false, leaving the record as it
// was, for a missing, unreadable, oversized or foreign file. The name comes
// from the file name; values that are not finite are dropped. Safe to call
// from several threads at once.
bool readPresetFile (const juce::File& file, PresetData& preset);

// Whether a write may replace what has the target's name. A new preset must
// not replace a file another instance created under that name meanwhile.
enum class PresetWriteMode
{
    replace,
    createNew
};

// Writes the record as a preset file, creating the target's folder when
// needed. Saving over the Default preset keeps its default window width.
bool writePresetFile (const juce::File& target, const PresetData& preset,
                      PresetWriteMode mode = PresetWriteMode::replace);

// Writes any preset document through a temporary sibling file that then
// replaces the target; the target is never opened for writing. A link to a
// preset file is written through (the link stays). Refuses what
// checkPresetWriteTarget refuses, and with createNew anything already there.
bool writePresetXml (const juce::File& target, const juce::XmlElement& root,
                     PresetWriteMode mode = PresetWriteMode::replace);

// Empty when the target may be written, else the message to show: a folder
// in the way, a target outside the preset bank, a link that leads to no
// regular file, or a read-only file.
juce::String checkPresetWriteTarget (const juce::File& target);

// Changes only the note (with the file's own role sentence) and the tags of
// an existing preset; values, other entries and their order stay.
bool rewritePresetNoteAndTags (const juce::File& file, const juce::String& note, const juce::StringArray& tags);

// True for the name (without extension) of a write's leftover temporary:
// "_temp" at position 1 or later, followed by one to eight digits or a-f.
bool isTempPresetName (const juce::String& nameWithoutExtension);
