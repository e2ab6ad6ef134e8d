#pragma once

#include <juce_core/juce_core.h>

class PluginProcessor;

namespace k36test
{
    // The browser's load of a bank preset: rescue snapshot, load, record.
    void loadFromBank (PluginProcessor&, const juce::File& preset);
}
