/*
 * Tests and restores the owner's write permission through POSIX calls that follow links.
 */
#include "platform/FilePermissions.h"

#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
    bool isReadOnly (const juce::File& file)
    {
        const auto* path = file.getFullPathName().toRawUTF8();
        struct stat info {};

        if (file.getFullPathName().isEmpty() || ::stat (path, &info) != 0)
            return false;

        return (info.st_mode & S_IWUSR) == 0 || ::access (path, W_OK) != 0;
    }

    bool clearReadOnly (const juce::File& file)
    {
        const auto* path = file.getFullPathName().toRawUTF8();
        struct stat info {};

        if (file.getFullPathName().isEmpty() || ::stat (path, &info) != 0)
            return false;

        if ((info.st_mode & S_IWUSR) != 0)
            return true;

        // The mask drops the file type and keeps the other mode bits, so 0444 becomes 0644. A file
        // with the owner's bit already set returned above without a change.
        return ::chmod (path, (info.st_mode & 07777) | S_IWUSR) == 0;
    }
}
