#pragma once

#include <juce_core/juce_core.h>

// The texts the scope view prints: scale labels, the hinge label, the hover
// read-out, the zoom button and the gain-match line.
namespace ScopeText
{
    // "+" for values from zero up, then one decimal: "+3.2", "-2.0".
    juce::String signedOneDecimal (float value);

    // Frequency-axis label: the integer below 1 kHz ("20", "500"), else kHz with
    // no forced decimals and "k" ("1k", "20k").
    juce::String gridFrequency (double hz);

    // Level-axis label: "+" for positive values ("+4", "0", "-4").
    juce::String gridLevel (int db);

    // Treble hinge label: the nearest integer below 1 kHz, else kHz with one decimal and "k" ("2.3k").
    juce::String hinge (double hz);

    // Hover read-out: "440 Hz", "1.25 kHz" or "12.5 kHz", three spaces, the level ("+3.2 dB").
    juce::String hoverReadout (double hz, float db);

    // Zoom button: "±" and the integer part of the half range ("±12 dB").
    juce::String zoom (float zoomDb);

    // Meter strip foot line: "MATCH +1.5" while gain match is on, else "MATCH OFF".
    juce::String match (bool matchOn, float matchDb);
}
