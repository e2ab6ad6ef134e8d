#include "standalone/StandaloneSettingsCheck.h"

#include "platform/FileRenames.h"
#include "platform/RegularFileReads.h"
#include "core/StrictXmlReader.h"

#include <sys/stat.h>

namespace
{
    // The window's state holds the plug-in state (at most 64 KiB) in base64 beside
    // the audio setup: far below this.
    constexpr juce::int64 maxSettingsBytes = 4 * 1024 * 1024;

    bool entryExists (const juce::File& file)
    {
        struct stat info {};
        return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
    }

    bool isReadableSettings (const juce::File& file)
    {
        // A link to a good file is read as the framework would read it.
        juce::MemoryBlock bytes;
        if (! platform::readRegularFile (file, maxSettingsBytes, bytes, platform::Links::follow))
            return false;

        const auto xml = StrictXmlReader (maxSettingsBytes).parseText (bytes.getData(), bytes.getSize());
        return xml != nullptr && xml->hasTagName ("PROPERTIES");
    }
}

juce::File setAsideDamagedStandaloneSettings (const juce::File& settingsFile)
{
    if (! entryExists (settingsFile) || isReadableSettings (settingsFile))
        return {};

    for (int attempt = 1; attempt <= 100; ++attempt)
    {
        const auto aside = settingsFile.getSiblingFile (settingsFile.getFileName() + ".damaged"
                                                        + (attempt > 1 ? "-" + juce::String (attempt) : juce::String()));

        if (platform::renameNoReplace (settingsFile, aside))
            return aside;
    }

    return {};
}
