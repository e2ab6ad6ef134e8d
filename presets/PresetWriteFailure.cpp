#include "presets/PresetWriteFailure.h"
#include "presets/PresetFile.h"
#include "platform/FileSaves.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace
{
    // More than a preset of the bank ever needs.
    constexpr size_t probeBytes = 16384;

    // Writes a hidden scratch file the size of a large preset into the
    // folder and removes it again; 0 when that worked, else the error.
    int probeFolderWrite (const juce::File& folder)
    {
        auto pattern = folder.getChildFile (".k36-write-check-XXXXXX").getFullPathName().toStdString();
        const int fd = ::mkstemp (pattern.data());
        if (fd < 0)
            return errno;

        const std::vector<char> zeros (probeBytes, 0);
        int error = 0;

        if (::write (fd, zeros.data(), zeros.size()) != (ssize_t) zeros.size())
            error = errno != 0 ? errno : ENOSPC;
        else if (::fsync (fd) != 0)
            error = errno;

        ::close (fd);
        ::unlink (pattern.c_str());
        return error;
    }
}

juce::String describePresetWriteFailure (const juce::File& target)
{
    if (const auto refusal = checkPresetWriteTarget (target); refusal.isNotEmpty())
        return refusal;

    // A link is written through: what counts is the folder of the file it leads to.
    const auto written = platform::saveTargetFor (target);

    switch (const int error = probeFolderWrite ((written == juce::File() ? target : written).getParentDirectory()))
    {
        case 0:       return {};
        case ENOSPC:
        case EDQUOT:  return "The disk is full.";
        case EROFS:   return "Its folder is on a read-only file system.";
        case EACCES:
        case EPERM:   return "There is no permission to write into its folder.";
        case ENOENT:
        case ENOTDIR: return "Its folder is missing, or a file stands where the folder should be.";
        default:      return juce::String (std::strerror (error)) + ".";
    }
}
