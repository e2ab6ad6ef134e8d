#pragma once

#include <juce_core/juce_core.h>

// The rules for preset and folder names, tags and descriptions. Each check
// returns an empty text when the input is accepted, else a message starting
// in lower case that the caller shows after "PRESET - ".

juce::String validatePresetName (const juce::String& name);
juce::String validateTag (const juce::String& tag);
juce::String validateTagList (const juce::String& tagsText);
juce::String validateDescription (const juce::String& description);

// Cleans a preset name that did not come from a file name (a host state, a
// stepped-to row): drops control and text-direction characters, trims, and
// cuts to at most 1024 bytes of UTF-8 at a character boundary.
juce::String sanitiseDisplayName (const juce::String& text);
