#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
    // Every test process gets a fresh HOME so that no test touches a real
    // user's settings, presets or mappings.
    std::string isolateHome()
    {
        std::string pattern = "/tmp/k36-test-home-XXXXXX";
        if (mkdtemp (pattern.data()) == nullptr)
            return {};

        setenv ("HOME", pattern.c_str(), 1);
        unsetenv ("XDG_CONFIG_HOME");
        unsetenv ("XDG_DATA_HOME");
        return pattern;
    }
}

int main (int argc, char** argv)
{
    const auto home = isolateHome();
    if (home.empty())
        return 2;

    testing::InitGoogleTest (&argc, argv);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        result = RUN_ALL_TESTS();
    }

    juce::File (juce::String (home)).deleteRecursively();
    return result;
}
