#pragma once

#include <juce_core/juce_core.h>

// Sorts as juce::StringArray::sortNatural does and into exactly the same
// order, ties and all: the same sort runs with a compare that gives the
// framework's case-insensitive natural compare's answer for every pair. It
// differs in cost only: the beginning all the strings share (the folder of
// full paths) is stepped over once, and each compare skips the part two
// strings share without classifying its characters, so long lists of long
// paths stay cheap.
void sortNaturally (juce::StringArray& strings);
