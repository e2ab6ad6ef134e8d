// The scope window: its fixed setup, that it reports rather than acts on its
// close button and bounds changes, and the editor's real round trip of its state
// through "scopeUI": pin, ghost, zoom, meter choice and place survive closing the
// window, closing the editor, and the plug-in state, without creeping by the frame.

#include "scope/ScopeText.h"
#include "scope/ScopeWindow.h"
#include "tests/editor/EditorTestHelpers.h"
#include "tests/editor/PluginEditorTestFixture.h"

#include <gtest/gtest.h>

namespace
{
    //==============================================================================
    struct ScopeWindowFixture : ::testing::Test
    {
        std::unique_ptr<ScopeWindow> window;
        int closes = 0, boundsChanges = 0;

        void SetUp() override
        {
            // Without a window manager JUCE's X11 window code fails on missing atoms.
            if (! k36test::windowManagerIsRunning())
                GTEST_SKIP() << "needs a display with a window manager (xvfb-run with openbox)";

            window = std::make_unique<ScopeWindow>();
            window->onClose = [this] { ++closes; };
            window->onBoundsChanged = [this] { ++boundsChanges; };
        }
    };

    TEST_F (ScopeWindowFixture, IsANativeResizableWindowAroundTheView)
    {
        EXPECT_EQ (window->getName(), "K36 SCOPE");
        EXPECT_EQ (window->getBackgroundColour().getARGB(), 0xFF101210u);
        EXPECT_TRUE (window->isUsingNativeTitleBar());
        EXPECT_TRUE (window->isResizable());
        EXPECT_EQ (window->getContentComponent(), &window->view);
        EXPECT_TRUE (window->isOnDesktop());

        const auto* limits = window->getConstrainer();
        ASSERT_NE (limits, nullptr);
        EXPECT_EQ (limits->getMinimumWidth(), 420);
        EXPECT_EQ (limits->getMinimumHeight(), 260);
        EXPECT_EQ (limits->getMaximumWidth(), 4000);
        EXPECT_EQ (limits->getMaximumHeight(), 3000);
    }

    TEST_F (ScopeWindowFixture, NeverTakesKeyPressesFromTheHost)
    {
        EXPECT_NE (window->getDesktopWindowStyleFlags() & juce::ComponentPeer::windowIgnoresKeyPresses, 0);

        // The desktop window was made again with this class's flags.
        ASSERT_NE (window->getPeer(), nullptr);
        EXPECT_NE (window->getPeer()->getStyleFlags() & juce::ComponentPeer::windowIgnoresKeyPresses, 0);
    }

    TEST_F (ScopeWindowFixture, CloseButtonOnlyReports)
    {
        window->setVisible (true);
        boundsChanges = 0;   // showing may report the native window's placement
        window->closeButtonPressed();
        EXPECT_EQ (closes, 1);
        EXPECT_TRUE (window->isVisible());
        EXPECT_EQ (boundsChanges, 0);
    }

    TEST_F (ScopeWindowFixture, MovesAndResizesAreReportedAndTheViewFollows)
    {
        window->setBounds (200, 150, 640, 360);
        const auto afterFirst = boundsChanges;
        EXPECT_GT (afterFirst, 0);

        window->setTopLeftPosition (260, 180);
        EXPECT_GT (boundsChanges, afterFirst);

        const auto afterMove = boundsChanges;
        window->setSize (900, 500);
        EXPECT_GT (boundsChanges, afterMove);
        EXPECT_EQ (window->view.getBounds(), juce::Rectangle<int> (0, 0, 900, 500));
    }

    TEST_F (ScopeWindowFixture, ADamagedSizeIsHeldToTheLimits)
    {
        // Asked of the window's own constrainer: the live window's size can be changed
        // again at any moment by the window manager.
        auto* constrainer = window->getConstrainer();
        ASSERT_NE (constrainer, nullptr);
        juce::Rectangle<int> damaged { 300, 200, 10, 10 };
        constrainer->checkBounds (damaged, window->getBounds(), {}, false, false, false, false);
        EXPECT_EQ (damaged.getWidth(), 420);
        EXPECT_EQ (damaged.getHeight(), 260);
    }
}

namespace
{
    struct ScopeRoundTrip : k36test::EditorFixture
    {
        void SetUp() override
        {
            if (! k36test::windowManagerIsRunning())
                GTEST_SKIP() << "the scope is a desktop window: needs a window manager";

            EditorFixture::SetUp();
        }

        ScopeWindow& scope() { return *editor->scopeWindow; }
        ScopeView& view()    { return editor->scopeWindow->view; }

