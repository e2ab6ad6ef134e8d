// The selectors and MATCH set their parameters as one host gesture with the
// snapped value; the tick brings the widgets back in line with the parameters.

#include "tests/editor/PluginEditorTestFixture.h"
#include "core/ParamIDs.h"

namespace
{
    using EditorControls = k36test::EditorFixture;

    // Counts the gestures and value changes one parameter sends to the host side.
    struct GestureCounter : juce::AudioProcessorParameter::Listener
    {
        // The counter listens from construction to destruction, so the parameter must outlive it.
        // Changes made before it exists are not counted, which is why the selector test sets its
        // starting value first.
        explicit GestureCounter (juce::AudioProcessorParameter& p) : param (p)  { param.addListener (this); }
        ~GestureCounter() override                                               { param.removeListener (this); }

        void parameterValueChanged (int, float) override                         { ++changes; }
        // JUCE passes true when a gesture begins and false when it ends; the conditional picks
        // which counter to raise, so a complete gesture adds one to each.
        void parameterGestureChanged (int, bool starting) override               { (starting ? begins : ends)++; }

        juce::AudioProcessorParameter& param;
        // Plain ints are enough because JUCE calls parameter listeners synchronously, on the
        // thread that makes the change.
        int begins = 0, ends = 0, changes = 0;
    };

    TEST_F (EditorControls, SelectorStepsWrapAsOneGesture)
    {
        struct Case { juce::String id; float from; int direction; float to; };
        // The rows cover both ends of each range and a step in the middle. Load has steps 0 to 5,
        // so 5 + 1 wraps to 0, 0 - 1 wraps to 5, and 2 + 1 is simply 3.
        const Case cases[] {
            { ParamIDs::version, 2, +1, 0 }, { ParamIDs::version, 0, -1, 2 }, { ParamIDs::version, 0, +1, 1 },
            { ParamIDs::chanmode, 4, +1, 0 }, { ParamIDs::chanmode, 0, -1, 4 },
            { ParamIDs::load, 5, +1, 0 }, { ParamIDs::load, 0, -1, 5 }, { ParamIDs::load, 2, +1, 3 },
        };

        for (const auto& c : cases)
        {
            setPlain (c.id, c.from);
            auto* param = processor.apvts.getParameter (c.id);
            GestureCounter counter (*param);

            auto& selector = c.id == ParamIDs::version ? editor->circuitSelector
                           : c.id == ParamIDs::chanmode ? editor->channelModeSelector : editor->loadSelector;
            // A left click steps forwards and a right click backwards. The callbacks are called
            // directly, so no mouse event or hit test is involved.
            if (c.direction > 0)
                selector.onClick();
            else
                selector.onRightClick();

            SCOPED_TRACE (c.id + " from " + juce::String (c.from));
            EXPECT_EQ (plain (c.id), c.to);
            // Exact equality on the normalised value: a click has to leave the parameter precisely
            // on a step, since a value merely close to it could still read as the right plain
            // value.
            EXPECT_EQ (param->getValue(), param->convertTo0to1 (c.to));
            EXPECT_EQ (counter.begins, 1);
            EXPECT_EQ (counter.ends, 1);
            EXPECT_EQ (counter.changes, 1);
        }
    }

    // No tick() runs between a click and its checks, so the click handler itself has to refresh
    // the selector's text and lamp.
    TEST_F (EditorControls, SelectorsShowTheNewStateAtOnce)
    {
        setPlain (ParamIDs::load, 2);
        editor->loadSelector.onClick();
        EXPECT_EQ (editor->loadSelector.modeText, "LOAD 2.5");
        EXPECT_TRUE (editor->loadSelector.lit);

        setPlain (ParamIDs::chanmode, 0);
        editor->channelModeSelector.onClick();
        EXPECT_EQ (editor->channelModeSelector.modeText, "MID");

        setPlain (ParamIDs::version, 0);
        // Stepping back from 0 wraps to 2, the last circuit, whose label is checked below.
        editor->circuitSelector.onRightClick();
        EXPECT_EQ (editor->circuitSelector.modeText, "1957 ALT");
    }

    // Only the parameters are written here, as a host would do it, and the widgets are read after
    // a single tick. The labels are not the step numbers: Load step 5 reads 7.0.
    TEST_F (EditorControls, TickFollowsHostChanges)
    {
        setPlain (ParamIDs::load, 5);
        setPlain (ParamIDs::chanmode, 3);
        setPlain (ParamIDs::version, 1);
        setPlain (ParamIDs::match, 1);
        tick();

        EXPECT_EQ (editor->loadSelector.modeText, "LOAD 7.0");
        EXPECT_EQ (editor->channelModeSelector.modeText, "L");
        EXPECT_EQ (editor->circuitSelector.modeText, "1957");
        EXPECT_TRUE (editor->matchButton.getToggleState());

        // The way back matters as much: with Load at 0 the label loses its number and the lamp
        // goes out, so nothing may be left over from the first half.
        setPlain (ParamIDs::load, 0);
        setPlain (ParamIDs::match, 0);
        tick();
        EXPECT_EQ (editor->loadSelector.modeText, "LOAD");
        EXPECT_FALSE (editor->loadSelector.lit);
        EXPECT_FALSE (editor->matchButton.getToggleState());
        EXPECT_FALSE (editor->ampButton.isEnabled());   // AMP needs a Load step
        // The tolerance is needed because JUCE keeps a component's alpha in 8 bits: 0.35 becomes
        // 89/255, about 0.349.
        EXPECT_NEAR (editor->ampButton.getAlpha(), 0.35f, 0.01f);
    }

