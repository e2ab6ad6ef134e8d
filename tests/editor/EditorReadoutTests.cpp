// The knobs' texts and parsers, and the read-outs of Bass, Treble and Source in
// the status line, with the 33 ms rate limit.

#include "tests/editor/EditorTestHelpers.h"
#include "tests/editor/PluginEditorTestFixture.h"
#include "editor/KnobTexts.h"
#include "engine/K36Engine.h"
#include "core/KnobMaps.h"
#include "core/ParamIDs.h"

#include <cmath>

namespace
{
    TEST (KnobTexts, TypedValuesAreReadAsTheirKnobMeans)
    {
        // One table serves four parsers: each row carries its own parse function beside the typed
        // text and the knob value it must give, so a new case is just another row.
        struct Case { double (*parse) (const juce::String&); const char* text; double expected; };
        // Tone text is read on two scales. "0.5" is already a knob value and stays 0.5, while
        // "500", "2" and "-3" are thousandths and give 0.5, 0.002 and -0.003. Results stop at the
        // knob's ends, so "-1500" gives -1.0 and not -1.5, and text without a number gives 0. On
        // the shelf knob "250" is thousandths too, but "1952" must be taken as a name: as
        // thousandths it would end up at 1.0, not 0.0. Source positions are ninths of the travel,
        // with 600 ohm at 2/9, 2.5k at 4/9 and 10k at 6/9.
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

        // The ninths have no exact binary form, so values are compared within 1e-9. The typed text
        // goes into the failure message because the rows share one line of code.
        for (const auto& c : cases)
            EXPECT_NEAR (c.parse (c.text), c.expected, 1e-9) << c.text;
    }

    TEST (KnobTexts, ValuesAreShownInTheKnobsUnits)
    {
        // Tone values are shown in thousandths with an explicit plus above zero, and zero itself
        // has no sign. The plus is readable again by toneValueFromText, which takes "+500" back to
        // 0.5.
        EXPECT_EQ (toneTextFromValue (0.5), "+500");
        EXPECT_EQ (toneTextFromValue (0.0), "0");
        EXPECT_EQ (toneTextFromValue (-0.25), "-250");
        // The shelf uses the same thousandths as the tone knobs but shows no plus sign.
        EXPECT_EQ (shelfTextFromValue (1.0), "1000");
        EXPECT_EQ (trimTextFromValue (0.0), "0.00 dB");
        EXPECT_EQ (trimTextFromValue (-3.5), "-3.50 dB");
        EXPECT_EQ (sourceTextFromValue (0.0), "0 ohm");
        EXPECT_EQ (sourceTextFromValue (2.0 / 9.0), "600 ohm");
        // The number of decimals changes with the size: whole ohms at 600, two decimals at 2.50k,
        // one decimal from 10.0k on.
        EXPECT_EQ (sourceTextFromValue (4.0 / 9.0), "2.50k ohm");
        EXPECT_EQ (sourceTextFromValue (6.0 / 9.0), "10.0k ohm");
        EXPECT_EQ (sourceTextFromValue (7.0 / 9.0), "39.0k ohm");
    }

    using EditorReadouts = k36test::EditorFixture;

    TEST_F (EditorReadouts, NeutralKnobsReadZero)
    {
        // The read-outs share one rate limit of 33 ms, so the test's clock is moved well past it
        // before each one. Without the step the later texts could be held back and the line would
        // still show the previous knob.
        clock += 100;
        // The read-out is called directly because the knob already stands at 0, and setting it to
        // the same value would report no change.
        editor->updateBassReadout();
        // A difference of exactly zero is printed as "+0.0", so zero counts as positive in the dB
        // figures.
        EXPECT_EQ (editor->statusText, "BASS 0.00 -> +0.0 dB @ 80 Hz, +0.0 dB @ 20 Hz (shelf depth)");

        clock += 100;
        editor->updateTrebleReadout();
        EXPECT_EQ (editor->statusText, "TREBLE 0.00 -> +0.0 dB @ 10 kHz");

        clock += 100;
        editor->updateSourceReadout();
        // At knob position 0 the source is 0 ohm, which is the ideal driver it is compared with,
        // so both differences are zero.
        EXPECT_EQ (editor->statusText, "SOURCE 0 ohm -> +0.0 dB @ 1 kHz, +0.0 dB @ 10 kHz (vs an ideal driver)");
    }

