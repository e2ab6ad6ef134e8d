/*
 * Converts knob values to the text in their boxes and typed text back to values. Each knob has a
 * pair of free functions that share no state, and every reader holds its result to the knob's
 * range, so no typed text can push a knob past its ends.
 */
#include "editor/KnobTexts.h"
#include "core/KnobMaps.h"

#include <array>
#include <cmath>

namespace
{
    // A number beyond +-1 was typed as thousandths.
    double fromThousandths (double x)
    {
        // "500" gives 0.5, while "1" stays 1.0, the end of the range, and is not read as one
        // thousandth.
        return std::abs (x) > 1.0 ? x / 1000.0 : x;
    }

    juce::String thousandths (double value)
    {
        return juce::String ((int) std::nearbyint (value * 1000.0));   // ties to even
    }
}

juce::String toneTextFromValue (double value)
{
    const auto n = (int) std::nearbyint (value * 1000.0);
    return (n >= 1 ? "+" : "") + juce::String (n);
}

double toneValueFromText (const juce::String& text)
{
    return juce::jlimit (-1.0, 1.0, fromThousandths (text.getDoubleValue()));
}

juce::String shelfTextFromValue (double value)
{
    return thousandths (value);
}

double shelfValueFromText (const juce::String& text)
{
    if (text.containsIgnoreCase ("alt"))
        return 1.0;

    if (text.trim() == "1952")
        return 0.0;

    return juce::jlimit (0.0, 1.0, fromThousandths (text.getDoubleValue()));
}

juce::String trimTextFromValue (double value)
{
    return juce::String (value, 2) + " dB";
}

double trimValueFromText (const juce::String& text)
{
    return juce::jlimit (-12.0, 12.0, text.getDoubleValue());
}

juce::String sourceTextFromValue (double value)
{
    const auto ohms = sourceOhmsFromKnob (value);

    // From 999.5 up the rounded figure would be "1000 ohm", so the k form takes over there.
    if (ohms < 999.5)
        return juce::String ((int) std::nearbyint (ohms)) + " ohm";

    return juce::String (ohms / 1000.0, ohms < 9950.0 ? 2 : 1) + "k ohm";
}

double sourceValueFromText (const juce::String& text)
{
    // The breakpoints of sourceOhmsFromKnob: log-interpolated between them.
    static constexpr std::array<double, 7> ohms { 0.0, 600.0, 2500.0, 10000.0, 39000.0, 125000.0, 250000.0 };
    static constexpr std::array<double, 7> knob { 0.0, 2.0 / 9.0, 4.0 / 9.0, 6.0 / 9.0, 7.0 / 9.0, 8.0 / 9.0, 1.0 };

    auto cleaned = text.trim().toLowerCase()
                       .replace ("ohms", {})
                       .replace ("ohm", {})
                       .replace (juce::CharPointer_UTF8 ("\xce\xa9"), {})
                       .trim();

    auto value = cleaned.getDoubleValue();
    // The unit is stripped first, so "10k ohm" ends in k here and gives 10000.
    if (cleaned.endsWith ("k"))
        value = cleaned.dropLastCharacters (1).getDoubleValue() * 1000.0;

    if (value <= 0.0)
        return 0.0;

    if (value >= ohms.back())
        return 1.0;

    size_t i = 1;
    while (i < ohms.size() - 1 && value > ohms[i])
        ++i;

    const auto lo = ohms[i - 1], hi = ohms[i];
    // The first segment starts at 0, where a logarithm fails, so it is linear: 300 ohms gives t =
    // 0.5 and a knob value of 1/9.
    const auto t = lo > 0.0 ? std::log (value / lo) / std::log (hi / lo) : value / hi;
    return knob[i - 1] + (knob[i] - knob[i - 1]) * t;
}
