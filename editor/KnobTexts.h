#pragma once

#include <juce_core/juce_core.h>

// What the knobs' text boxes show and how they read what the user types.
// Numbers are read with the framework's leading-number rule (0 when none).

// Bass and Treble, -1..1 shown in thousandths with a sign: 0.5 is "+500".
juce::String toneTextFromValue (double value);
// A typed number beyond +-1 is taken as thousandths; the result is held to -1..1.
double toneValueFromText (const juce::String& text);

// Shelf, 0..1 shown in thousandths. "alt" anywhere gives 1, "1952" gives 0.
juce::String shelfTextFromValue (double value);
double shelfValueFromText (const juce::String& text);

// Input and Output trims: "-3.50 dB". Typed values are held to +-12 dB for both.
juce::String trimTextFromValue (double value);
double trimValueFromText (const juce::String& text);

// Source knob 0..1 as ohms: "600 ohm", "2.50k ohm", "39.0k ohm".
juce::String sourceTextFromValue (double value);
// The inverse for typed entries ("2.5k", "600 Ohms", "10k ohm"); <= 0 gives 0, >= 250k gives 1.
double sourceValueFromText (const juce::String& text);
