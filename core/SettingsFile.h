#pragma once

#include "core/StringHash.h"

#include <juce_data_structures/juce_data_structures.h>
#include <unordered_map>
#include <utility>
#include <vector>

// A settings file of named text values in the framework's XML properties
// form (<PROPERTIES> with one <VALUE name=".." val=".."/> per value). It is
// read through the strict XML reader, never through the framework's
// properties loader: a damaged, hostile or foreign file (a FIFO, deep
// nesting) reads as an empty one and never blocks or hangs. Such a file is
// never written over: the first save sets it aside beside itself (see
// unreadableSuffix) and then starts a fresh one. A save writes a document
// built afresh from the values, through a temporary sibling file that then
// replaces the target; a link to a regular file is read and written
// through, so the link stays.
class SettingsFile
{
public:
    SettingsFile (const juce::File& file, const juce::PropertiesFile::Options& options);

    // Saves once more when a change is still unsaved, as closing the
    // framework's settings object does; the outcome is not reported.
    ~SettingsFile();

    juce::String getValue (juce::StringRef key, const juce::String& defaultValue = {}) const;

    // The value read as a decimal integer (white space and a sign allowed,
    // saturating at the int range); defaultValue when the key is absent.
    int getIntValue (juce::StringRef key, int defaultValue = 0) const;

    bool containsKey (juce::StringRef key) const;
    void setValue (const juce::String& key, const juce::var& value);
    void removeValue (juce::StringRef key);

    bool needsToBeSaved() const noexcept  { return needsWriting; }
    bool save();
    bool saveIfNeeded();

    // Settings files are small; anything larger is not one and is not read.
    static constexpr juce::int64 maxFileBytes = 16 << 20;

    // An unreadable file is renamed to its own name with this suffix (and a
    // number when that name is taken).
    static constexpr const char* unreadableSuffix = ".unreadable";

    // The status-line message about the last file set aside, once; empty
    // when there is nothing new to tell. Any thread.
    static juce::String takeSetAsideReport();

private:
    void reload();
    bool setAsideUnreadableFile();
    juce::String indexKey (const juce::String& key) const;
    const juce::String* find (juce::StringRef key) const;

    const juce::File file;
    const juce::PropertiesFile::Options options;

    // In file order, with an index by key so that large files stay cheap.
    std::vector<std::pair<juce::String, juce::String>> entries;
    std::unordered_map<juce::String, size_t, StringHash> positions;

    bool needsWriting = false;
    bool readFailed = false;

    JUCE_DECLARE_NON_COPYABLE (SettingsFile)
};
