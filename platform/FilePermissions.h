#pragma once

#include <juce_core/juce_core.h>

namespace platform
{
    // True for an existing file that the owner may not write: the owner's
    // write bit is off, or the system refuses write access. The bit is read
    // directly because the superuser's access check ignores it.
    bool isReadOnly (const juce::File& file);

    // Gives the owner write permission back; group and others are left as
    // they are. Returns false when the mode could not be changed.
    bool clearReadOnly (const juce::File& file);
}
