#pragma once

#include "processor/PluginProcessor.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

// The entry libFuzzer calls with each input.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace k36fuzz
{
    // Points HOME at a fresh temporary folder (nothing of the user's is read
    // or written), once.
    void setHome();

    // setHome, then starts the framework's message system, once.
    void initialise();

    // One processor for the whole run, made after initialise().
    PluginProcessor& processor();

    // Writes the input to the file as it is, without syncing it to disk.
    bool writeInput (const juce::File& file, const uint8_t* data, size_t size);
}
