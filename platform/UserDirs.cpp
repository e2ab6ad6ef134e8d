#include "platform/UserDirs.h"
#include "platform/RegularFileReads.h"

namespace platform
{
    namespace
    {
        // A desktop writes a few hundred bytes here.
        constexpr juce::int64 maxUserDirsBytes = 64 * 1024;

        juce::StringArray readUserDirsLines()
        {
            juce::MemoryBlock bytes;
            if (! readRegularFile (juce::File ("~/.config/user-dirs.dirs"), maxUserDirsBytes, bytes, Links::follow))
                return {};

            // The framework's text decoding reads one byte past a block that holds
            // only a byte-order mark: the zeros keep that read inside the block.
            const auto size = bytes.getSize();
            bytes.ensureSize (size + 4, true);

            juce::StringArray lines;
            lines.addLines (juce::String::createStringFromData (bytes.getData(), (int) size));
            return lines;
        }

        juce::File fileForPath (const juce::String& path)
        {
            // The framework's constructor would take a relative path from the
            // working folder too, but asserts on it.
            if (path.isEmpty() || path.startsWithChar ('/') || path.startsWithChar ('~'))
                return juce::File (path);

            return juce::File::getCurrentWorkingDirectory().getChildFile (path);
        }
    }

    juce::File resolveUserDir (const juce::String& key, const juce::String& fallback)
    {
        const auto home = juce::File ("~").getFullPathName();

        for (const auto& rawLine : readUserDirsLines())
        {
            const auto line = rawLine.trimStart();

            if (! line.startsWith (key))
                continue;

            // e.g. XDG_MUSIC_DIR="$HOME/Music" -> /home/user/Music
            const auto folder = fileForPath (line.replace ("$HOME", home)
                                                 .fromFirstOccurrenceOf ("=", false, false)
                                                 .trim().unquoted());

            if (folder.isDirectory())
                return folder;
        }

        return juce::File (fallback);
    }
}
