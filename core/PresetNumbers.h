#pragma once

#include <juce_core/juce_core.h>

// Number reading for preset documents, independent of the process locale.

// Leading white space, an optional sign, then the longest decimal number
// (digits, point, exponent; also "nan" and "inf" in any case). Text without a
// number reads as 0.
double readLeadingDouble (const juce::String& text);

// The same number, but only when nothing except white space follows it:
// anything else ("abc", "", "0x7f", "0,5") reads as NaN.
double readWholeDouble (const juce::String& text);

// Leading white space, an optional sign, then digits up to the first
// non-digit; no digits read as 0. Saturates at the int range.
int readLeadingInt (const juce::String& text);
