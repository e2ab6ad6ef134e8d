#pragma once

#include <juce_core/juce_core.h>

namespace platform
{
    // The absolute path as the file system resolves it: every symbolic link
    // in the part that exists is followed, the rest is appended as written.
    // With followLastLink false a link at the path itself is not followed
    // (a rename or replace acts on the link, not on what it points to).
    // Empty when the path is relative, longer than the system's path limit,
    // holds a "." or ".." component, or cannot be resolved (a dangling link
    // on the way).
    juce::String resolvedPath (const juce::File& file, bool followLastLink);

    // True when `item` lies strictly below `folder` after both are resolved.
    bool liesInside (const juce::File& item, const juce::File& folder, bool followLastLink);
}
