/*
 * Holds named text values in memory and writes them as one XML document. The constructor loads the
 * file into two structures that must stay in step: entries keeps names and values in order,
 * positions maps each index key to its place there. Changes only raise needsWriting; writing
 * happens in save, reached directly, through saveIfNeeded or from the destructor. A file that
 * could not be read is remembered in readFailed and moved aside before the first write.
 */
#include "core/SettingsFile.h"
#include "core/PresetNumbers.h"
#include "core/StrictXmlReader.h"
#include "platform/FileRenames.h"
#include "platform/FileSaves.h"
#include "platform/RegularFileReads.h"

namespace
{
    const char* const fileTag = "PROPERTIES";
    const char* const valueTag = "VALUE";
    const char* const nameAttribute = "name";
    const char* const valueAttribute = "val";

    // Guards pendingReport, which all instances share, so a report outlives the object that made
    // it. A later report replaces one not yet taken.
    juce::CriticalSection reportLock;
    juce::String pendingReport;

    // Something stands at the path that holds settings the reader could not
    // take: not a missing or empty file, and not a folder (which a save
    // refuses anyway).
    bool holdsUnreadableSettings (const juce::File& file)
    {
        // A link whose target is gone does not count as existing, hence the separate link test.
        if ((! file.exists() && ! file.isSymbolicLink()) || file.isDirectory())
            return false;

        juce::MemoryBlock none;
        return ! platform::readRegularFile (file, 0, none, platform::Links::follow);
    }
}

SettingsFile::SettingsFile (const juce::File& fileToUse, const juce::PropertiesFile::Options& optionsToUse)
    : file (fileToUse), options (optionsToUse)
{
    reload();
}

SettingsFile::~SettingsFile()
{
    // The result is dropped here; a caller that needs to know whether the write worked calls
    // saveIfNeeded beforehand.
    saveIfNeeded();
}

juce::String SettingsFile::indexKey (const juce::String& key) const
{
    return options.ignoreCaseOfKeyNames ? key.toLowerCase() : key;
}

const juce::String* SettingsFile::find (juce::StringRef key) const
{
    const auto found = positions.find (indexKey (key));
    // Points into entries, so it is good only until the next change to the settings.
    return found != positions.end() ? &entries[found->second].second : nullptr;
}

void SettingsFile::reload()
{
    const auto root = StrictXmlReader (maxFileBytes).readTextFile (file);

    if (root == nullptr || ! root->getTagName().equalsIgnoreCase (fileTag))
    {
        // The object starts out empty either way; the flag decides whether save must first
        // preserve what is on disk.
        readFailed = holdsUnreadableSettings (file);
        return;
    }

    const auto count = (size_t) root->getNumChildElements();
    entries.reserve (count);
    positions.reserve (count);

    for (auto* entry : root->getChildIterator())
    {
        if (! entry->getTagName().equalsIgnoreCase (valueTag))
            continue;

        const auto name = entry->getStringAttribute (nameAttribute);
        if (name.isEmpty())
            continue;

        // Older writers stored a value that looked like XML as a child
        // element; the strict reader's tree holds no text, so it prints safely.
        auto value = entry->getFirstChildElement() != nullptr
                         ? entry->getFirstChildElement()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                         : entry->getStringAttribute (valueAttribute);

        // A repeated name keeps its first place and takes the later value.
        const auto [place, isNew] = positions.emplace (indexKey (name), entries.size());

        if (isNew)
            entries.emplace_back (name, std::move (value));
        else
            entries[place->second].second = std::move (value);
    }
}

juce::String SettingsFile::getValue (juce::StringRef key, const juce::String& defaultValue) const
{
    const auto* value = find (key);
    return value != nullptr ? *value : defaultValue;
}

int SettingsFile::getIntValue (juce::StringRef key, int defaultValue) const
{
    const auto* value = find (key);
    // The default covers a missing key only: a stored "12px" reads as 12 and "abc" as 0.
    return value != nullptr ? readLeadingInt (*value) : defaultValue;
}

bool SettingsFile::containsKey (juce::StringRef key) const
{
    return find (key) != nullptr;
}

