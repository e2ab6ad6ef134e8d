#pragma once

#include <juce_core/juce_core.h>

namespace platform
{
    enum class Links
    {
        refuse,   // a link in the file's place is refused
        follow    // a link is followed; what it names must be a regular file
    };

    // Reads a whole file that is a regular file by itself: a link (unless
    // followed), a FIFO, a device or a socket in its place is refused without
    // being opened for blocking reads, and so is anything larger than maxBytes
    // (also when the file grows while it is read). Returns false, with the
    // block empty, for every refusal and read error; an empty regular file
    // reads as 0 bytes.
    bool readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& contents,
                          Links links = Links::refuse);
}
