/*
 * Saves a block of bytes by completing a copy beside the target before the target's name is
 * touched. saveReplacing resolves a link with saveTargetFor, then saveThroughTemporary writes,
 * checks and renames; create-only saves skip the resolving. A failed step returns false and the
 * later steps do not run.
 */
#include "platform/FileSaves.h"
#include "platform/FileRenames.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace platform
{
    namespace
    {
        bool writeWholeFile (const juce::File& file, const void* data, size_t size)
        {
            juce::FileOutputStream out (file, 16384);

            if (! out.openedOk() || ! out.write (data, size))
                return false;

            // Also syncs the file to disk on this system.
            out.flush();
            // Bytes still in the buffer are written by the flush, so an error from them shows up
            // only in the status afterwards.
            return out.getStatus().wasOk();
        }
    }

    juce::File saveTargetFor (const juce::File& file)
    {
        const auto& path = file.getFullPathName();
        struct stat entry {};

        // A missing file fails lstat and is returned as it is, so a first save can create it.
        if (path.isEmpty() || ::lstat (path.toRawUTF8(), &entry) != 0 || ! S_ISLNK (entry.st_mode))
            return file;

        struct stat target {};
        char resolved[PATH_MAX] = {};

        if (::stat (path.toRawUTF8(), &target) != 0 || ! S_ISREG (target.st_mode)
             || ::realpath (path.toRawUTF8(), resolved) == nullptr)
            return {};

        return juce::File (juce::String::fromUTF8 (resolved));
    }

    bool saveThroughTemporary (const juce::File& target, const void* data, size_t size, const FileSaveOptions& options)
    {
        if (target.getFullPathName().isEmpty())
            return false;

        // Its destructor removes the temporary whenever it is still there.
        const juce::TemporaryFile temporary (target);
        const auto& temporaryFile = temporary.getFile();

        if (! writeWholeFile (temporaryFile, data, size) || temporaryFile.getSize() != (juce::int64) size)
            return false;

        // Asked after the slow write and sync, so the answer is still fresh when the rename
        // starts.
        if (options.stillAllowed != nullptr && ! options.stillAllowed())
            return false;

        return options.createOnly ? renameNoReplace (temporaryFile, target)
                                  : replaceWithTemporary (temporaryFile, target, options.renameAttempts);
    }

    bool saveReplacing (const juce::File& file, const void* data, size_t size, const FileSaveOptions& options)
    {
        // The name itself must be free here, so a link is not resolved and makes the no-replace
        // rename refuse.
        if (options.createOnly)
            return saveThroughTemporary (file, data, size, options);

        const auto target = saveTargetFor (file);
        return target.getFullPathName().isNotEmpty() && saveThroughTemporary (target, data, size, options);
    }
}
