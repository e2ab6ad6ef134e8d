#pragma once

#include <juce_core/juce_core.h>

// The folding that makes the bank search ignore letter case, accents and
// typographic quotes and dashes. The query and the searched text are folded
// with the same function, which is what matching relies on.

juce::String foldForSearch (const juce::String& text);

// The folded query split at white space, empty words dropped.
juce::StringArray splitSearchWords (const juce::String& query);

// Whether one folded word matches a preset's folded text and tags: a plain
// word anywhere in the text; "#word" inside one of the tags ("#" alone: any
// preset that has a tag).
bool searchWordMatches (const juce::String& word, const juce::String& text, const juce::StringArray& tags);