    TEST_F (EditorControls, MatchClickIsOneGesture)
    {
        auto* param = processor.apvts.getParameter (ParamIDs::match);
        GestureCounter counter (*param);

        // A real click flips the toggle before the handler runs. Setting it silently and then
        // calling the handler gives the same state, and the counter sees one gesture instead of
        // two.
        editor->matchButton.setToggleState (true, juce::dontSendNotification);
        editor->onMatchClicked();
        EXPECT_EQ (plain (ParamIDs::match), 1.0f);
        EXPECT_EQ (counter.begins, 1);
        EXPECT_EQ (counter.ends, 1);
        // Switching MATCH on must not arm the hand-over; only the switch-off further down does.
        EXPECT_FALSE (processor.matchHandOverArmed.load());

        // Switching off hands the compensation to the Output knob.
        editor->matchButton.setToggleState (false, juce::dontSendNotification);
        editor->onMatchClicked();
        EXPECT_EQ (plain (ParamIDs::match), 0.0f);
        EXPECT_TRUE (processor.matchHandOverArmed.load());
    }

    // The two switches show one parameter with opposite senses: bypass on means inout 0 and the
    // power switch off.
    TEST_F (EditorControls, BypassAndInOutMirrorEachOtherWithOneHostChange)
    {
        auto* param = processor.apvts.getParameter (ParamIDs::inout);
        // The parameter has to start switched on, or engaging bypass would change nothing and the
        // count below would prove nothing.
        ASSERT_TRUE (editor->powerSwitch.getToggleState());
        GestureCounter counter (*param);

        // The synchronous notification runs the button's listeners before this call returns, so
        // the results can be read without a tick.
        editor->bypassButton.setToggleState (true, juce::sendNotificationSync);
        EXPECT_FALSE (editor->powerSwitch.getToggleState());
        EXPECT_EQ (plain (ParamIDs::inout), 0.0f);
        // Exactly one change shows that updating the other switch does not write the parameter a
        // second time.
        EXPECT_EQ (counter.changes, 1);

        setPlain (ParamIDs::inout, 1.0f);   // the host switches it back on
        EXPECT_FALSE (editor->bypassButton.getToggleState());
    }

    TEST_F (EditorControls, ChannelModeOnAMonoBusReadsMonoAndIgnoresClicks)
    {
        // The editor is closed before the bus layout changes and opened again afterwards, so the
        // new one is built against a mono processor that is already prepared.
        editor.reset();
        juce::AudioProcessor::BusesLayout mono;
        mono.inputBuses.add (juce::AudioChannelSet::mono());
        mono.outputBuses.add (juce::AudioChannelSet::mono());
        ASSERT_TRUE (processor.setBusesLayout (mono));
        processor.prepareToPlay (48000.0, 256);
        openEditor();

        EXPECT_EQ (editor->channelModeSelector.modeText, "MONO");
        EXPECT_FALSE (editor->channelModeSelector.active);
        // On a stereo bus this click would step the mode from 0 to 1; here the parameter has to
        // stay at 0.
        editor->channelModeSelector.onClick();
        EXPECT_EQ (plain (ParamIDs::chanmode), 0.0f);
        tick();
        EXPECT_FALSE (editor->isolButton.isVisible());
    }

    TEST_F (EditorControls, ShiftDoubleClickOnOneTrimResetsTheOther)
    {
        // The output trim is moved away from 0 first, through the knob so that its parameter
        // follows. The gesture is then made on the input knob, and it is the output that has to
        // return to 0.
        editor->outputKnob.setValue (6.0, juce::sendNotificationSync);
        editor->inputKnob.onShiftDoubleClick();
        EXPECT_EQ (plain (ParamIDs::output), 0.0f);
    }
}

namespace
{
    using EditorSwitches = k36test::EditorFixture;

    TEST_F (EditorSwitches, IsolateActsOnlyOnAPartOfThePair)
    {
        // The effective mode is stored directly, without going through the chanmode parameter. In
        // stereo there is no single part to isolate, so the handler has to put the button back to
        // off as well as leave the flag clear.
        processor.effectiveChannelMode.store (PluginProcessor::modeStereo);
        editor->isolButton.setToggleState (true, juce::dontSendNotification);
        editor->onIsolClicked();
        EXPECT_FALSE (editor->isolButton.getToggleState());
        EXPECT_FALSE (processor.isolateOn.load());

        processor.effectiveChannelMode.store (PluginProcessor::modeSide);
        editor->isolButton.setToggleState (true, juce::dontSendNotification);
        editor->onIsolClicked();
        EXPECT_TRUE (processor.isolateOn.load());

        // The handler sets the flag; the button's visibility and breathing are checked after a
        // tick.
        tick();
        EXPECT_TRUE (editor->isolButton.isVisible());
        EXPECT_TRUE (editor->isolButton.breathing);
    }

    TEST_F (EditorSwitches, MidiLearnOffDisarmsTheTarget)
    {
        editor->midiLearnButton.setToggleState (true, juce::dontSendNotification);
        editor->onMidiLearnToggled();
        EXPECT_TRUE (processor.midiMap.learnMode);
        EXPECT_TRUE (editor->isTimerRunning (PluginEditor::learnTimer));

        // A target is armed directly so that leaving learn mode has something to clear; -1 means
        // no target. The timer has to stop along with the mode.
        processor.midiMap.armLearn (ParamIDs::bass);
        editor->midiLearnButton.setToggleState (false, juce::dontSendNotification);
        editor->onMidiLearnToggled();
        EXPECT_FALSE (processor.midiMap.learnMode);
        EXPECT_EQ (processor.midiMap.learnTarget.load(), -1);
        EXPECT_FALSE (editor->isTimerRunning (PluginEditor::learnTimer));
    }
}
