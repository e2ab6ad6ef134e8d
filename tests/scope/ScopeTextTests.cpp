// The scope's printed numbers: scale labels, hinge label, hover read-out, zoom and match.

#include "scope/ScopeText.h"

#include <gtest/gtest.h>

namespace
{
    // The bytes C2 B1 are the UTF-8 form of the plus-minus sign. CharPointer_UTF8 says so, because
    // a plain char literal given to juce::String is expected to be ASCII.
    const juce::String plusMinus (juce::CharPointer_UTF8 ("\xc2\xb1"));

    TEST (ScopeText, FrequencyAxisLabelsDropDecimalsAndUseKBeyondOneKilohertz)
    {
        // Exactly 1000 Hz already takes the k form, and the whole thousands here print without a
        // decimal point.
        const std::pair<double, const char*> cases[] = {
            { 10.0, "10" }, { 20.0, "20" }, { 500.0, "500" }, { 1000.0, "1k" }, { 2000.0, "2k" }, { 10000.0, "10k" }, { 20000.0, "20k" },
        };

        for (const auto& [hz, text] : cases)
            EXPECT_EQ (ScopeText::gridFrequency (hz), text) << hz;
    }

    TEST (ScopeText, LevelLabelsSignOnlyPositiveValues)
    {
        // Zero carries no sign here, unlike the hover read-out and match line, which print +0.0.
        EXPECT_EQ (ScopeText::gridLevel (4), "+4");
        EXPECT_EQ (ScopeText::gridLevel (0), "0");
        EXPECT_EQ (ScopeText::gridLevel (-18), "-18");
    }

    TEST (ScopeText, HingeLabelRoundsBelowOneKilohertzAndShowsOneDecimalAbove)
    {
        // 749.6 rounds up to 750 instead of losing its fraction. 12960 is 12.96 k, which rounds to
        // 13.0 and keeps its trailing zero.
        EXPECT_EQ (ScopeText::hinge (500.0), "500");
        EXPECT_EQ (ScopeText::hinge (749.6), "750");
        EXPECT_EQ (ScopeText::hinge (2345.0), "2.3k");
        EXPECT_EQ (ScopeText::hinge (12960.0), "13.0k");
    }

    TEST (ScopeText, HoverReadoutSwitchesUnitsAndDecimalsWithTheFrequency)
    {
        struct Case { double hz; float db; const char* text; };
        // The unrounded frequency picks the decimals: 9999 Hz is 9.999 kHz, still in the
        // two-decimal band, so it prints as 10.00 and not 10.0.
        const Case cases[] = {
            { 440.0,   3.24f,  "440 Hz   +3.2 dB" },
            { 10.0,    -0.96f, "10 Hz   -1.0 dB" },
            { 1250.0,  0.0f,   "1.25 kHz   +0.0 dB" },
            { 9999.0,  -12.3f, "10.00 kHz   -12.3 dB" },
            { 12500.0, 1.0f,   "12.5 kHz   +1.0 dB" },
            { 20000.0, -180.0f, "20.0 kHz   -180.0 dB" },
        };

        for (const auto& c : cases)
            EXPECT_EQ (ScopeText::hoverReadout (c.hz, c.db), c.text) << c.hz;
    }

    TEST (ScopeText, ZoomShowsTheIntegerPartOfTheHalfRange)
    {
        EXPECT_EQ (ScopeText::zoom (6.0f), plusMinus + "6 dB");
        EXPECT_EQ (ScopeText::zoom (24.0f), plusMinus + "24 dB");
        // 5.9 gives 5: the fraction is cut off, not rounded.
        EXPECT_EQ (ScopeText::zoom (5.9f), plusMinus + "5 dB");
    }

    TEST (ScopeText, MatchLineShowsTheSignedCorrectionOrOff)
    {
        EXPECT_EQ (ScopeText::match (true, -2.04f), "MATCH -2.0");
        EXPECT_EQ (ScopeText::match (true, 0.0f), "MATCH +0.0");
        EXPECT_EQ (ScopeText::match (true, 1.5f), "MATCH +1.5");
        // With the flag off, the correction of 1.5 must not show.
        EXPECT_EQ (ScopeText::match (false, 1.5f), "MATCH OFF");
    }
}
