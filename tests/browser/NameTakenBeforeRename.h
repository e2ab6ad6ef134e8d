#pragma once

#include <juce_core/juce_core.h>

namespace k36test
{
    // While one of these lives, the first rename of anything onto `target`
    // (plain or no-replace) is preceded by a file of that name with `text`
    // appearing, as when another instance saves under the same name at that
    // very moment. The test binary's own rename functions do this in front
    // of the system's; every other rename passes straight through.
    class NameTakenBeforeRename
    {
    public:
        NameTakenBeforeRename (const juce::File& target, const juce::String& text);
        ~NameTakenBeforeRename();

        bool happened() const noexcept;

        JUCE_DECLARE_NON_COPYABLE (NameTakenBeforeRename)
    };
}
