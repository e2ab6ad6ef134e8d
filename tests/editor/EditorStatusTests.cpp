// Status messages hold for their time; hover help takes the line only when the
// control under the mouse changes, except over the selectors and the Shelf knob.

#include "tests/editor/PluginEditorTestFixture.h"
#include "editor/EditorTexts.h"
#include "processor/GlobalSettings.h"
#include "processor/ParamIDs.h"
#include "processor/ProcessorSettings.h"

namespace
{
    struct EditorStatus : k36test::EditorFixture
    {
        void SetUp() override
        {
            tooltipsEnabled.store (1);
            EditorFixture::SetUp();
        }

        void TearDown() override
        {
            EditorFixture::TearDown();
            tooltipsEnabled.store (0);
        }

        juce::String help (juce::Component& c) { return editor->hoverTexts[&c]; }
    };

    TEST_F (EditorStatus, WelcomeTextWithTooltipsOnAndHoverHelpOnControlChange)
    {
        EXPECT_EQ (editor->statusText, EditorTexts::welcome);

        hover (editor->bassKnob);
        tick();
        EXPECT_EQ (editor->statusText, help (editor->bassKnob));

        mouse.reset();
        tick();
        EXPECT_EQ (editor->statusText, EditorTexts::welcome);
    }

    TEST_F (EditorStatus, HeldMessageBlocksHoverHelpUntilItsTime)
    {
        hover (editor->bassKnob);
        tick();
        editor->showMessage ("PRESET - saved.", PluginEditor::messageHoldMs);

        hover (editor->trebleKnob);
        tick (1000);
        EXPECT_EQ (editor->statusText, "PRESET - saved.");

        tick (PluginEditor::messageHoldMs);
        EXPECT_EQ (editor->statusText, help (editor->trebleKnob));
    }

    TEST_F (EditorStatus, MessageWithoutHoldStaysUntilTheHoveredControlChanges)
    {
        hover (editor->bassKnob);
        tick();
        editor->showMessage ("MANUALS - that guide is not installed yet.", 0);
        tick();
        EXPECT_EQ (editor->statusText, "MANUALS - that guide is not installed yet.");

        hover (editor->inputKnob);
        tick();
        EXPECT_EQ (editor->statusText, help (editor->inputKnob));
    }

    TEST_F (EditorStatus, SelectorsAndShelfShowTheirHelpEvenWhileAMessageHolds)
    {
        for (auto* control : std::initializer_list<juce::Component*> { &editor->channelModeSelector, &editor->loadSelector,
                                                                       &editor->circuitSelector, &editor->shelfKnob })
        {
            hover (*control);
            tick();
            editor->showMessage ("PRESET - saved.", PluginEditor::messageHoldMs);
            tick();
            EXPECT_EQ (editor->statusText, help (*control)) << control->getName();
        }
    }

    TEST_F (EditorStatus, TooltipsOffLeavesTheLineEmpty)
    {
        editor->toggleTooltips();
        EXPECT_EQ (tooltipsEnabled.load(), 0);
        hover (editor->bassKnob);
        tick();
        EXPECT_TRUE (editor->statusText.isEmpty());

        EXPECT_EQ (openGlobalSettings()->getIntValue ("tooltip_on", -1), 0);
        editor->toggleTooltips();
        EXPECT_EQ (openGlobalSettings()->getIntValue ("tooltip_on", -1), 1);
    }

    TEST_F (EditorStatus, StatusStripClickTogglesOnceWithin60Ms)
    {
        const auto centre = editor->getStatusStripArea().getCentre();
        const auto clickStrip = [&]
        {
            const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), centre,
                                      juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                      editor.get(), editor.get(), juce::Time::getCurrentTime(), centre,
                                      juce::Time::getCurrentTime(), 1, false);
            editor->mouseDown (e);
        };

        clickStrip();
        EXPECT_EQ (tooltipsEnabled.load(), 0);
        clock += 30;
        clickStrip();
        EXPECT_EQ (tooltipsEnabled.load(), 0);
        clock += 100;
        clickStrip();
        EXPECT_EQ (tooltipsEnabled.load(), 1);
    }

    TEST_F (EditorStatus, StartupTextIsTakenOnceAndHolds8000Ms)
    {
        editor.reset();
        processor.startupErrorText = "PRESET - could not write the Default preset.";
        openEditor();
        EXPECT_EQ (editor->statusText, "PRESET - could not write the Default preset.");
        EXPECT_TRUE (processor.startupErrorText.isEmpty());

        hover (editor->bassKnob);
        tick (7900);
        EXPECT_EQ (editor->statusText, "PRESET - could not write the Default preset.");
        tick (200);
        EXPECT_EQ (editor->statusText, help (editor->bassKnob));

        editor.reset();
        openEditor();
        EXPECT_EQ (editor->statusText, EditorTexts::welcome);
    }
}

namespace
{
    struct EditorStatusLateClock : k36test::EditorFixture
    {
        void SetUp() override
        {
            tooltipsEnabled.store (1);
            clock = 3000000000u;   // a machine up for more than 24.8 days
            EditorFixture::SetUp();
        }

        void TearDown() override
        {
            EditorFixture::TearDown();
            tooltipsEnabled.store (0);
        }
    };

    TEST_F (EditorStatusLateClock, NoMessageMeansNoHold)
    {
        EXPECT_FALSE (editor->messageHolds());
        hover (editor->bassKnob);
        tick();
        EXPECT_EQ (editor->statusText, editor->hoverTexts[&editor->bassKnob]);
    }
}
