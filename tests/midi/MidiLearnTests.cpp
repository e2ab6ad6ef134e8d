/*
 * Checks the MIDI map's own rules on a real processor without an editor: which parameters can be
 * armed, how a controller takes the armed target, how mappings move, and when the map counts as
 * changed. A test arms a parameter, feeds controllers directly or as a block, and then reads the
 * slots, the parameter's normalised value and the dirty flag. An armed target serves one
 * controller and is then gone, so each further mapping needs arming again.
 */
#include "tests/common/AllocationCounter.h"
#include "tests/midi/MidiTestFixture.h"
#include "tests/midi/MappedProcessor.h"

#include "core/ParamIDs.h"

#include <vector>

namespace
{
    using k36test::MappedProcessor;

    class MidiLearn : public k36test::MidiMapTest {};

    // Gives the messages the sample positions 0, 1, 2 and so on, so the map meets them in the
    // order listed. Tests about the first controller of a block depend on that.
    juce::MidiBuffer bufferOf (std::initializer_list<juce::MidiMessage> messages)
    {
        juce::MidiBuffer buffer;
        int position = 0;

        for (const auto& m : messages)
            buffer.addEvent (m, position++);

        return buffer;
    }

    juce::MidiMessage cc (int channel, int number, int value)
    {
        return juce::MidiMessage::controllerEvent (channel, number, value);
    }

    int indexOf (const k36p::MidiMap& map, const juce::String& id) { return map.indexOfParam (id); }
}

TEST_F (MidiLearn, OnlyAutomatableParametersAreMappableInProcessorOrder)
{
    MappedProcessor p;

    const juce::StringArray expected { ParamIDs::bass, ParamIDs::treble, ParamIDs::ztap, ParamIDs::source,
                                       ParamIDs::input, ParamIDs::output, ParamIDs::inout, ParamIDs::load,
                                       ParamIDs::version };
    EXPECT_EQ (p.map.getParamIds(), expected);

    // The first three are real parameters that are not open to mapping. The other strings show
    // that an ID must match in full and in case: neither the upper-case form nor the bare "bass"
    // finds vl_k36_bass_s. A refused arming must leave no target behind.
    for (const auto& refused : { ParamIDs::match, ParamIDs::amp, ParamIDs::chanmode,
                                 juce::String ("VL_K36_BASS_S"), juce::String ("bass"), juce::String() })
    {
        EXPECT_EQ (p.map.indexOfParam (refused), -1) << refused;
        EXPECT_FALSE (p.map.armLearn (refused)) << refused;
        EXPECT_EQ (p.map.learnTarget.load(), -1) << refused;
    }
}

TEST_F (MidiLearn, FirstControllerOfABlockLearnsTheTargetAndSetsItAtOnce)
{
    MappedProcessor p;
    ASSERT_TRUE (p.map.armLearn (ParamIDs::treble));
    EXPECT_TRUE (p.map.isLearnTarget (ParamIDs::treble));
    EXPECT_FALSE (p.map.isLearnTarget (ParamIDs::bass));

    // The note is passed over, controller 7 takes Treble and clears the target, and controller 8
    // arrives too late. Treble then stands at 64 / 127, about 0.504. The differing channels play
    // no part.
    p.map.handleMidiBuffer (bufferOf ({ juce::MidiMessage::noteOn (10, 60, (juce::uint8) 100),
                                        cc (10, 7, 64),
                                        cc (1, 8, 100) }));

    EXPECT_EQ (p.map.getSlot (7), indexOf (p.map, ParamIDs::treble));
    EXPECT_EQ (p.map.getSlot (8), -1) << "the second controller of the block found no target left";
    EXPECT_EQ (p.map.ccForParam (ParamIDs::treble), 7);
    EXPECT_NEAR (p.normalisedValue (ParamIDs::treble), 64.0f / 127.0f, 1.0e-3f);
    EXPECT_TRUE (p.map.isDirty());
    EXPECT_EQ (p.map.learnTarget.load(), -1);
    EXPECT_FALSE (p.map.isLearnTarget (ParamIDs::treble));
}