    TEST_F (EditorReadouts, MovesReadTheirDirection)
    {
        clock += 100;
        // With sendNotificationSync the listeners run inside setValue, so the status line can be
        // checked on the next line without running a message loop.
        editor->bassKnob.setValue (0.5, juce::sendNotificationSync);
        // These checks look at the sign and the wording and leave the figures open.
        // EachCircuitReadsItsOwnResponse below compares the figures with the engine.
        EXPECT_TRUE (editor->statusText.startsWith ("BASS 0.50 -> +")) << editor->statusText;
        EXPECT_TRUE (editor->statusText.endsWith (" dB @ 20 Hz (shelf depth)"));

        clock += 100;
        editor->trebleKnob.setValue (-0.5, juce::sendNotificationSync);
        EXPECT_TRUE (editor->statusText.startsWith ("TREBLE -0.50 -> -")) << editor->statusText;

        clock += 100;
        editor->trebleKnob.setValue (0.5, juce::sendNotificationSync);
        // The hinge part of the text is optional: it is left out when trebleHingeHz gives a
        // negative frequency. A boost of 0.5 must have one.
        EXPECT_TRUE (editor->statusText.contains (" dB @ 10 kHz - 3 dB hinge ~ ")) << editor->statusText;

        clock += 100;
        editor->sourceKnob.setValue (6.0 / 9.0, juce::sendNotificationSync);
        // A source of 10k ohm loses level against the ideal driver, so the first figure, at 1 kHz,
        // has to be negative.
        EXPECT_TRUE (editor->statusText.startsWith ("SOURCE 10.0k ohm -> -")) << editor->statusText;
    }

    TEST_F (EditorReadouts, SecondChangeWithin33MsIsSkippedAndShownByTheTick)
    {
        clock += 100;
        editor->bassKnob.setValue (0.2, juce::sendNotificationSync);
        // This is a copy of the text, so it keeps the first read-out while the status line moves
        // on.
        const auto first = editor->statusText;
        ASSERT_TRUE (first.startsWith ("BASS 0.20"));

        // Only 10 ms after the first read-out, the change to 0.6 falls inside the 33 ms window.
        // The knob takes the value at once, but the line keeps the old text.
        clock += 10;
        editor->bassKnob.setValue (0.6, juce::sendNotificationSync);
        EXPECT_EQ (editor->statusText, first);

        // The skipped change must not be lost: after a fast move has ended no further knob event
        // comes, so the tick has to show the last value once the limit has passed.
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
        // The modifier keys come from the fixture's mods, so Shift counts as held although no key
        // is down.
        mods = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
        editor->outputKnob.setValue (2.0, juce::sendNotificationSync);
        EXPECT_EQ (editor->inputKnob.getValue(), 0.0);
        // lastOutputValue has to follow the knob even when nothing is linked.
        EXPECT_EQ (editor->lastOutputValue, 2.0);
    }
}

namespace
{
    // A Shift drag made of the framework's own mouse events, delivered to the editor's
    // window as the system would: down on the knob's centre, steps upwards, up.
    TEST_F (EditorTrimLink, ShiftDragOnOneTrimMovesTheOtherTheOppositeWay)
    {
        // Mouse events need a real window, so the editor is put on the desktop for the length of
        // this test. GTEST_SKIP leaves the test body at once, and nothing below runs without a
        // visible window.
        k36test::OnDesktop onDesktop (*editor);
        if (! onDesktop.isShowing())
            GTEST_SKIP() << "needs a display with a window manager";

        auto* peer = editor->getPeer();
        ASSERT_NE (peer, nullptr);

        const auto shift = juce::ModifierKeys::shiftModifier;
        mods = juce::ModifierKeys (shift);
        // The window's peer takes positions in window coordinates, so the knob's centre is
        // converted from the knob's own space to the editor's.
        const auto start = editor->getLocalArea (&editor->outputKnob, editor->outputKnob.getLocalBounds()).getCentre().toFloat();
        auto time = juce::Time::currentTimeMillis();

        // Shift is added to the flags of every event, whether or not a button is held, and each
        // event is stamped 20 ms after the one before because time is captured by reference.
        const auto send = [&] (juce::Point<float> at, int buttons)
        {
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys (shift | buttons),
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time += 20);
        };

        const auto inputBefore = editor->inputKnob.getValue();
        const auto outputBefore = editor->outputKnob.getValue();

        // The pointer is first moved over the knob with no button down, then pressed at the same
        // point, which is the order a real mouse delivers.
        send (start, 0);
        send (start, juce::ModifierKeys::leftButtonModifier);

        for (int step = 1; step <= 6; ++step)
        {
            // Y grows downwards, so a negative offset moves the pointer up: -6 pixels at the first
            // step and -36 at the sixth.
            send (start.translated (0.0f, -6.0f * (float) step), juce::ModifierKeys::leftButtonModifier);

            // Every step of the drag keeps the two trims' sum (up to the parameters' float values).
            EXPECT_NEAR (editor->inputKnob.getValue() + editor->outputKnob.getValue(), inputBefore + outputBefore, 1.0e-5) << step;
        }

        // The button is released where the last step ended, so the release adds no movement of its
        // own.
        send (start.translated (0.0f, -36.0f), 0);

        const auto moved = editor->outputKnob.getValue() - outputBefore;
        // Without this check two knobs that never moved would also pass the sum test above.
        EXPECT_GT (moved, 0.5) << "the drag turned Output up";
        EXPECT_NEAR (editor->inputKnob.getValue() - inputBefore, -moved, 1.0e-5);

        // The host sees Input where the knob is.
        EXPECT_NEAR (plain (ParamIDs::input), editor->inputKnob.getValue(), 0.01);
    }
}

namespace
{
    using EditorReadoutValues = k36test::EditorFixture;

