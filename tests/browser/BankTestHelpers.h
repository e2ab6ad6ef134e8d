#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include "tests/common/MessageLoop.h"

#include <functional>

namespace k36test
{
    // A fresh folder inside the preset bank that a test uses as the root of
    // its own small bank; removed with everything in it when the test ends.
    class TestBank
    {
    public:
        TestBank();
        ~TestBank();

        const juce::File& root() const noexcept { return folder; }
        juce::File file (const juce::String& relativePath) const { return folder.getChildFile (relativePath); }

        // A preset written by the preset writer.
        juce::File addPreset (const juce::String& relativePath, const juce::String& note = {}, const juce::StringArray& tags = {});

        // Any bytes under any name (damaged presets, other files, hidden files).
        juce::File addFile (const juce::String& relativePath, const juce::String& content = "x");

        // `count` copies of one preset named "Preset 1" ... in the folder.
        void addManyPresets (const juce::String& relativeFolder, int count);

    private:
        juce::File folder;
        JUCE_DECLARE_NON_COPYABLE (TestBank)
    };

    // Sets the file's last-write time to the millisecond (the framework's
    // setter keeps whole seconds only here).
    void setLastWriteTimeMs (const juce::File& file, juce::int64 msSince1970);

    // Keeps a painted picture for a person to look at, as a PNG in
    // $K36_SNAPSHOT_DIR when that is set, else in the test's own HOME.
    void keepPicture (const juce::Image&, const juce::String& fileName);
}
