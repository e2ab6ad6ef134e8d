#pragma once

#include "processor/PluginProcessor.h"

namespace k36test
{
    // The plug-in's own processor with its map, so the tests learn against the
    // real parameter layout (IDs, order, ranges and automation flags). Its
    // constructor loads the mapping files on disk as a new instance does, and
    // its destructor writes a changed map as the Current mapping.
    struct MappedProcessor
    {
        // Normalised value of a parameter, for checking what a controller did.
        float normalisedValue (const juce::String& paramId) const
        {
            auto* parameter = processor.apvts.getParameter (paramId);
            return parameter != nullptr ? parameter->getValue() : -1.0f;
        }

        PluginProcessor processor;
        k36p::MidiMap& map = processor.midiMap;
    };
}
