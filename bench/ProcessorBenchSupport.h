#pragma once

#include "processor/PluginProcessor.h"

#include <cmath>

// What the processor benchmarks share: host-style parameter changes and the
// stereo test block they all process.
namespace k36bench
{
    inline void setPlain (PluginProcessor& p, const juce::String& id, float value)
    {
        auto* param = p.apvts.getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (value));
    }

    // Two unrelated tones per channel, so both channels work but differ.
    inline juce::AudioBuffer<float> makeSourceBlock (int blockSize)
    {
        juce::AudioBuffer<float> source (2, blockSize);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                source.setSample (c, i, 0.25f * (float) std::sin (0.037 * i * (1 + c)) + 0.1f * (float) std::sin (0.0041 * i));
        return source;
    }
}
