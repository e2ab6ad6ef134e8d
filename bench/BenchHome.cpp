#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
    // The benchmarks write settings, mappings and presets where the plug-in
    // keeps them: HOME points at a fresh temporary folder for the whole run,
    // as in the tests, so no benchmark touches a real user's files.
    struct IsolatedHome
    {
        IsolatedHome()
        {
            std::string pattern = "/tmp/k36-bench-home-XXXXXX";

            if (mkdtemp (pattern.data()) == nullptr)
                std::abort();

            path = pattern;
            setenv ("HOME", path.c_str(), 1);
            unsetenv ("XDG_CONFIG_HOME");
            unsetenv ("XDG_DATA_HOME");
        }

        ~IsolatedHome()
        {
            juce::File (juce::String (path)).deleteRecursively();
        }

        std::string path;
    };

    const IsolatedHome isolatedHome;
}
