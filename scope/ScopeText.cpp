/*
 * Formats the scope's frequencies and levels as short texts, where 1000 Hz is the common switch
 * from rounded hertz to kilohertz and a minus sign comes from the number itself.
 */
#include "scope/ScopeText.h"

#include <cmath>

namespace ScopeText
{
    juce::String signedOneDecimal (float value)
    {
        return (value >= 0.0f ? "+" : "") + juce::String (value, 1);
    }

    juce::String gridFrequency (double hz)
    {
        if (hz < 1000.0)
            return juce::String (juce::roundToInt (hz));

        return juce::String (hz / 1000.0) + "k";
    }

    juce::String gridLevel (int db)
    {
        return (db > 0 ? "+" : "") + juce::String (db);
    }

    juce::String hinge (double hz)
    {
        if (hz < 1000.0)
            return juce::String (juce::roundToInt (hz));

        return juce::String (hz / 1000.0, 1) + "k";
    }

    juce::String hoverReadout (double hz, float db)
    {
        juce::String frequency;

        // Kilohertz get two decimals below 10 kHz and one from there, so 1250 and 12500 both show
        // three figures.
        if (hz < 1000.0)
            frequency = juce::String (juce::roundToInt (hz)) + " Hz";
        else
            frequency = juce::String (hz / 1000.0, hz < 10000.0 ? 2 : 1) + " kHz";

        return frequency + "   " + signedOneDecimal (db) + " dB";
    }

    juce::String zoom (float zoomDb)
    {
        // The cast cuts toward zero, so 7.9 prints as 7.
        return juce::String (juce::CharPointer_UTF8 ("\xc2\xb1")) + juce::String ((int) zoomDb) + " dB";
    }

    juce::String match (bool matchOn, float matchDb)
    {
        return matchOn ? "MATCH " + signedOneDecimal (matchDb) : juce::String ("MATCH OFF");
    }
}