TEST_F (MidiLearn, LearningMovesMappingsSoEachParameterAndControllerHasOne)
{
    // Holds a reference, not a copy, so a step must name a string that outlives the table, as the
    // ParamIDs do.
    struct Step { const juce::String& param; int controller; };
    struct Case
    {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::pair<int, const juce::String*>> expected;   // controller -> parameter (null: unmapped)
        size_t mappedCount;
    };

    const std::vector<Case> cases {
        { "a parameter learned again leaves its old controller",
          { { ParamIDs::treble, 1 }, { ParamIDs::treble, 7 } },
          { { 1, nullptr }, { 7, &ParamIDs::treble } }, 1 },
        { "a controller learned again leaves its old parameter",
          { { ParamIDs::treble, 1 }, { ParamIDs::bass, 1 } },
          { { 1, &ParamIDs::bass } }, 1 },
        { "other mappings stay",
          { { ParamIDs::treble, 1 }, { ParamIDs::load, 2 }, { ParamIDs::treble, 3 } },
          { { 1, nullptr }, { 2, &ParamIDs::load }, { 3, &ParamIDs::treble } }, 2 },
    };

    // Replays the steps and then looks at both ends of each move. In the first case Treble goes
    // from controller 1 to 7: slot 1 must read -1, slot 7 Treble, and the count stays 1. The count
    // also catches stray mappings that the listed slots would not show.
    for (const auto& c : cases)
    {
        MappedProcessor p;

        for (const auto& step : c.steps)
        {
            ASSERT_TRUE (p.map.armLearn (step.param));
            p.map.handleController (step.controller, 100);
        }

        for (const auto& [controller, param] : c.expected)
            EXPECT_EQ (p.map.getSlot (controller), param != nullptr ? indexOf (p.map, *param) : -1) << c.what;

        EXPECT_EQ (p.map.getMappings().size(), c.mappedCount) << c.what;
    }
}

TEST_F (MidiLearn, ControllerNumbersOutOfRangeAndOtherMessagesAreIgnored)
{
    MappedProcessor p;
    ASSERT_TRUE (p.map.armLearn (ParamIDs::bass));
    const auto before = p.normalisedValue (ParamIDs::bass);

    // Valid controller numbers run from 0 to 127; these lie just past either end and far outside,
    // and must not index a slot.
    p.map.handleController (128, 100);
    p.map.handleController (-1, 100);
    p.map.handleController (1000, 100);

    // A control change status with its controller number but no value byte. Inside the SysEx it is
    // mere payload; added raw below, it is a message of two bytes, from which no third may be read
    // as a value.
    const juce::uint8 truncatedControlChange[] = { 0xb0, 0x07 };
    auto buffer = bufferOf ({ juce::MidiMessage::noteOn (1, 7, (juce::uint8) 100),
                              juce::MidiMessage::noteOff (1, 7),
                              juce::MidiMessage::aftertouchChange (1, 7, 100),
                              juce::MidiMessage::programChange (1, 7),
                              juce::MidiMessage::channelPressureChange (1, 100),
                              juce::MidiMessage::pitchWheel (1, 8000),
                              juce::MidiMessage::createSysExMessage (truncatedControlChange, 2) });
    buffer.addEvent (truncatedControlChange, 2, 50);
    p.map.handleMidiBuffer (buffer);

    EXPECT_TRUE (p.map.isLearnTarget (ParamIDs::bass)) << "the target is still armed";
    EXPECT_TRUE (p.map.getMappings().empty());
    EXPECT_FALSE (p.map.isDirty());
    EXPECT_EQ (p.normalisedValue (ParamIDs::bass), before);

    // Any of the 16 channels learns.
    p.map.handleMidiBuffer (bufferOf ({ cc (16, 127, 0) }));
    EXPECT_EQ (p.map.getSlot (127), indexOf (p.map, ParamIDs::bass));
}

