#pragma once

#include <juce_core/juce_core.h>
#include <functional>

namespace platform
{
    // The file a save of `file` must replace. A symbolic link is followed to
    // the regular file it leads to, so a save changes that file and the link
    // stays; any other path is its own target. Empty for a link that leads
    // nowhere, into a loop, or to anything but a regular file.
    juce::File saveTargetFor (const juce::File& file);

    struct FileSaveOptions
    {
        // Refuse when anything (a file, a folder, a link) already has the
        // target's name: the new file appears with a no-replace rename.
        bool createOnly = false;

        // How often a rename that failed with a passing error is tried,
        // 100 ms apart. 1 never waits: for saves on timers.
        int renameAttempts = 1;

        // Asked right before the rename; false leaves the target alone.
        std::function<bool()> stillAllowed;
    };

    // Writes the bytes to a temporary sibling of `target` (which is not
    // followed as a link: pass saveTargetFor's answer to write through one),
    // syncs it, checks its size and renames it over the target in one step,
    // so a reader sees the old file or the new one. The temporary is removed
    // on every failure; the target is never opened for writing.
    bool saveThroughTemporary (const juce::File& target, const void* data, size_t size,
                               const FileSaveOptions& options = {});

    // saveTargetFor, then saveThroughTemporary: a link to a regular file is
    // written through, one that leads elsewhere refuses the save.
    bool saveReplacing (const juce::File& file, const void* data, size_t size, const FileSaveOptions& options = {});
}
