#pragma once

#include <juce_core/juce_core.h>

namespace host
{
    struct RenderOptions
    {
        juce::File bundle;
        juce::File output;
        juce::File input;                 // empty: the built-in demo signal
        double rate = 48000.0;
        int blockSize = 512;
        juce::StringPairArray settings;   // parameter name -> value text, as the host would type it
    };

    // Renders a WAV file through the plug-in; returns a process exit code.
    int render (const RenderOptions&);
}
