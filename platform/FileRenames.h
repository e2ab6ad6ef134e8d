#pragma once

#include <juce_core/juce_core.h>

namespace platform
{
    // Moves a fully written temporary file over its target in one step, so a
    // reader sees either the old file or the new one, never a mix. The
    // temporary is synced to disk first; a missing target is simply created.
    // A rename that fails with a passing error is tried up to `attempts`
    // times, 100 ms apart.
    bool replaceWithTemporary (const juce::File& temporary, const juce::File& target, int attempts = 5);

    // Renames a file or folder only when nothing exists under the new name;
    // an existing file or folder is never replaced. The check and the rename
    // are one step, so a name taken meanwhile still refuses.
    bool renameNoReplace (const juce::File& from, const juce::File& to);

    // A plain rename, for the one case where both names already lead to the
    // same entry: a change of letter case on a case-insensitive volume.
    bool renameSameEntry (const juce::File& from, const juce::File& to);

    // True when both paths exist and lead to the same directory entry's
    // inode (links are not followed).
    bool isSameFile (const juce::File& a, const juce::File& b);
}
