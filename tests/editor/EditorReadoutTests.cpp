// The knobs' texts and parsers, and the read-outs of Bass, Treble and Source in
// the status line, with the 33 ms rate limit.

#include "tests/editor/PluginEditorTestFixture.h"
#include "editor/KnobTexts.h"

namespace
{
    TEST (KnobTexts, TypedValuesAreReadAsTheirKnobMeans)
    {
        struct Case { double (*parse) (const juce::String&); const char* text; double expected; };
        const Case cases[] {
            { toneValueFromText, "500", 0.5 }, { toneValueFromText, "+500", 0.5 }, { toneValueFromText, "0.5", 0.5 },
            { toneValueFromText, "-3", -0.003 }, { toneValueFromText, "2", 0.002 }, { toneValueFromText, "-1500", -1.0 },
            { toneValueFromText, "abc", 0.0 },
            { shelfValueFromText, "1957 ALT", 1.0 }, { shelfValueFromText, " 1952 ", 0.0 }, { shelfValueFromText, "250", 0.25 },
            { trimValueFromText, "-20", -12.0 }, { trimValueFromText, "3.5 dB", 3.5 },
            { sourceValueFromText, "2.5k", 4.0 / 9.0 }, { sourceValueFromText, "600 Ohms", 2.0 / 9.0 },
            { sourceValueFromText, "10k ohm", 6.0 / 9.0 }, { sourceValueFromText, "0", 0.0 },
            { sourceValueFromText, "-5", 0.0 }, { sourceValueFromText, "300k", 1.0 },
        };

        for (const auto& c : cases)
            EXPECT_NEAR (c.parse (c.text), c.expected, 1e-9) << c.text;
    }

    TEST (KnobTexts, ValuesAreShownInTheKnobsUnits)
    {
        EXPECT_EQ (toneTextFromValue (0.5), "+500");
        EXPECT_EQ (toneTextFromValue (0.0), "0");
        EXPECT_EQ (toneTextFromValue (-0.25), "-250");
        EXPECT_EQ (shelfTextFromValue (1.0), "1000");
        EXPECT_EQ (trimTextFromValue (0.0), "0.00 dB");
        EXPECT_EQ (trimTextFromValue (-3.5), "-3.50 dB");
        EXPECT_EQ (sourceTextFromValue (0.0), "0 ohm");
        EXPECT_EQ (sourceTextFromValue (2.0 / 9.0), "600 ohm");
        EXPECT_EQ (sourceTextFromValue (4.0 / 9.0), "2.50k ohm");
        EXPECT_EQ (sourceTextFromValue (6.0 / 9.0), "10.0k ohm");
        EXPECT_EQ (sourceTextFromValue (7.0 / 9.0), "39.0k ohm");
    }

    using EditorReadouts = k36test::EditorFixture;

    TEST_F (EditorReadouts, NeutralKnobsReadZero)
    {
        clock += 100;
        editor->updateBassReadout();
        EXPECT_EQ (editor->statusText, "BASS 0.00 -> +0.0 dB @ 80 Hz, +0.0 dB @ 20 Hz (shelf depth)");

        clock += 100;
        editor->updateTrebleReadout();
        EXPECT_EQ (editor->statusText, "TREBLE 0.00 -> +0.0 dB @ 10 kHz");

        clock += 100;
        editor->updateSourceReadout();
        EXPECT_EQ (editor->statusText, "SOURCE 0 ohm -> +0.0 dB @ 1 kHz, +0.0 dB @ 10 kHz (vs an ideal driver)");
    }

    TEST_F (EditorReadouts, MovesReadTheirDirection)
    {
        clock += 100;
        editor->bassKnob.setValue (0.5, juce::sendNotificationSync);
        EXPECT_TRUE (editor->statusText.startsWith ("BASS 0.50 -> +")) << editor->statusText;
        EXPECT_TRUE (editor->statusText.endsWith (" dB @ 20 Hz (shelf depth)"));

        clock += 100;
        editor->trebleKnob.setValue (-0.5, juce::sendNotificationSync);
        EXPECT_TRUE (editor->statusText.startsWith ("TREBLE -0.50 -> -")) << editor->statusText;

        clock += 100;
        editor->trebleKnob.setValue (0.5, juce::sendNotificationSync);
        EXPECT_TRUE (editor->statusText.contains (" dB @ 10 kHz - 3 dB hinge ~ ")) << editor->statusText;

        clock += 100;
        editor->sourceKnob.setValue (6.0 / 9.0, juce::sendNotificationSync);
        EXPECT_TRUE (editor->statusText.startsWith ("SOURCE 10.0k ohm -> -")) << editor->statusText;
    }

    TEST_F (EditorReadouts, SecondChangeWithin33MsIsSkippedAndShownByTheTick)
    {
        clock += 100;
        editor->bassKnob.setValue (0.2, juce::sendNotificationSync);
        const auto first = editor->statusText;
        ASSERT_TRUE (first.startsWith ("BASS 0.20"));

        clock += 10;
        editor->bassKnob.setValue (0.6, juce::sendNotificationSync);
        EXPECT_EQ (editor->statusText, first);

        tick (50);
        EXPECT_TRUE (editor->statusText.startsWith ("BASS 0.60")) << editor->statusText;
    }
}

namespace
{
    using EditorTrimLink = k36test::EditorFixture;

    // Automation moves a trim with no mouse button down on it: Shift alone links nothing.
    TEST_F (EditorTrimLink, ShiftWithoutADragOnTheKnobLinksNothing)
    {
        mods = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
        editor->outputKnob.setValue (2.0, juce::sendNotificationSync);
        EXPECT_EQ (editor->inputKnob.getValue(), 0.0);
        EXPECT_EQ (editor->lastOutputValue, 2.0);
    }
}