    // The sign is chosen before the number is rounded, so 0.04 becomes "+0.0". Negative numbers
    // bring their own minus from juce::String.
    juce::String signedDb (double dB) { return (dB >= 0.0 ? "+" : "") + juce::String (dB, 1); }

    // The read-outs against the circuit model itself, for each circuit of the Circuit choice:
    // index 1 is the 1957 network, index 2 the ALT pairing.
    TEST_F (EditorReadoutValues, EachCircuitReadsItsOwnResponse)
    {
        using Era = k36e::K36Engine::Era;
        const std::pair<int, Era> circuits[] { { 0, Era::y1952 }, { 1, Era::y1957 }, { 2, Era::y1957Alt } };
        std::vector<juce::String> bassTexts;

        for (const auto& [circuit, era] : circuits)
        {
            setPlain (ParamIDs::version, (float) circuit);
            // Z-tap and Source are set away from zero so that a read-out which ignored the other
            // controls would give different figures.
            setPlain (ParamIDs::ztap, 0.3f);
            setPlain (ParamIDs::source, 0.25f);

            // The expected figures come from an engine of the test's own, set to the era by hand,
            // so a wrong choice of circuit in the editor can't hide in a shared object.
            k36e::K36Engine engine;
            engine.setEra (era);
            // The parameters are set on every call, so the result doesn't depend on what the
            // previous call left in the engine. The floor of 1e-30 keeps a zero response from
            // reaching the division and the logarithm in delta.
            const auto magnitude = [&engine] (k36::CircuitParameters p, double hz)
            {
                engine.setParameters (p);
                return std::max (std::abs (engine.acResponse (hz)), 1.0e-30);
            };
            // Both sides start from the processor's settings at the moment of the call, and change
            // alters one control on each. The result is the level of the moved side over the
            // neutral one: twice the magnitude reads as about +6.0 dB. Controls moved earlier in
            // the loop count on both sides, so treble is measured with the bass knob's current
            // setting.
            const auto delta = [&] (auto change, double hz)
            {
                auto moved = processor.getCircuitParameters();
                auto neutral = moved;
                change (moved, neutral);
                return 20.0 * std::log10 (magnitude (moved, hz) / magnitude (neutral, hz));
            };

            clock += 100;
            editor->bassKnob.setValue (0.5, juce::sendNotificationSync);
            const auto bass = [] (k36::CircuitParameters& a, k36::CircuitParameters& b) { a.bass = 0.5; b.bass = 0.0; };
            const auto expectedBass = "BASS 0.50 -> " + signedDb (delta (bass, 80.0)) + " dB @ 80 Hz, "
                                      + signedDb (delta (bass, 20.0)) + " dB @ 20 Hz (shelf depth)";
            EXPECT_EQ (editor->statusText, expectedBass) << circuit;
            bassTexts.push_back (editor->statusText);

            clock += 100;
            editor->trebleKnob.setValue (-0.5, juce::sendNotificationSync);
            const auto treble = [] (k36::CircuitParameters& a, k36::CircuitParameters& b) { a.treble = -0.5; b.treble = 0.0; };
            auto hingeParams = processor.getCircuitParameters();
            hingeParams.treble = -0.5;
            const auto hz = k36e::trebleHingeHz (engine, hingeParams);
            // A negative frequency means no hinge, and the text then ends after "10 kHz". From
            // 1000 Hz up it is shown in kHz with one decimal, so 2340 reads "2.3 kHz", and below
            // that in whole Hz.
            const auto hinge = hz < 0.0 ? juce::String()
                                        : " - 3 dB hinge ~ " + (hz >= 1000.0 ? juce::String (hz / 1000.0, 1) + " kHz"
                                                                             : juce::String (juce::roundToInt (hz)) + " Hz");
            EXPECT_EQ (editor->statusText, "TREBLE -0.50 -> " + signedDb (delta (treble, 10000.0)) + " dB @ 10 kHz" + hinge) << circuit;

            clock += 100;
            editor->sourceKnob.setValue (6.0 / 9.0, juce::sendNotificationSync);
            const auto source = [] (k36::CircuitParameters& a, k36::CircuitParameters& b)
            {
                a.sourceOhms = sourceOhmsFromKnob (6.0 / 9.0);
                // The reference is 0 ohm, not the 0.25 knob position set at the top of the loop,
                // because the text compares with an ideal driver.
                b.sourceOhms = 0.0;
            };
            EXPECT_EQ (editor->statusText, "SOURCE 10.0k ohm -> " + signedDb (delta (source, 1000.0)) + " dB @ 1 kHz, "
                                           + signedDb (delta (source, 10000.0)) + " dB @ 10 kHz (vs an ideal driver)") << circuit;

            // Knobs go back to their starting positions so that the next circuit is measured from
            // the same settings.
            editor->bassKnob.setValue (0.0, juce::sendNotificationSync);
            editor->trebleKnob.setValue (0.0, juce::sendNotificationSync);
            editor->sourceKnob.setValue (0.25, juce::sendNotificationSync);
        }

        // The circuits differ, so a read-out taken from the wrong one shows.
        EXPECT_NE (bassTexts[1], bassTexts[2]);
        EXPECT_NE (bassTexts[0], bassTexts[1]);
    }
}
