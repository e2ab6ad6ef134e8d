// The editor's A/B operations on a real processor: what moves, as which host
// gestures, which labels the slots keep and what the status line says.

#include "editor/ABSwitching.h"
#include "core/ParamIDs.h"
#include "processor/PluginProcessor.h"
#include "tests/processor/PresetTestHelpers.h"

#include <gtest/gtest.h>

using k36test::plainValue;
using k36test::setPlain;

namespace
{
    // Knob values are snapped to their 0.001 grid on the way in.
    constexpr float snapTolerance = 1.0e-5f;

    // A processor whose slots were never reset, as on an instance without a startup sound.
    struct FreshSlots : ::testing::Test
    {
        // Undoes whatever the processor's constructor put into the slots: neither slot holds a
        // sound, both are labelled "INIT" and A is current. Tests that want filled slots call
        // loadPreset afterwards.
        FreshSlots()
        {
            auto& ab = p.abCompare;
            ab.hasA = ab.hasB = false;
            ab.slotA = ab.slotB = {};
            ab.allValuesA.clear();
            ab.allValuesB.clear();
            ab.labelA = ab.labelB = "INIT";
            ab.current = 0;
        }

        // What the editor does after a preset load: the slots hold the sound, the snapshot its values.
        void loadPreset (const juce::String& name, std::map<juce::String, float> values)
        {
            p.loadPreset (k36test::makePreset (std::move (values)), name);
            // Taken after the load, so it holds the values as the processor stored them, and the
            // sound counts as unmodified until a knob moves.
            snapshot = p.getAllPlainValues();
        }

        PluginProcessor p;
        // The values that count as unmodified. switchTo takes it by reference and may replace it
        // with the values that belong to the slot it enters.
        ABSwitching::ValueMap snapshot;
    };

    // Switching to a slot that holds nothing stores the live sound in both slots and moves to B.
    // With bass at 0.4, A and B both end up with 0.4 and the label "Warm". The result is switched
    // but not applied, because the parameters already have the right values.
    TEST_F (FreshSlots, FirstSwitchStartsTheEmptySlotFromTheCurrentOne)
    {
        setPlain (p, ParamIDs::bass, 0.4f);
        snapshot = p.getAllPlainValues();
        const auto before = snapshot;
        // Created after the knob was set, so that change isn't counted among the events of the
        // switch.
        k36test::HostEvents host (p);

        const auto result = ABSwitching::switchTo (p, 1, "Warm", snapshot);

        EXPECT_TRUE (result.switched);
        EXPECT_FALSE (result.applied);
        EXPECT_EQ (result.statusText, "A/B - B started from A; change something, then compare.");
        EXPECT_EQ (result.presetName, "Warm");
        EXPECT_EQ (p.abCompare.current, 1);
        EXPECT_TRUE (p.abCompare.hasA);
        EXPECT_TRUE (p.abCompare.hasB);
        EXPECT_EQ (p.abCompare.labelA, "Warm");
        EXPECT_EQ (p.abCompare.labelB, "Warm");
        EXPECT_EQ (p.abCompare.slotB.values, p.abCompare.slotA.values);
        EXPECT_FLOAT_EQ (p.abCompare.slotB.values.at (ParamIDs::bass), 0.4f);
        // In/Out is left out of the slot's values, so comparing sounds never flips it.
        EXPECT_EQ (p.abCompare.slotA.values.count (ParamIDs::inout), 0u) << "In/Out is never part of a slot's sound";
        EXPECT_EQ (p.abCompare.allValuesB, before);
        EXPECT_EQ (snapshot, before);
        // Neither count can be negative, so a sum of zero means that both are zero.
        EXPECT_EQ (host.gestureBegins + host.changes, 0) << "nothing audible changes";
    }

    // A request for the slot that is already current returns before anything is stored: hasA stays
    // false and the label stays "INIT".
    TEST_F (FreshSlots, SwitchingToTheCurrentSlotDoesNothing)
    {
        const auto result = ABSwitching::switchTo (p, 0, "Warm", snapshot);
        EXPECT_FALSE (result.switched);
        EXPECT_TRUE (result.statusText.isEmpty());
        EXPECT_FALSE (p.abCompare.hasA);
        EXPECT_EQ (p.abCompare.labelA, "INIT");
    }

    // A load fills both slots, so the first switch already has a sound to apply. Bass is 0.2 in
    // both, then 0.6 live on A. Going to B stores 0.6 in A and brings back 0.2; going back brings
    // 0.6 again. Treble is -0.1 on both sides throughout.
    TEST_F (FreshSlots, AfterALoadSwitchingAppliesTheOtherSlotAsGesturesAndBack)
    {
        loadPreset ("Warm", { { ParamIDs::bass, 0.2f }, { ParamIDs::treble, -0.1f } });
        ASSERT_EQ (p.abCompare.labelA, "Warm");
        ASSERT_EQ (p.abCompare.labelB, "Warm");

        setPlain (p, ParamIDs::bass, 0.6f);   // a change on A, after the load

        {
            k36test::HostEvents host (p);
            const auto toB = ABSwitching::switchTo (p, 1, "Warm", snapshot);

            EXPECT_TRUE (toB.applied);
            EXPECT_EQ (toB.statusText, "A/B - now on B: Warm");
            EXPECT_EQ (toB.presetName, "Warm");
            EXPECT_NEAR (plainValue (p, ParamIDs::bass), 0.2f, snapTolerance);
            // Treble is equal in both slots, so bass alone gets a begin and an end. A gesture for
            // an unchanged parameter could make a host record automation for it.
            EXPECT_EQ (host.gestureBegins, 1) << "only the one changed parameter moves";
            EXPECT_EQ (host.gestureEnds, 1);
            // The slot holds the value exactly as it was live before the switch, which is why only
            // the values read back from the parameters get the wider tolerance.
            EXPECT_FLOAT_EQ (p.abCompare.slotA.values.at (ParamIDs::bass), 0.6f) << "the change is stashed in A";
        }

        // The event recorder is out of scope by now, so the counts above cover the switch to B
        // alone.
        const auto toA = ABSwitching::switchTo (p, 0, "Warm", snapshot);
        EXPECT_TRUE (toA.applied);
        EXPECT_EQ (toA.statusText, "A/B - now on A: Warm");
        EXPECT_NEAR (plainValue (p, ParamIDs::bass), 0.6f, snapTolerance);
        EXPECT_NEAR (plainValue (p, ParamIDs::treble), -0.1f, snapTolerance);
        EXPECT_EQ (p.abCompare.current, 0);
    }

