/*
 * Converts between the stored tags text and a list of tags.
 */
#include "presets/PresetTags.h"

juce::StringArray splitTags (const juce::String& text)
{
    juce::StringArray tags;

    for (const auto& piece : juce::StringArray::fromTokens (text, ",", {}))
        if (const auto tag = piece.trim(); tag.isNotEmpty())
            tags.add (tag);

    return tags;
}

juce::String joinTags (const juce::StringArray& tags)
{
    // Splitting again makes a tag "a,b" two tags, "a, b".
    return splitTags (tags.joinIntoString (",")).joinIntoString (", ");
}
