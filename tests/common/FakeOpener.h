#pragma once

#include <juce_core/juce_core.h>

namespace k36test
{
    // While it lives, PATH holds only a folder of its own, so the desktop's opener
    // (xdg-open) is missing or the script that install() writes there: it notes the
    // target it was given, pauses when asked and exits with a fixed status, so no real
    // viewer ever starts.
    class FakeOpener
    {
    public:
        explicit FakeOpener (const juce::File& folder);
        ~FakeOpener();

        void install (int exitStatus, int pauseSeconds = 0);

        // The targets the opener was given, one per line, in the order they arrived.
        juce::StringArray targets() const;
        void clearTargets() const;

    private:
        juce::String savedPath;
        juce::File bin, log;

        JUCE_DECLARE_NON_COPYABLE (FakeOpener)
    };
}
