/*
 * Asks stat for the modification time and scales it to milliseconds; failure is an empty optional,
 * which the second function turns into 0.
 */
#include "platform/FileTimes.h"

#include <sys/stat.h>

namespace platform
{
    std::optional<juce::int64> lastWriteTimeMs (const juce::File& file)
    {
        if (file.getFullPathName().isEmpty())
            return std::nullopt;

        struct stat info {};
        if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
            return std::nullopt;

        // 2 s and 345678901 ns give 2000 + 345 = 2345.
        return (juce::int64) info.st_mtim.tv_sec * 1000 + (juce::int64) (info.st_mtim.tv_nsec / 1000000);
    }

    juce::int64 lastWriteTimeMsOrZero (const juce::File& file)
    {
        return lastWriteTimeMs (file).value_or (0);
    }
}
