#pragma once

#include <juce_data_structures/juce_data_structures.h>

// A settings file of named text values in the framework's XML properties
// form (<PROPERTIES> with one <VALUE name=".." val=".."/> per value). It is
// read through the strict XML reader, never through the framework's
// properties loader: a damaged, hostile or foreign file (a FIFO, a link,
// deep nesting) reads as an empty one and never blocks or hangs. A save
// writes a document built afresh from the values, through a temporary
// sibling file that then replaces the target.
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

private:
    void reload();

    const juce::File file;
    const juce::PropertiesFile::Options options;
    juce::StringPairArray values;
    bool needsWriting = false;

    JUCE_DECLARE_NON_COPYABLE (SettingsFile)
};
