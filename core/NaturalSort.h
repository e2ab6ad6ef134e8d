#pragma once

#include <juce_core/juce_core.h>

// Sorts as juce::StringArray::sortNatural does and into exactly the same
// order, ties and all. Each string becomes a key whose plain byte order is
// the framework's case-insensitive natural compare; the beginning all the
// strings share (the folder of full paths) is stepped over once. The keys
// are sorted eight bytes at a time, and where two different strings tie,
// the framework's own sort runs on the keys so they keep the places it
// gives them. Long lists of long paths stay cheap.
void sortNaturally (juce::StringArray& strings);
