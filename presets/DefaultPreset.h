#pragma once

#include "core/PresetData.h"

#include <juce_core/juce_core.h>
#include <functional>

// The Default preset in the bank root: the sound every new instance starts
// with, and the default window width.

extern const char* const startupDefaultNote;      // the note of a Default written at startup
extern const char* const widthOnlyDefaultNote;    // the note of a Default that holds only a width

// <bank root>/Default.K36Preset
juce::File getDefaultPresetFile();

// True when the file is the Default preset file.
bool isDefaultPresetFile (const juce::File& file);

// The default window width stored in the Default preset when it lies in
// 909..1818 (nearest integer, halves to even), else 0.
int readDefaultWindowWidth();

// Stores the width in the Default preset, keeping everything else in it;
// creates a width-only Default preset when there is none. A Default preset
// that is not a readable preset is left alone (false).
bool writeDefaultWindowWidth (int width);

// Writes the startup Default preset when nothing but a folder has its name
// (a link, even a dangling one, is left alone), with the sound `capture`
// returns for the given name and note (the processor's capture without
// role). Returns the message for the editor when the write failed, empty
// otherwise.
juce::String ensureStartupDefaultPreset (const std::function<PresetData (const juce::String& name,
                                                                         const juce::String& note)>& capture);

// Reads the Default preset as the startup sound: no Channel Mode, no role,
// isolate off. False when it cannot be read or stores no values.
bool readStartupDefaultPreset (PresetData& preset);
