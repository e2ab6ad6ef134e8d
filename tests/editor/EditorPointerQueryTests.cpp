// The idle editor asks the display where the pointer is once a tick, however many
// controls look at it: each look is a round trip to the display.

#include "tests/editor/EditorTestHelpers.h"
#include "tests/editor/PluginEditorTestFixture.h"
#include "editor/EditorTexts.h"

namespace
{
    struct EditorPointerQueries : k36test::EditorWithTooltipsFixture
    {
        std::unique_ptr<k36test::OnDesktop> onDesktop;
        juce::Point<int> pointer;   // what the display answers, in screen coordinates
        int queries = 0;

        void SetUp() override
        {
            if (! k36test::windowManagerIsRunning())
                GTEST_SKIP() << "the editor must be showing: needs a window manager";

            EditorWithTooltipsFixture::SetUp();

            // The editor's own mouse position and window state; only the display's answer is
            // the test's, as the display's pointer is shared with the tests beside this one.
            PluginEditor::Environment environment;
            environment.now = [this] { return clock; };
            environment.modifierKeys = [this] { return mods; };
            environment.pointerOnScreen = [this] { ++queries; return pointer; };
            editor = std::make_unique<PluginEditor> (processor, std::move (environment));

            onDesktop = std::make_unique<k36test::OnDesktop> (*editor);
            ASSERT_TRUE (k36test::settleUntil ([this] { return editor->isShowing(); }));
        }

        void TearDown() override
        {
            onDesktop.reset();
            EditorWithTooltipsFixture::TearDown();
        }

        int queriesInATick()
        {
            queries = 0;
            tick();
            return queries;
        }
    };

    TEST_F (EditorPointerQueries, ATickAsksForThePointerOnceWhereverItRests)
    {
        const juce::ModifierKeys ctrlAlt (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier);
        auto& e = *editor;

        // Over each kind of control the tick looks at: the hover help's, the selectors' and the
        // Shelf knob's own refreshes, the audition mask's knobs, the A/B strip; and over none.
        struct Case { const char* where; juce::Component* control; juce::ModifierKeys mods; };
        const Case cases[] {
            { "off the editor",       nullptr,                 {} },
            { "Bass, Ctrl+Alt",       &e.bassKnob,             ctrlAlt },
            { "Load selector",        &e.loadSelector,         {} },
            { "Circuit selector",     &e.circuitSelector,      {} },
            { "Channel Mode",         &e.channelModeSelector,  {} },
            { "Shelf knob",           &e.shelfKnob,            {} },
            { "Output, Ctrl+Alt",     &e.outputKnob,           ctrlAlt },
            { "A/B strip",            &e.abStrip,              {} },
        };

        for (const auto& c : cases)
        {
            pointer = c.control != nullptr ? c.control->getScreenBounds().getCentre()
                                           : e.getScreenBounds().getBottomRight() + juce::Point<int> (40, 40);
            mods = c.mods;

            // The first tick after the move and two idle ones after it.
            for (int i = 0; i < 3; ++i)
                EXPECT_LE (queriesInATick(), 1) << c.where << ", tick " << i;

            // The one answer is the one the whole tick went by.
            EXPECT_EQ (e.statusText, c.control != nullptr ? e.hoverTexts[c.control] : EditorTexts::welcome) << c.where;
            EXPECT_EQ (processor.auditionMask.load() != 0, c.mods == ctrlAlt) << c.where;
        }

        // The bank browser open over the editor, the pointer on it.
        e.bankBrowser->setShown (true);
        pointer = e.bankBrowser->getScreenBounds().getCentre();
        mods = {};

        for (int i = 0; i < 3; ++i)
            EXPECT_LE (queriesInATick(), 1) << "over the bank browser, tick " << i;
    }
}
