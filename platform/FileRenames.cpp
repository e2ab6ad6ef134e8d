/*
 * Renames files with direct system calls, so that a path is replaced in one step or the call is
 * refused. replaceWithTemporary syncs the bytes, renames, then syncs the folder; renameNoReplace
 * refuses a name already taken; renameSameEntry goes ahead only when isSameFile finds one inode
 * behind both names. No state is kept between calls.
 */
#include "platform/FileRenames.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
    namespace
    {
        // The pointer belongs to the File's own string, so it is valid only while that File lives
        // unchanged.
        const char* rawPath (const juce::File& file)
        {
            return file.getFullPathName().toRawUTF8();
        }

        bool syncPath (const juce::File& file, int openFlags)
        {
            const int fd = ::open (rawPath (file), openFlags | O_CLOEXEC);
            if (fd < 0)
                return false;

            const bool synced = ::fsync (fd) == 0;
            ::close (fd);
            return synced;
        }

        bool isTransient (int error)
        {
            return error == EBUSY || error == EINTR || error == EAGAIN;
        }
    }

    bool replaceWithTemporary (const juce::File& temporary, const juce::File& target, int attempts)
    {
        if (temporary.getFullPathName().isEmpty() || target.getFullPathName().isEmpty())
            return false;

        // The bytes must reach the disk before the rename; otherwise a crash could leave the
        // target's name on incomplete contents.
        if (! syncPath (temporary, O_RDONLY))
            return false;

        // A rename only fails for good here; retry the few errors that can pass.
        for (int attempt = 0;; ++attempt)
        {
            if (::rename (rawPath (temporary), rawPath (target)) == 0)
            {
                // Makes the new directory entry itself durable; a failure leaves
                // the replace done, so it is not reported.
                syncPath (target.getParentDirectory(), O_RDONLY | O_DIRECTORY);
                return true;
            }

            // With attempts at 5, a lasting EBUSY gives five renames and four waits, 400 ms in
            // all. A count of 0 or less still tries once.
            if (! isTransient (errno) || attempt + 1 >= attempts)
                return false;

            juce::Thread::sleep (100);
        }
    }

    bool renameNoReplace (const juce::File& from, const juce::File& to)
    {
        if (from.getFullPathName().isEmpty() || to.getFullPathName().isEmpty())
            return false;

        if (::renameat2 (AT_FDCWD, rawPath (from), AT_FDCWD, rawPath (to), RENAME_NOREPLACE) == 0)
            return true;

        // These two errors mean the flag or the call is unsupported; any other, such as EEXIST for
        // a taken name, is final.
        if (errno != EINVAL && errno != ENOSYS)
            return false;

        // A file system without the no-replace flag: check first, accepting the
        // small window between the check and the rename.
        struct stat info {};
        // lstat sees a dangling link as a taken name too, and only ENOENT counts as free.
        if (::lstat (rawPath (to), &info) == 0 || errno != ENOENT)
            return false;

        return ::rename (rawPath (from), rawPath (to)) == 0;
    }

    bool renameSameEntry (const juce::File& from, const juce::File& to)
    {
        return isSameFile (from, to) && ::rename (rawPath (from), rawPath (to)) == 0;
    }

    bool isSameFile (const juce::File& a, const juce::File& b)
    {
        struct stat infoA {}, infoB {};

        if (a.getFullPathName().isEmpty() || b.getFullPathName().isEmpty()
             || ::lstat (rawPath (a), &infoA) != 0 || ::lstat (rawPath (b), &infoB) != 0)
            return false;

        return infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
    }
}
