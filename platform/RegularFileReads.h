#pragma once

#include <juce_core/juce_core.h>

namespace platform
{
    // Reads a whole regular file, also through symbolic links that lead to
    // one: a FIFO, a device, a socket, a folder or a dangling or looping
    // link is refused without being opened for blocking reads, and so is
    // anything larger than maxBytes (also when the file grows while it is
    // read). Returns false, with the block empty, for every refusal and read
    // error; an empty regular file reads as 0 bytes.
    bool readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& contents);
}
