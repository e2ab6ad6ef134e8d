#pragma once

#include <juce_core/juce_core.h>

namespace host
{
    // Loads the bundle as a host would and checks what a host sees: the
    // parameters, the latency per rate, processing, state save and restore,
    // and the bypass. Prints one line per check; returns the failure count.
    int runChecks (const juce::File& bundle);
}
