#pragma once

#include <juce_core/juce_core.h>
#include <optional>

namespace platform
{
    // The file's last-write time in milliseconds since 1970-01-01 UTC, or
    // nothing when the file system gives no attributes for the path. Follows
    // symbolic links, as reading the file does. JUCE keeps whole seconds only
    // on this system, which would hide a save made within the same second.
    std::optional<juce::int64> lastWriteTimeMs (const juce::File& file);

    // The same, with 0 standing for "unknown" as the preset records store it.
    juce::int64 lastWriteTimeMsOrZero (const juce::File& file);
}