// Learning itself already applies the value. Both ends are compared exactly, since 127 / 127 is 1
// and 0 is 0, and the jump from 0 back to 127 must act at once, without the controller having to
// pick up the old value first.
TEST_F (MidiLearn, MappedControllersDriveTheirParameterOverTheWholeRange)
{
    MappedProcessor p;
    ASSERT_TRUE (p.map.armLearn (ParamIDs::output));
    p.map.handleController (20, 127);
    EXPECT_EQ (p.normalisedValue (ParamIDs::output), 1.0f);

    p.map.handleController (20, 0);
    EXPECT_EQ (p.normalisedValue (ParamIDs::output), 0.0f);

    p.map.handleController (20, 127);
    EXPECT_EQ (p.normalisedValue (ParamIDs::output), 1.0f);

    // Unmapped controllers with nothing armed change nothing.
    const auto bass = p.normalisedValue (ParamIDs::bass);
    p.map.handleController (21, 0);
    EXPECT_EQ (p.normalisedValue (ParamIDs::output), 1.0f);
    EXPECT_EQ (p.normalisedValue (ParamIDs::bass), bass);
    EXPECT_EQ ((int) p.map.getMappings().size(), 1);
}

TEST_F (MidiLearn, ForgettingAndClearingMarkTheMapDirtyOnlyWhenSomethingWentAway)
{
    // Loading XML can give one parameter two controllers, which learning would not leave behind,
    // so it is the way to test forgetting both at once.
    MappedProcessor p;
    auto xml = juce::parseXML (R"(<K36MIDIMAP><map cc="9" param="vl_k36_bass_s"/><map cc="3" param="vl_k36_bass_s"/>
                                   <map cc="5" param="vl_k36_load_s"/></K36MIDIMAP>)");
    ASSERT_TRUE (p.map.loadFromXml (*xml));
    // Saving resets the dirty flag, so each later check sees just the effect of the call before
    // it. The same is done ahead of both clearings.
    ASSERT_TRUE (p.map.saveCurrentIfDirty());
    EXPECT_EQ (p.map.ccForParam (ParamIDs::bass), 3) << "the lowest controller";

    // Treble has no mapping here and the other parameter cannot have one, so nothing goes away and
    // no write is due.
    p.map.forgetParam (ParamIDs::treble);
    p.map.forgetParam (ParamIDs::match);
    EXPECT_FALSE (p.map.isDirty());

    p.map.forgetParam (ParamIDs::bass);
    EXPECT_TRUE (p.map.isDirty());
    EXPECT_EQ (p.map.ccForParam (ParamIDs::bass), -1) << "both controllers are forgotten";
    EXPECT_EQ (p.map.getSlot (5), indexOf (p.map, ParamIDs::load));

    ASSERT_TRUE (p.map.saveCurrentIfDirty());
    ASSERT_TRUE (p.map.armLearn (ParamIDs::input));
    p.map.clearAll();
    EXPECT_TRUE (p.map.isDirty());
    EXPECT_TRUE (p.map.getMappings().empty());
    EXPECT_TRUE (p.map.isLearnTarget (ParamIDs::input)) << "clearing keeps the armed target";

    ASSERT_TRUE (p.map.saveCurrentIfDirty());
    // The map is already empty, so this second clearing changes nothing and must not ask for
    // another write.
    p.map.clearAll();
    EXPECT_FALSE (p.map.isDirty());
}

TEST_F (MidiLearn, AudioThreadHandlingAllocatesNothing)
{
    MappedProcessor p;
    ASSERT_TRUE (p.map.armLearn (ParamIDs::treble));
    // The buffer is built before the counter starts, because adding events allocates. Its first
    // controller takes the learning path and the second the mapped one, so both are measured, and
    // the note covers the path of ignored messages.
    const auto buffer = bufferOf ({ cc (1, 7, 10), cc (1, 7, 90), juce::MidiMessage::noteOn (1, 7, (juce::uint8) 1) });

    k36test::AllocationCounter counter;
    p.map.handleMidiBuffer (buffer);
    p.map.handleController (7, 127);
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_EQ (p.map.getSlot (7), indexOf (p.map, ParamIDs::treble));
}
