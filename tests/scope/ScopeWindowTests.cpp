// The scope window: its fixed setup, that it reports rather than acts on its
// close button and bounds changes, and the window state that the editor keeps
// in "scopeUI" surviving a trip through the plug-in state.

#include "scope/ScopeWindow.h"
#include "tests/editor/EditorTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
    // The editor's side of the window state, as it stores and reads "scopeUI".
    void storeWindowState (const ScopeView& view, juce::Rectangle<int> bounds, juce::ValueTree& state)
    {
        state.setProperty ("open", true, nullptr);
        state.setProperty ("x", bounds.getX(), nullptr);
        state.setProperty ("y", bounds.getY(), nullptr);
        state.setProperty ("w", bounds.getWidth(), nullptr);
        state.setProperty ("h", bounds.getHeight(), nullptr);
        state.setProperty ("pin", view.pinButton.getToggleState(), nullptr);
        state.setProperty ("zoom", (double) view.getZoomDb(), nullptr);
        state.setProperty ("ghost", view.flatButton.getToggleState(), nullptr);
        state.setProperty ("meterIn", view.isMeterIn(), nullptr);
    }

    void restoreViewState (ScopeView& view, const juce::ValueTree& state)
    {
        view.pinButton.setToggleState (state.getProperty ("pin", true), juce::dontSendNotification);
        view.setZoom ((float) (double) state.getProperty ("zoom", 6.0));
        view.flatButton.setToggleState (state.getProperty ("ghost", false), juce::dontSendNotification);
        view.setMeterIn (state.getProperty ("meterIn", false));
    }

    juce::Rectangle<int> storedBounds (const juce::ValueTree& state)
    {
        return { state.getProperty ("x", 120), state.getProperty ("y", 120), state.getProperty ("w", 640), state.getProperty ("h", 360) };
    }

    // The plug-in state keeps the tree as XML: every value comes back as text.
    juce::ValueTree throughSavedState (const juce::ValueTree& scopeUi)
    {
        juce::ValueTree root ("K36");
        root.appendChild (scopeUi.createCopy(), nullptr);
        const auto xml = juce::parseXML (root.toXmlString());
        return juce::ValueTree::fromXml (*xml).getChildWithName ("scopeUI");
    }

    TEST (ScopeWindowState, ViewSettingsSurviveTheSavedState)
    {
        ScopeView saved;
        saved.pinButton.setToggleState (false, juce::dontSendNotification);
        saved.flatButton.setToggleState (true, juce::dontSendNotification);
        saved.setZoom (5.0f);
        saved.setMeterIn (true);

        juce::ValueTree state ("scopeUI");
        storeWindowState (saved, { 300, 200, 800, 500 }, state);
        const auto restoredState = throughSavedState (state);

        ScopeView restored;
        int flatClicks = 0;
        restored.flatButton.onClick = [&] { ++flatClicks; };
        restoreViewState (restored, restoredState);

        EXPECT_FALSE (restored.pinButton.getToggleState());
        EXPECT_TRUE (restored.flatButton.getToggleState());
        EXPECT_EQ (restored.getZoomDb(), 5.0f);
        EXPECT_EQ (restored.zoomButton.getButtonText(), saved.zoomButton.getButtonText());
        EXPECT_TRUE (restored.isMeterIn());
        EXPECT_EQ (flatClicks, 0);   // a restore is not a click
        EXPECT_EQ (storedBounds (restoredState), juce::Rectangle<int> (300, 200, 800, 500));
    }

    TEST (ScopeWindowState, AnEmptyStateGivesTheFirstOpeningDefaults)
    {
        ScopeView view;
        const juce::ValueTree empty ("scopeUI");
        restoreViewState (view, empty);

        EXPECT_TRUE (view.pinButton.getToggleState());
        EXPECT_FALSE (view.flatButton.getToggleState());
        EXPECT_EQ (view.getZoomDb(), 6.0f);
        EXPECT_FALSE (view.isMeterIn());
        EXPECT_EQ (storedBounds (empty), juce::Rectangle<int> (120, 120, 640, 360));
    }

    TEST (ScopeWindowState, DamagedZoomTextFallsBackToTheDefault)
    {
        juce::ValueTree state ("scopeUI");
        state.setProperty ("zoom", "loud", nullptr);
        ScopeView view;
        view.cycleZoom (+1);
        restoreViewState (view, state);
        EXPECT_EQ (view.getZoomDb(), 6.0f);
    }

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

    TEST_F (ScopeWindowFixture, StoredBoundsComeBackWithinTheSizeLimits)
    {
        window->setBounds (300, 200, 800, 500);
        juce::ValueTree state ("scopeUI");
        storeWindowState (window->view, window->getBounds(), state);

        ScopeWindow reopened;
        reopened.setBoundsConstrained (storedBounds (throughSavedState (state)));
        EXPECT_EQ (reopened.getBounds(), juce::Rectangle<int> (300, 200, 800, 500));

        // A damaged size is held to the limits. Asked of the window's own
        // constrainer: the live window's size can be changed again at any
        // moment by the window manager.
        auto* constrainer = reopened.getConstrainer();
        ASSERT_NE (constrainer, nullptr);
        juce::Rectangle<int> damaged { 300, 200, 10, 10 };
        constrainer->checkBounds (damaged, reopened.getBounds(), {}, false, false, false, false);
        EXPECT_EQ (damaged.getWidth(), 420);
        EXPECT_EQ (damaged.getHeight(), 260);
    }
}
