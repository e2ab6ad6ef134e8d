#pragma once

#include <juce_core/juce_core.h>

// Separators and messages the browser's texts share.
namespace browserText
{
    // When the system has nothing that shows folders.
    inline juce::String noFileManager (const juce::File& folder)
    {
        return "PRESET - this system has nothing to show folders with; look in \"" + folder.getFullPathName() + "\".";
    }

    // Between the tags, the note and a preset's name: "  ·  ".
    inline const juce::String& fieldSeparator()
    {
        static const juce::String text (juce::CharPointer_UTF8 ("  \xc2\xb7  "));
        return text;
    }

    // Between the folders of a path the lists show: "Bass · Warm".
    inline const juce::String& pathSeparator()
    {
        static const juce::String text (juce::CharPointer_UTF8 (" \xc2\xb7 "));
        return text;
    }

    inline const juce::String& blackStar()
    {
        static const juce::String text (juce::CharPointer_UTF8 ("\xe2\x98\x85"));
        return text;
    }

    inline const juce::String& whiteStar()
    {
        static const juce::String text (juce::CharPointer_UTF8 ("\xe2\x98\x86"));
        return text;
    }
}
