/*
 * Wires a set of editor widgets to a MIDI map through MidiLearnWiring and checks what the
 * installed press hooks do. Simulated clicks arm a learn target in the map, and a controller
 * message passed to handleController then turns that target into a mapping. The map's learnMode
 * decides whether a press arms a control or is left to the widget. Forgetting is tested without
 * opening a menu: the test builds the menu, reads its item and hands the result id back itself.
 */
#include "tests/editor/EditorTestHelpers.h"
#include "tests/midi/MidiTestFixture.h"
#include "tests/midi/MappedProcessor.h"

#include "editor/widgets/MSlider.h"
#include "editor/widgets/MToggleButton.h"
#include "editor/widgets/ModeButton.h"
#include "midi/ui/MidiLearnWiring.h"
#include "core/ParamIDs.h"

#include <vector>

namespace
{
    using k36test::Mods::left;
    using k36test::Mods::right;

    // The nine learnable controls of the editor, wired as the editor wires them.
    class MidiLearnWiringTest : public k36test::MidiMapTest
    {
    protected:
        MidiLearnWiringTest()
        {
            for (auto* control : controls())
            {
                // The widgets all share one spot in the editor and overlap, which does no harm
                // because the tests click a component by reference, not by position.
                control->setBounds (0, 0, 40, 40);
                editor.addAndMakeVisible (control);
            }

            // Counts the clicks that reach the selector, which tells a press swallowed by learning
            // from one that stepped it.
            load.onClick = [this] { ++loadSteps; };
            // Ten pairs go in and nine learnables are expected back: match is offered on purpose
            // to show that wire() leaves out a parameter that cannot be mapped.
            learnables = wiring.wire ({ { &bass, ParamIDs::bass }, { &treble, ParamIDs::treble }, { &shelf, ParamIDs::ztap },
                           { &source, ParamIDs::source }, { &input, ParamIDs::input }, { &output, ParamIDs::output },
                           { &notMappable, ParamIDs::match },
                           { &power, ParamIDs::inout }, { &load, ParamIDs::load }, { &circuit, ParamIDs::version } });
        }

        std::vector<juce::Component*> controls()
        {
            return { &bass, &treble, &shelf, &source, &input, &output, &notMappable, &power, &load, &circuit };
        }

        // Slots hold parameter indices, not IDs, so expected IDs are converted here before being
        // compared with getSlot().
        int indexOf (const juce::String& id) const { return p.map.indexOfParam (id); }

        k36test::MappedProcessor p;
        juce::Component editor;
        MSlider bass, treble, shelf, source, input, output, notMappable;
        MToggleButton power;
        ModeButton load { "Load" }, circuit { "Circuit" };
        int loadSteps = 0;
        // Initialised from p and editor, so it must stay declared after them. Members are
        // destroyed in reverse order, so it also goes before the widgets it wired.
        k36p::MidiLearnWiring wiring { p.map, editor };
        std::vector<k36p::MidiLearnWiring::Learnable> learnables;
    };
}

TEST_F (MidiLearnWiringTest, OnlyMappableControlsLearnInTheEditorsOrder)
{
    std::vector<juce::String> ids;
    for (const auto& [control, id] : learnables)
        ids.push_back (id);

    EXPECT_EQ (ids, (std::vector<juce::String> { ParamIDs::bass, ParamIDs::treble, ParamIDs::ztap, ParamIDs::source,
                                                 ParamIDs::input, ParamIDs::output, ParamIDs::inout, ParamIDs::load,
                                                 ParamIDs::version }));
    // Index 8 is the ninth entry; circuit was the tenth pair, so the skipped match leaves no gap.
    EXPECT_EQ (learnables[8].first, &circuit);

    EXPECT_EQ (notMappable.onLeftPress, nullptr);
    EXPECT_EQ (notMappable.onRightPress, nullptr);

    // Selectors take every press while learning, so they carry no forget menu of their own.
    EXPECT_NE (load.onPress, nullptr);
    EXPECT_NE (bass.onRightPress, nullptr);
}

