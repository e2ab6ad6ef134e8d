// Another of the process's desktop windows lying over a knob: the real pointer, moved
// there on the display, is over that window and not over the editor below it.

#include "tests/editor/EditorTestHelpers.h"
#include "tests/editor/PluginEditorTestFixture.h"

namespace
{
    struct Cover : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
    };

    struct CoveringWindow : k36test::EditorWithTooltipsFixture
    {
        k36test::DisplayPointer pointer;
        std::unique_ptr<k36test::OnDesktop> onDesktop;
        Cover cover;

        void SetUp() override
        {
            if (! k36test::windowManagerIsRunning())
                GTEST_SKIP() << "desktop windows need a window manager";

            EditorWithTooltipsFixture::SetUp();

            // The editor's own look-up of the pointer, not the fixture's.
            PluginEditor::Environment environment;
            environment.now = [this] { return clock; };
            environment.modifierKeys = [this] { return mods; };
            editor = std::make_unique<PluginEditor> (processor, std::move (environment));

            onDesktop = std::make_unique<k36test::OnDesktop> (*editor);
            ASSERT_TRUE (k36test::settleUntil ([this] { return editor->isShowing(); }));
        }

        void TearDown() override
        {
            if (cover.isOnDesktop())
                cover.removeFromDesktop();

            onDesktop.reset();
            EditorWithTooltipsFixture::TearDown();
        }

        void coverOnScreen (juce::Rectangle<int> area)
        {
            cover.setOpaque (true);
            cover.setVisible (true);
            cover.addToDesktop (0);
            cover.setAlwaysOnTop (true);
            cover.setBounds (area);
            cover.toFront (false);
            ASSERT_TRUE (k36test::settleUntil ([&] { return cover.isShowing() && cover.getScreenBounds() == area; }));
        }

        void pointerTo (juce::Point<int> screenPosition)
        {
            pointer.moveTo (screenPosition);
        }

        static juce::ModifierKeys ctrlAlt() { return juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier); }

        // The real pointer on the bass knob, uncovered: the editor sees it there. The pointer
        // is the display's, shared with tests running beside this one, so it is put back
        // until the editor has seen it.
        void expectTheKnobHoveredAndAuditioned()
        {
            const auto seen = k36test::settleUntil ([this]
            {
                pointerTo (editor->bassKnob.getScreenBounds().getCentre());
                mods = ctrlAlt();
                tick();
                return editor->statusText == editor->hoverTexts[&editor->bassKnob] && processor.auditionMask.load() == 1;
            });
            ASSERT_TRUE (seen);

            mods = {};
            tick();
            ASSERT_EQ (processor.auditionMask.load(), 0);
        }

        // The same with a window over the knob.
        void expectTheKnobNeitherHoveredNorAuditioned()
        {
            pointerTo (editor->bassKnob.getScreenBounds().getCentre() + juce::Point<int> (1, 1));
            tick (1000);
            EXPECT_NE (editor->statusText, editor->hoverTexts[&editor->bassKnob]);

            mods = ctrlAlt();
            tick();
            EXPECT_EQ (processor.auditionMask.load(), 0);
            EXPECT_FALSE (editor->bassKnob.highlight);
        }
    };

    TEST_F (CoveringWindow, KnobUnderAnotherWindowIsNeitherHoveredNorAuditioned)
    {
        expectTheKnobHoveredAndAuditioned();
        coverOnScreen (editor->bassKnob.getScreenBounds().expanded (30));
        expectTheKnobNeitherHoveredNorAuditioned();
    }

    TEST_F (CoveringWindow, KnobUnderTheScopeIsNeitherHoveredNorAuditioned)
    {
        expectTheKnobHoveredAndAuditioned();

        // Over the knob, and on the display (a place off it is not restored).
        auto area = juce::Rectangle<int> (400, 300).withCentre (editor->bassKnob.getScreenBounds().getCentre());
        area.setPosition (juce::jmax (0, area.getX()), juce::jmax (0, area.getY()));
        auto scopeState = processor.apvts.state.getOrCreateChildWithName ("scopeUI", nullptr);
        scopeState.setProperty ("x", area.getX(), nullptr);
        scopeState.setProperty ("y", area.getY(), nullptr);
        scopeState.setProperty ("w", area.getWidth(), nullptr);
        scopeState.setProperty ("h", area.getHeight(), nullptr);
        editor->openScopeWindow();
        ASSERT_TRUE (k36test::settleUntil ([&] { return editor->scopeWindow->isShowing() && ! editor->scopeWindow->isBeingPlaced(); }));
        ASSERT_TRUE (editor->scopeWindow->getScreenBounds().contains (editor->bassKnob.getScreenBounds().getCentre()));

        expectTheKnobNeitherHoveredNorAuditioned();
    }
}
