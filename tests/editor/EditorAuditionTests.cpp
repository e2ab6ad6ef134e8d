// Ctrl+Alt over a control silences its effect through the processor's audition
// mask; the editor's destructor always clears it.

#include "tests/editor/PluginEditorTestFixture.h"

namespace
{
    using EditorAudition = k36test::EditorFixture;
    using juce::ModifierKeys;

    // The bits are bass 1, treble 2, source 4, load 8, input 16 and output 32. Shift over either
    // trim takes both, 16 + 32 = 48. Shelf and circuit have no bit, and Ctrl alone is not enough.
    TEST_F (EditorAudition, EachControlHasItsBit)
    {
        const auto ctrlAlt = ModifierKeys (ModifierKeys::ctrlModifier | ModifierKeys::altModifier);
        const auto ctrlAltShift = ctrlAlt.withFlags (ModifierKeys::shiftModifier);

        struct Case { juce::Component* control; ModifierKeys mods; int mask; };
        const Case cases[] {
            { &editor->bassKnob, ctrlAlt, 1 }, { &editor->trebleKnob, ctrlAlt, 2 }, { &editor->sourceKnob, ctrlAlt, 4 },
            { &editor->loadSelector, ctrlAlt, 8 }, { &editor->inputKnob, ctrlAlt, 16 }, { &editor->outputKnob, ctrlAlt, 32 },
            { &editor->inputKnob, ctrlAltShift, 48 }, { &editor->outputKnob, ctrlAltShift, 48 },
            { &editor->shelfKnob, ctrlAlt, 0 }, { &editor->circuitSelector, ctrlAlt, 0 },
            { &editor->bassKnob, ModifierKeys (ModifierKeys::ctrlModifier), 0 }, { &editor->bassKnob, ModifierKeys(), 0 },
        };

        // One editor runs through all the cases, so each also proves that the previous mask was
        // replaced and not added to.
        for (const auto& c : cases)
        {
            hover (*c.control);
            mods = c.mods;
            // The mask follows the pointer and the keys on the tick, so both have to be set before
            // it.
            tick();
            EXPECT_EQ (processor.auditionMask.load(), c.mask) << c.control->getName() << " " << c.mods.getRawFlags();
        }
    }

    TEST_F (EditorAudition, KnobsAndLoadShowTheVeil)
    {
        hover (editor->inputKnob);
        mods = ModifierKeys (ModifierKeys::ctrlModifier | ModifierKeys::altModifier | ModifierKeys::shiftModifier);
        tick();
        EXPECT_TRUE (editor->inputKnob.highlight);
        EXPECT_TRUE (editor->outputKnob.highlight);
        EXPECT_FALSE (editor->bassKnob.highlight);

        // The keys stay held while the pointer moves on, so the trims must lose their veil without
        // a key release.
        hover (editor->loadSelector);
        tick();
        EXPECT_TRUE (editor->loadSelector.dimmed);
        EXPECT_FALSE (editor->inputKnob.highlight);
    }

    TEST_F (EditorAudition, DestructorClearsTheMask)
    {
        hover (editor->trebleKnob);
        mods = ModifierKeys (ModifierKeys::ctrlModifier | ModifierKeys::altModifier);
        tick();
        // The mask must be set at this point, or the zero after the editor is gone would prove
        // nothing.
        ASSERT_EQ (processor.auditionMask.load(), 2);

        editor.reset();
        EXPECT_EQ (processor.auditionMask.load(), 0);
    }
}
