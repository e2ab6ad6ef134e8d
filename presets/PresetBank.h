#pragma once

#include <juce_core/juce_core.h>
#include <string_view>
#include <vector>

// The preset bank is one folder tree shared by every instance on the machine.
// Outside its files a preset is remembered by its bank-relative key: the path
// below the bank root with forward slashes and the extension, for example
// "Bass/Warm.K36Preset". Keys arrive from host states and the settings file,
// so they are treated as outside input.

// The bank root, computed and created (when missing) on first use, then kept
// for the life of the process. Safe to call from any thread.
juce::File getPresetBankRoot();

// The file's key, or empty when it lies outside the bank, is the root itself,
// or its path could not be turned back into the same file by
// fileForFavouriteKey (a control character or a backslash in a name, a first
// component starting with "~").
juce::String favouriteKeyForFile (const juce::File& file);

// The file a key names below the bank root, or an empty file for a key that
// is empty, absolute, starts with "~", has an empty, "." or ".." component,
// holds a control character or backslash, or resolves (through symbolic
// links) to a place outside the bank. The file need not exist.
juce::File fileForFavouriteKey (const juce::String& key);

// fileForFavouriteKey for many keys whose presets must exist as files, in
// key order: an empty file for each key without a usable file. Each folder
// the keys name is resolved and listed once, so a long list costs little
// more than its folders.
std::vector<juce::File> findExistingFavouriteFiles (const juce::StringArray& keys);

// The same for keys given as their UTF-8 bytes (which must outlive the
// call): the full paths of those with a usable existing file, in key order,
// a repeated key only once.
juce::StringArray findExistingFavouritePaths (const std::vector<std::string_view>& keys);

// True when the file's place lies strictly below the bank root once symbolic
// links on the way are resolved (a link at the file itself counts as the
// link). Every write, rename and move into the bank checks this last.
bool isInsidePresetBank (const juce::File& file);