    // A slot's label is the name that the bar showed when the slot was left. After the second load
    // both are "Bright"; the knob change on A makes the bar say "Bright *", and switching away
    // stores that in A. B was not touched, so the switch returns its plain "Bright" for the bar.
    TEST_F (FreshSlots, LabelsFollowTheBarNameOfEachSlot)
    {
        loadPreset ("Warm", { { ParamIDs::bass, 0.2f } });
        ABSwitching::switchTo (p, 1, "Warm", snapshot);

        // On B another preset is loaded: both slots take it, as every load does.
        loadPreset ("Bright", { { ParamIDs::treble, 0.3f } });
        const auto toA = ABSwitching::switchTo (p, 0, "Bright", snapshot);
        EXPECT_EQ (toA.statusText, "A/B - now on A: Bright");

        setPlain (p, ParamIDs::bass, -0.2f);
        const auto toB = ABSwitching::switchTo (p, 1, "Bright *", snapshot);
        EXPECT_EQ (p.abCompare.labelA, "Bright *") << "the slot left behind takes the bar's name";
        EXPECT_EQ (toB.presetName, "Bright");
    }

    // In/Out and channel mode are changed after the load, so at this point the snapshot differs
    // from the live values. A switch leaves these two as they are, and the snapshot has to take
    // over their live values; otherwise the fresh slot would look modified at once.
    TEST_F (FreshSlots, LiveChannelModeAndInOutStandInTheSnapshotAfterASwitch)
    {
        loadPreset ("Warm", { { ParamIDs::bass, 0.2f } });
        setPlain (p, ParamIDs::inout, 0.0f);
        setPlain (p, ParamIDs::chanmode, 2.0f);

        ABSwitching::switchTo (p, 1, "Warm", snapshot);

        EXPECT_EQ (snapshot.at (ParamIDs::inout), plainValue (p, ParamIDs::inout));
        EXPECT_EQ (snapshot.at (ParamIDs::chanmode), plainValue (p, ParamIDs::chanmode));
        EXPECT_EQ (snapshot, p.getAllPlainValues()) << "the modified dot stays dark after the switch";
    }

    // Copying goes from the current slot to the other one and takes the live values rather than
    // those stored earlier: B was entered with bass at 0.2, but A receives the -0.3 set since
    // then. The current slot and the parameters stay as they are, so the host sees no events.
    TEST_F (FreshSlots, CopyOverwritesTheOtherSlotAndLeavesTheKnobs)
    {
        loadPreset ("Warm", { { ParamIDs::bass, 0.2f } });
        ABSwitching::switchTo (p, 1, "Warm", snapshot);
        setPlain (p, ParamIDs::bass, -0.3f);
        setPlain (p, ParamIDs::inout, 0.0f);

        k36test::HostEvents host (p);
        const auto text = ABSwitching::copyOver (p, "Warm *", snapshot);

        EXPECT_EQ (text, "A/B - copied B over A; both slots now match.");
        EXPECT_EQ (host.gestureBegins + host.changes, 0);
        EXPECT_NEAR (plainValue (p, ParamIDs::bass), -0.3f, snapTolerance);
        EXPECT_EQ (p.abCompare.current, 1);
        EXPECT_TRUE (p.abCompare.hasA);
        EXPECT_FLOAT_EQ (p.abCompare.slotA.values.at (ParamIDs::bass), -0.3f);
        EXPECT_EQ (p.abCompare.slotA.values.count (ParamIDs::inout), 0u);
        EXPECT_EQ (p.abCompare.labelA, "Warm *");
        EXPECT_EQ (p.abCompare.labelB, "Warm *");
        // Both slots get the same reference values too, so a later switch judges the modified
        // state the same way on either side.
        EXPECT_EQ (p.abCompare.allValuesA, snapshot);
        EXPECT_EQ (p.abCompare.allValuesB, snapshot);

        EXPECT_EQ (ABSwitching::copyOver (p, "Warm", snapshot).isNotEmpty(), true);
        // Set by hand, without a switch, because only the direction named in the message matters
        // here.
        p.abCompare.current = 0;
        EXPECT_EQ (ABSwitching::copyOver (p, "Warm", snapshot), "A/B - copied A over B; both slots now match.");
    }

    // The text depends only on the slot number: the slot to click and the direction of the copy
    // swap along with the current slot.
    TEST (ABSwitchingText, HelpNamesTheCurrentAndTheOtherSlot)
    {
        EXPECT_EQ (ABSwitching::helpText (0),
                   "A/B - two temporary compare slots; you are on A. Click B to switch - the live settings are stashed and the other slot's "
                   "restored. Load a preset into each to compare them. The right cell copies A over B. Never saved.");
        EXPECT_EQ (ABSwitching::helpText (1),
                   "A/B - two temporary compare slots; you are on B. Click A to switch - the live settings are stashed and the other slot's "
                   "restored. Load a preset into each to compare them. The right cell copies B over A. Never saved.");
    }
}
