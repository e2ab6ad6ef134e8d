/*
 * Reads a whole file into memory, but only a regular one within a byte limit. The path is
 * examined, opened, and the opened file compared by device and inode with the one examined, before
 * a loop reads to the end. The caller's block is emptied first and filled only on full success, so
 * a failure leaves it empty.
 */
#include "platform/RegularFileReads.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
    namespace
    {
        // Closes the descriptor on each way out of the reader; a negative one from a failed open
        // is left alone.
        struct ScopedDescriptor
        {
            explicit ScopedDescriptor (int d) noexcept : fd (d) {}
            ~ScopedDescriptor()                         { if (fd >= 0) ::close (fd); }
            ScopedDescriptor (const ScopedDescriptor&) = delete;
            ScopedDescriptor& operator= (const ScopedDescriptor&) = delete;

            const int fd;
        };

        bool isSmallRegularFile (const struct stat& info, juce::int64 maxBytes) noexcept
        {
            return S_ISREG (info.st_mode) && info.st_size >= 0 && (juce::int64) info.st_size <= maxBytes;
        }
    }

    bool readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& contents, Links links)
    {
        contents.reset();
        const auto path = file.getFullPathName();

        if (path.isEmpty() || maxBytes < 0)
            return false;

        const bool follow = links == Links::follow;
        struct stat before {};
        // Without following, lstat reports a link as a link, so the regular-file check refuses it.
        if ((follow ? ::stat (path.toRawUTF8(), &before) : ::lstat (path.toRawUTF8(), &before)) != 0
             || ! isSmallRegularFile (before, maxBytes))
            return false;

        // Non-blocking, so that something swapped in after the check (a FIFO
        // with no writer) cannot stall the open; the descriptor is checked
        // again to be the very file that was looked at.
        const ScopedDescriptor in (::open (path.toRawUTF8(), O_RDONLY | (follow ? 0 : O_NOFOLLOW) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat opened {};

        if (in.fd < 0 || ::fstat (in.fd, &opened) != 0 || ! isSmallRegularFile (opened, maxBytes)
             || opened.st_dev != before.st_dev || opened.st_ino != before.st_ino)
            return false;

        // One byte beyond the limit is asked for, so a file that grew is refused.
        juce::MemoryBlock data ((size_t) opened.st_size + 1);
        size_t used = 0;

        for (;;)
        {
            if (used == data.getSize())
            {
                if ((juce::int64) used > maxBytes)
                    return false;

                // Since used is at most maxBytes here, this adds at least one byte; a read of 0
                // bytes would return 0 and look like the end of the file. With maxBytes 100, a
                // full buffer of 41 grows to 83, then 101.
                data.setSize (juce::jmin ((size_t) maxBytes + 1, used * 2 + 1));
            }

            const auto got = ::read (in.fd, static_cast<char*> (data.getData()) + used, data.getSize() - used);

            if (got < 0)
            {
                if (errno == EINTR)
                    continue;

                return false;
            }

            if (got == 0)
                break;

            used += (size_t) got;

            if ((juce::int64) used > maxBytes)
                return false;
        }

        // Drops the spare bytes. An empty file arrives here with used at 0 and still succeeds.
        data.setSize (used);
        contents = std::move (data);
        return true;
    }
}