void SettingsFile::setValue (const juce::String& key, const juce::var& value)
{
    jassert (key.isNotEmpty());

    if (key.isEmpty())
        return;

    const auto text = value.toString();
    // The size passed here is the place a new entry will take. With case ignored, setting "width"
    // after "Width" updates the one entry and keeps the spelling "Width".
    const auto [place, isNew] = positions.emplace (indexKey (key), entries.size());

    if (isNew)
        entries.emplace_back (key, text);
    else if (entries[place->second].second != text)
        entries[place->second].second = text;
    else
        return;

    needsWriting = true;
}

void SettingsFile::removeValue (juce::StringRef key)
{
    const auto found = positions.find (indexKey (key));
    if (found == positions.end())
        return;

    // Copied out because erasing the map element below invalidates the iterator, and the loop
    // still needs the number.
    const auto removed = found->second;
    entries.erase (entries.begin() + (std::ptrdiff_t) removed);
    positions.erase (found);

    // Closes the gap left in entries: after removing place 1 of four, places 2 and 3 become 1 and
    // 2.
    for (auto& [name, position] : positions)
        if (position > removed)
            --position;

    needsWriting = true;
}

bool SettingsFile::setAsideUnreadableFile()
{
    const auto folder = file.getParentDirectory();

    // Tries the plain suffix first, then "-2" up to "-100". The rename refuses a taken name, so
    // copies kept earlier are not overwritten.
    for (int attempt = 1; attempt <= 100; ++attempt)
    {
        const auto asideName = file.getFileName() + unreadableSuffix + (attempt > 1 ? "-" + juce::String (attempt) : juce::String());
        const auto aside = folder.getChildFile (asideName);

        if (platform::renameNoReplace (file, aside))
        {
            const juce::ScopedLock lock (reportLock);
            pendingReport = "SETTINGS - the settings file could not be read. It is kept as \"" + asideName
                          + "\" beside it, and a new one was started.";
            return true;
        }

        // Gone meanwhile: nothing is left to keep.
        if (! file.exists() && ! file.isSymbolicLink())
            return true;
    }

    return false;
}

juce::String SettingsFile::takeSetAsideReport()
{
    const juce::ScopedLock lock (reportLock);
    // The exchange empties the report, so it is handed out once.
    return std::exchange (pendingReport, {});
}

bool SettingsFile::save()
{
    if (options.doNotSave || file == juce::File() || file.isDirectory() || ! file.getParentDirectory().createDirectory())
        return false;

    // Has to come before the write, which would otherwise replace the only copy of the unreadable
    // settings. If it cannot be moved, nothing is written.
    if (readFailed)
    {
        if (! setAsideUnreadableFile())
            return false;

        // Cleared before the write is known to succeed: the old file is already out of the way, so
        // a retry has nothing to move.
        readFailed = false;
    }

    // Built from the last entry backwards: the framework's append walks the
    // whole child list each time, a prepend does not. The names are pooled
    // once, not once per entry.
    const juce::Identifier valueName (valueTag), nameName (nameAttribute), valueValueName (valueAttribute);
    juce::XmlElement document (fileTag);
    size_t textBytes = 256;

    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
    {
        auto* element = new juce::XmlElement (valueName);
        element->setAttribute (nameName, entry->first);
        element->setAttribute (valueValueName, entry->second);
        // The document takes ownership of the element and deletes it.
        document.prependChildElement (element);
        // An estimate for the preallocation, with 32 bytes for the markup of each entry; the
        // stream grows if escaped characters need more.
        textBytes += entry->first.getNumBytesAsUTF8() + entry->second.getNumBytesAsUTF8() + 32;
    }

    juce::MemoryOutputStream text;
    text.preallocate (textBytes);
    document.writeTo (text);

    // On failure needsWriting keeps its state, so pending changes are tried again by a later
    // saveIfNeeded or the destructor.
    if (! platform::saveReplacing (file, text.getData(), text.getDataSize()))
        return false;

    needsWriting = false;
    return true;
}

bool SettingsFile::saveIfNeeded()
{
    // True also when there was nothing to write. Without a change an unreadable file is therefore
    // left where it is.
    return ! needsWriting || save();
}