TEST_F (MidiLearnWiringTest, APressArmsItsControlAndTheNextControllerLearnsIt)
{
    struct Case { const char* what; std::vector<juce::Component*> presses; const juce::String& learned; };
    const std::vector<Case> cases {
        { "a knob",                           { &bass },            ParamIDs::bass },
        { "the power switch",                 { &power },           ParamIDs::inout },
        { "a selector",                       { &load },            ParamIDs::load },
        { "the last press wins",              { &bass, &treble },   ParamIDs::treble },
        { "a knob after a selector",          { &circuit, &shelf }, ParamIDs::ztap },
    };

    // Set once for all cases, so learn mode has to outlast both clearAll() and a finished learn; a
    // learn uses up the target alone.
    p.map.learnMode = true;

    for (const auto& c : cases)
    {
        p.map.clearAll();

        for (auto* control : c.presses)
            k36test::click (*control, left);

        EXPECT_TRUE (p.map.isLearnTarget (c.learned)) << c.what;

        // Through the audio thread's entry, as a moved controller arrives.
        p.map.handleController (21, 127);

        EXPECT_EQ (p.map.getSlot (21), indexOf (c.learned)) << c.what;
        EXPECT_EQ (p.map.getMappings().size(), 1u) << c.what;
        // The message that completes the learn also moves the parameter: 127 is the top of the
        // controller range and gives 1.0.
        EXPECT_FLOAT_EQ (p.normalisedValue (c.learned), 1.0f) << c.what;
        EXPECT_EQ (p.map.learnTarget.load(), -1) << c.what;
    }

    EXPECT_EQ (loadSteps, 0) << "a selector does not step while learning";
}

TEST_F (MidiLearnWiringTest, WithLearnModeOffPressesBelongToTheControls)
{
    // A hook returns whether it took the press; false leaves the press to the widget's normal
    // handling.
    EXPECT_FALSE (bass.onLeftPress());
    EXPECT_FALSE (power.onLeftPress());
    EXPECT_FALSE (load.onPress());

    k36test::click (bass, left);
    k36test::click (load, right);
    EXPECT_EQ (p.map.learnTarget.load(), -1);

    // A right press on a selector is never an arming press, even while learning.
    p.map.learnMode = true;
    k36test::click (load, right);
    EXPECT_EQ (p.map.learnTarget.load(), -1);
    // The press is reported as taken although nothing was armed, so the selector does not act on
    // it either.
    EXPECT_TRUE (load.onPress());
}

TEST_F (MidiLearnWiringTest, ForgettingAKnobRemovesEveryControllerOfItsParameter)
{
    // An unmapped knob offers no menu: its right press goes to the knob.
    EXPECT_FALSE (bass.onRightPress());
    EXPECT_FALSE (wiring.showForgetMenu (bass, ParamIDs::bass));
    EXPECT_FALSE (wiring.showForgetMenu (bass, ParamIDs::match));

    const auto twoForBass = mappingDocument ({ { 9, ParamIDs::bass }, { 3, ParamIDs::bass }, { 4, ParamIDs::treble } });
    ASSERT_TRUE (p.map.loadFromXml (twoForBass));

    // The menu names the lowest controller.
    const auto menu = wiring.createForgetMenu (p.map.ccForParam (ParamIDs::bass));
    juce::PopupMenu::MenuItemIterator items (menu);
    ASSERT_TRUE (items.next());
    // Controller 9 comes first in the document, so seeing 3 proves the choice is by number and not
    // by reading order.
    EXPECT_EQ (items.getItem().text, "MIDI Forget (CC 3)");
    EXPECT_EQ (items.getItem().itemID, k36p::MidiLearnWiring::forgetItemId);
    EXPECT_TRUE (items.getItem().isEnabled);
    EXPECT_FALSE (items.next());

    // JUCE reports 0 when a popup menu is closed without a choice.
    wiring.handleForgetMenuResult (0, ParamIDs::bass);
    EXPECT_EQ (p.map.getMappings().size(), 3u) << "a dismissed menu forgets nothing";

    // Both controllers of bass, 3 and 9, must go, while treble keeps controller 4.
    wiring.handleForgetMenuResult (k36p::MidiLearnWiring::forgetItemId, ParamIDs::bass);
    EXPECT_EQ (p.map.ccForParam (ParamIDs::bass), -1);
    EXPECT_EQ (p.map.getSlot (4), indexOf (ParamIDs::treble));
    EXPECT_FALSE (p.map.isDirty()) << "the forget is written as the Current mapping at once";
    EXPECT_TRUE (k36p::getCurrentMidiMapFile().existsAsFile());
}
