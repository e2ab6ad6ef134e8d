#pragma once

#include <juce_core/juce_core.h>

// A stored tags value is a list of trimmed tags separated by ", ".

// Splits at every comma, trims each piece and drops empty ones; repeats stay.
juce::StringArray splitTags (const juce::String& text);

// Joins the tags into the stored form, dropping empty ones.
juce::String joinTags (const juce::StringArray& tags);
