#pragma once

#include <juce_core/juce_core.h>

namespace k36test
{
    // The temporary folder that HOME points at for this test process.
    juce::File testHome();

    // An empty folder below the test HOME, removed again when it goes out of scope.
    class ScratchFolder
    {
    public:
        ScratchFolder();
        ~ScratchFolder();

        const juce::File& get() const noexcept { return folder; }

    private:
        juce::File folder;
        JUCE_DECLARE_NON_COPYABLE (ScratchFolder)
    };
}
