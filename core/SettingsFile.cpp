#include "core/SettingsFile.h"
#include "core/PresetNumbers.h"
#include "core/StrictXmlReader.h"

namespace
{
    const char* const fileTag = "PROPERTIES";
    const char* const valueTag = "VALUE";
    const char* const nameAttribute = "name";
    const char* const valueAttribute = "val";
}

SettingsFile::SettingsFile (const juce::File& fileToUse, const juce::PropertiesFile::Options& optionsToUse)
    : file (fileToUse), options (optionsToUse), values (optionsToUse.ignoreCaseOfKeyNames)
{
    reload();
}

SettingsFile::~SettingsFile()
{
    saveIfNeeded();
}

void SettingsFile::reload()
{
    const auto root = StrictXmlReader (maxFileBytes).readTextFile (file);

    if (root == nullptr || ! root->getTagName().equalsIgnoreCase (fileTag))
        return;

    for (auto* entry : root->getChildIterator())
    {
        if (! entry->getTagName().equalsIgnoreCase (valueTag))
            continue;

        const auto name = entry->getStringAttribute (nameAttribute);
        if (name.isEmpty())
            continue;

        // Older writers stored a value that looked like XML as a child
        // element; the strict reader's tree holds no text, so it prints safely.
        if (auto* inner = entry->getFirstChildElement())
            values.set (name, inner->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
        else
            values.set (name, entry->getStringAttribute (valueAttribute));
    }
}

juce::String SettingsFile::getValue (juce::StringRef key, const juce::String& defaultValue) const
{
    return values.getAllKeys().contains (key, options.ignoreCaseOfKeyNames) ? values[key] : defaultValue;
}

int SettingsFile::getIntValue (juce::StringRef key, int defaultValue) const
{
    return containsKey (key) ? readLeadingInt (values[key]) : defaultValue;
}

bool SettingsFile::containsKey (juce::StringRef key) const
{
    return values.getAllKeys().contains (key, options.ignoreCaseOfKeyNames);
}

void SettingsFile::setValue (const juce::String& key, const juce::var& value)
{
    jassert (key.isNotEmpty());
    const auto text = value.toString();

    if (key.isEmpty() || (containsKey (key) && values[key] == text))
        return;

    values.set (key, text);
    needsWriting = true;
}

void SettingsFile::removeValue (juce::StringRef key)
{
    if (! containsKey (key))
        return;

    values.remove (key);
    needsWriting = true;
}

bool SettingsFile::save()
{
    if (options.doNotSave || file == juce::File() || file.isDirectory() || ! file.getParentDirectory().createDirectory())
        return false;

    juce::XmlElement document (fileTag);
    const auto& keys = values.getAllKeys();
    const auto& texts = values.getAllValues();

    for (int i = 0; i < keys.size(); ++i)
    {
        auto* entry = document.createNewChildElement (valueTag);
        entry->setAttribute (nameAttribute, keys[i]);
        entry->setAttribute (valueAttribute, texts[i]);
    }

    if (! document.writeTo (file))
        return false;

    needsWriting = false;
    return true;
}

bool SettingsFile::saveIfNeeded()
{
    return ! needsWriting || save();
}
