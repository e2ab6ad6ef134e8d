#pragma once

#include <juce_core/juce_core.h>

// The favourites list: the bank-relative keys of starred presets in the order
// they were starred, kept only in the global settings file ("favourites",
// one key per line) and read again on every call, so every instance sees the
// others' stars. Keys are compared as the file system compares names
// (exactly, on this system). Message thread only.

// The list without blank lines or repeated keys (the first spelling wins).
juce::StringArray loadFavourites();

// Stores the list; true when the settings file holds it afterwards.
bool saveFavourites (const juce::StringArray& keys);

// Stars or unstars the preset. Returns whether it is starred afterwards; on a
// failure `error` holds the message and the stars are as they were.
bool toggleFavourite (const juce::File& preset, juce::String& error);

// Drops the stars of a deleted preset or of every preset inside a deleted
// folder. Returns how many entries went (also when saving failed).
int removeFavouritesUnder (const juce::File& presetOrFolder, juce::String& error);

// Lets the stars follow a renamed or moved preset or folder. Returns how many
// entries were rewritten, or minus the number that cannot follow because the
// new place has no key (nothing is changed then).
int moveFavourites (const juce::File& from, const juce::File& to, juce::String& error);

// Drops the stars of presets that no longer exist, unless they make up half
// or more of the list (an unreachable bank must not wipe the stars). Returns
// the number dropped.
int pruneMissingFavourites (bool allowed);

// The full paths of starred presets that exist, in natural order.
juce::StringArray getFavouriteFiles();
