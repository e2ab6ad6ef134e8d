/*
 * Gives fuzz targets a throwaway home folder, a message system, a shared processor and a raw file
 * writer. Function-local statics run each set-up step on its first call only, so a target can call
 * initialise() for every input.
 */
#include "tools/fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

namespace k36fuzz
{
    void setHome()
    {
        static const bool done = []
        {
            char folder[] = "/tmp/k36-fuzz-XXXXXX";
            // Aborts rather than run on with the real HOME.
            if (::mkdtemp (folder) == nullptr || ::setenv ("HOME", folder, 1) != 0)
                std::abort();

            ::unsetenv ("XDG_CONFIG_HOME");
            ::unsetenv ("XDG_DATA_HOME");
            return true;
        }();

        juce::ignoreUnused (done);
    }

    void initialise()
    {
        static const bool done = []
        {
            setHome();
            juce::MessageManager::getInstance();
            return true;
        }();

        juce::ignoreUnused (done);
    }

    PluginProcessor& processor()
    {
        static PluginProcessor* instance = new PluginProcessor();   // lives until the process ends
        return *instance;
    }

    bool writeInput (const juce::File& file, const uint8_t* data, size_t size)
    {
        auto* stream = std::fopen (file.getFullPathName().toRawUTF8(), "wb");
        if (stream == nullptr)
            return false;

        // Empty input skips fwrite but still leaves a zero-byte file.
        const bool written = size == 0 || std::fwrite (data, 1, size, stream) == size;
        // Closing comes first, so a short write can't leak the stream.
        return std::fclose (stream) == 0 && written;
    }
}