        juce::Point<int> placeOnScreen() { return scope().getScreenPosition(); }

        // Until the window manager has answered the showing and the window is placed.
        void settlePlacement()
        {
            k36test::settle (100);
            k36test::settleUntil ([this] { return editor->scopeWindow == nullptr || ! scope().isBeingPlaced(); });
        }

        void openWithTheButton()
        {
            editor->onScopeClicked();
            settlePlacement();
        }
    };

    TEST_F (ScopeRoundTrip, SettingsAndPlaceSurviveClosingAndReopeningTheEditor)
    {
        openWithTheButton();
        ASSERT_TRUE (scope().isVisible());

        // The user's own clicks in the window: PIN off, FLAT on, ZOOM back to 12, DRY to IN.
        k36test::clickThroughPeer (view().pinButton);
        k36test::clickThroughPeer (view().flatButton);
        k36test::clickThroughPeer (view().zoomButton, k36test::Mods::right);
        k36test::paintToImage (view());   // lays out the meter strip's switch
        k36test::clickThroughPeer (view(), k36test::Mods::left, view().getDryInRect().getCentre());
        settlePlacement();
        ASSERT_FALSE (view().pinButton.getToggleState());
        ASSERT_TRUE (view().flatButton.getToggleState());
        ASSERT_EQ (view().getZoomDb(), 12.0f);
        ASSERT_TRUE (view().isMeterIn());

        scope().setTopLeftPosition (310, 230);
        settlePlacement();
        ASSERT_EQ (placeOnScreen(), juce::Point<int> (310, 230));

        // Through the saved plug-in state, into a new editor.
        editor.reset();
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        processor.setStateInformation (saved.getData(), (int) saved.getSize());

        openEditor();
        openSavedScopeOffTheDesktop();
        settlePlacement();
        ASSERT_NE (editor->scopeWindow, nullptr);
        EXPECT_TRUE (scope().isVisible());
        EXPECT_TRUE (editor->scopeButton.getToggleState());
        EXPECT_FALSE (view().pinButton.getToggleState());
        EXPECT_FALSE (scope().isAlwaysOnTop());
        EXPECT_TRUE (view().flatButton.getToggleState());
        EXPECT_EQ (view().getZoomDb(), 12.0f);
        EXPECT_EQ (view().zoomButton.getButtonText(), ScopeText::zoom (12.0f));
        EXPECT_TRUE (view().isMeterIn());
        EXPECT_EQ (placeOnScreen(), juce::Point<int> (310, 230));

        const auto state = processor.apvts.state.getChildWithName ("scopeUI");
        EXPECT_EQ ((int) state["x"], 310);
        EXPECT_EQ ((int) state["y"], 230);
    }

    TEST_F (ScopeRoundTrip, ShowsAndRemakesNeverMoveTheWindow)
    {
        openWithTheButton();
        scope().setTopLeftPosition (400, 300);
        settlePlacement();
        const auto place = placeOnScreen();
        ASSERT_EQ (place, juce::Point<int> (400, 300));

        // PIN makes a new desktop window each time; closing and reopening shows it again;
        // a new editor makes a new window.
        for (int i = 0; i < 3; ++i)
        {
            k36test::clickThroughPeer (view().pinButton);
            settlePlacement();
            EXPECT_EQ (placeOnScreen(), place) << "after PIN click " << i;
        }

        for (int i = 0; i < 2; ++i)
        {
            scope().closeButtonPressed();
            k36test::settle (100);
            ASSERT_FALSE (scope().isVisible());
            openWithTheButton();
            EXPECT_EQ (placeOnScreen(), place) << "after reopening " << i;
        }

        for (int i = 0; i < 2; ++i)
        {
            editor.reset();
            openEditor();
            openSavedScopeOffTheDesktop();
            settlePlacement();
            EXPECT_EQ (placeOnScreen(), place) << "after a new editor " << i;
        }

        const auto state = processor.apvts.state.getChildWithName ("scopeUI");
        EXPECT_EQ (juce::Point<int> ((int) state["x"], (int) state["y"]), place);
    }

    TEST_F (ScopeRoundTrip, DamagedZoomTextOpensAtTheDefault)
    {
        editor.reset();
        auto state = processor.apvts.state.getOrCreateChildWithName ("scopeUI", nullptr);
        state.setProperty ("zoom", "loud", nullptr);
        state.setProperty ("open", true, nullptr);
        openEditor();
        openSavedScopeOffTheDesktop();
        ASSERT_NE (editor->scopeWindow, nullptr);
        EXPECT_EQ (view().getZoomDb(), 6.0f);
    }
}
