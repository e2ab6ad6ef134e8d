/*
 * Renders one signal offline through a plug-in: get the source, load the plug-in, apply the
 * settings, prepare, process, then trim and write. The source comes first because a WAV input
 * replaces the requested rate, and that rate then drives loading, preparation and writing. Each
 * failure prints to stderr and returns 1 before a later stage can run.
 */
#include "tools/vst3host/HostRender.h"
#include "tools/vst3host/HostSupport.h"

#include <iostream>

namespace host
{
    int render (const RenderOptions& options)
    {
        juce::AudioBuffer<float> signal;
        double rate = options.rate;

        if (options.input != juce::File())
        {
            if (! readWav (options.input, signal, rate))
            {
                std::cerr << "Could not read " << options.input.getFullPathName() << "\n";
                return 1;
            }
        }
        else
        {
            signal = makeDemoSignal (rate, 4.0);
        }

        juce::String error;
        auto plugin = loadPlugin (options.bundle, rate, options.blockSize, error);
        if (plugin == nullptr)
        {
            std::cerr << "Could not load " << options.bundle.getFullPathName() << ": " << error << "\n";
            return 1;
        }

        // Settings go in before prepare, so the latency read afterwards belongs to the configured
        // plug-in. One unknown name ends the render before any audio is processed or written.
        for (const auto& name : options.settings.getAllKeys())
        {
            auto* param = findParameter (*plugin, name);
            if (param == nullptr)
            {
                std::cerr << "No parameter named \"" << name << "\"\n";
                return 1;
            }

            // The value goes in as text, through the plug-in's own text conversion.
            const auto text = options.settings[name];
            param->setValueNotifyingHost (param->getValueForText (text));
            std::cout << name << " = " << param->getCurrentValueAsText() << "\n";
        }

        prepare (*plugin, rate, options.blockSize);

        // The latency is compensated, so the file lines up with its source.
        const int latency = plugin->getLatencySamples();
        // The extra silence pushes the delayed tail out of the plug-in. With 1000 samples and a
        // latency of 64, 1064 samples are processed.
        juce::AudioBuffer<float> padded (signal.getNumChannels(), signal.getNumSamples() + latency);
        padded.clear();
        for (int c = 0; c < signal.getNumChannels(); ++c)
            padded.copyFrom (c, 0, signal, c, 0, signal.getNumSamples());

        process (*plugin, padded, options.blockSize);
        plugin->releaseResources();

        // Dropping the first latency samples restores the source length: in the same example,
        // samples 64 to 1063 become 0 to 999.
        juce::AudioBuffer<float> aligned (signal.getNumChannels(), signal.getNumSamples());
        for (int c = 0; c < signal.getNumChannels(); ++c)
            aligned.copyFrom (c, 0, padded, c, latency, signal.getNumSamples());

        if (! writeWav (options.output, aligned, rate))
        {
            std::cerr << "Could not write " << options.output.getFullPathName() << "\n";
            return 1;
        }

        // Integer samples over a double rate keep the fraction, so 192000 samples at 48000 Hz
        // print as 4.00 s.
        std::cout << "Rendered " << juce::String (signal.getNumSamples() / rate, 2) << " s through "
                  << plugin->getName() << " into " << options.output.getFullPathName() << "\n";
        return 0;
    }
}
