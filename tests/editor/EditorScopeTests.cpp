// The scope window's state lives in the "scopeUI" child of the plug-in state:
// written when it opens, closes or changes, followed by the tick after a restore.

#include "tests/editor/EditorTestHelpers.h"
#include "tests/editor/PluginEditorTestFixture.h"
#include "core/ParamIDs.h"

#include <limits>

namespace
{
    struct EditorScope : k36test::EditorFixture
    {
        // The check comes before the fixture's own SetUp, so a skipped test never builds an
        // editor. GoogleTest leaves out the test body after a skip in SetUp.
        void SetUp() override
        {
            if (! k36test::windowManagerIsRunning())
                GTEST_SKIP() << "the scope is a desktop window: needs a window manager";

            EditorFixture::SetUp();
        }

        // A juce::ValueTree is a handle to shared data, so setProperty on the returned tree
        // changes the processor's state itself. Before the child exists the handle is invalid:
        // reads give empty values and there is nothing to write to. Tests that write through it
        // therefore open the scope first.
        juce::ValueTree scopeState() { return processor.apvts.state.getChildWithName ("scopeUI"); }

        // The window is made on the first opening, so the pointer may be null. Closing hides the
        // window and keeps the object, which is why visibility is asked as well.
        bool scopeShown() const { return editor->scopeWindow != nullptr && editor->scopeWindow->isVisible(); }
    };

    TEST_F (EditorScope, FirstOpeningWritesTheDefaults)
    {
        editor->onScopeClicked();
        ASSERT_NE (editor->scopeWindow, nullptr);
        EXPECT_TRUE (editor->scopeWindow->isVisible());
        EXPECT_TRUE (editor->scopeButton.getToggleState());

        // No scope child has been set up by this test, so the values read here are the ones the
        // first opening wrote.
        const auto state = scopeState();
        EXPECT_TRUE ((bool) state["open"]);
        EXPECT_EQ ((int) state["x"], 120);
        EXPECT_EQ ((int) state["y"], 120);
        EXPECT_EQ ((int) state["w"], 640);
        EXPECT_EQ ((int) state["h"], 360);
        EXPECT_TRUE ((bool) state["pin"]);
        EXPECT_DOUBLE_EQ ((double) state["zoom"], 6.0);
        EXPECT_FALSE ((bool) state["ghost"]);
        EXPECT_FALSE ((bool) state["meterIn"]);
        // The pin flag in the state must also have reached the window itself.
        EXPECT_TRUE (editor->scopeWindow->isAlwaysOnTop());
    }

    TEST_F (EditorScope, TickFollowsARestoredOpenFlag)
    {
        editor->openScopeWindow();
        ASSERT_TRUE (editor->scopeWindow->isVisible());

        // Only the state is changed, as a host's restore would do it, and no method of the editor
        // is called. The window and the button have to follow on the tick, first to closed and
        // then back to open.
        scopeState().setProperty ("open", false, nullptr);
        tick();
        EXPECT_FALSE (editor->scopeWindow->isVisible());
        EXPECT_FALSE (editor->scopeButton.getToggleState());

        scopeState().setProperty ("open", true, nullptr);
        tick();
        EXPECT_TRUE (editor->scopeWindow->isVisible());
        EXPECT_TRUE (editor->scopeButton.getToggleState());
    }

    TEST_F (EditorScope, OpenScopeComesBackWithTheNextEditorAtItsPlace)
    {
        editor->openScopeWindow();

        // The user moves it once the window manager has placed it.
        ASSERT_TRUE (k36test::settleUntil ([this] { return ! editor->scopeWindow->isBeingPlaced(); }));

        editor->scopeWindow->setBounds (200, 150, 700, 400);
        // Destroying the editor takes the window with it but isn't the user closing the scope, so
        // the open flag has to stay set for the next editor.
        editor.reset();
        EXPECT_TRUE ((bool) scopeState()["open"]);

        openEditor();
        // A new editor doesn't show the saved scope straight away, since it first waits for a host
        // window. This editor has none, so the helper has to bring the scope up before the window
        // can be checked.
        openSavedScopeOffTheDesktop();
        ASSERT_NE (editor->scopeWindow, nullptr);
        EXPECT_TRUE (editor->scopeWindow->isVisible());
        EXPECT_EQ (editor->scopeWindow->getBounds().getPosition(), juce::Point<int> (200, 150));
    }

    TEST_F (EditorScope, PositionOffEveryDisplayOpensAtTheDefault)
    {
        // The editor is destroyed before the state is written, so the old one can't react to the
        // values and the new one finds them already there.
        editor.reset();
        auto state = processor.apvts.state.getOrCreateChildWithName ("scopeUI", nullptr);
        state.setProperty ("x", -50000, nullptr);
        state.setProperty ("y", 90000, nullptr);
        state.setProperty ("w", 700, nullptr);
        state.setProperty ("open", true, nullptr);
        openEditor();
        openSavedScopeOffTheDesktop();

        ASSERT_NE (editor->scopeWindow, nullptr);
        // A place off the displays is replaced as a whole by 120, 120, while the saved width of
        // 700 is still used.
        EXPECT_EQ (editor->scopeWindow->getBounds().getPosition(), juce::Point<int> (120, 120));
        EXPECT_EQ (editor->scopeWindow->getWidth(), 700);
    }

    // A host that attaches the view some ticks after making it: the scope saved open waits
    // for the host's window to exist and be mapped, not only for the window once there is one.
    TEST_F (EditorScope, ASavedOpenScopeWaitsForAHostWindowThatComesLate)
    {
        editor.reset();
        processor.apvts.state.getOrCreateChildWithName ("scopeUI", nullptr).setProperty ("open", true, nullptr);
        openEditor();

        // The loop ends before the ticks add up to fallbackMs, because at that point the scope
        // opens even without a host window. The bound is written as a sum since these are unsigned
        // numbers, where a subtraction could wrap.
        for (juce::uint32 waited = 0; waited + PluginEditor::tickIntervalMs < HostWindowWatch::fallbackMs; waited += PluginEditor::tickIntervalMs)
        {
            tick();
            ASSERT_FALSE (scopeShown()) << "opened after " << waited << " ms, before the host had a window";
        }

        juce::DocumentWindow host ("host", juce::Colours::black, juce::DocumentWindow::closeButton, true);
        // The fixture keeps owning the editor, so the window gets it as non-owned content. The
        // second argument lets the window take the editor's size.
        host.setContentNonOwned (editor.get(), true);
        host.setVisible (true);
        ASSERT_NE (editor->getPeer(), nullptr);

        tick();
        EXPECT_FALSE (scopeShown()) << "opened at the host window's first tick";

        // Within the wait's own bound from there (ticks on the test's clock, the window manager's answers in between).
        for (juce::uint32 waited = 0; ! scopeShown() && waited <= HostWindowWatch::fallbackMs; waited += PluginEditor::tickIntervalMs)
        {
            // Two clocks are at work: settle lets real time pass so that the window manager's
            // messages arrive, and tick moves the test's clock on.
            k36test::settle (10);
            tick();
        }

        EXPECT_TRUE (scopeShown());
        EXPECT_TRUE (editor->scopeButton.getToggleState());
        // The host is destroyed at the end of this test while the fixture still holds the editor,
        // so the editor is taken out of it first.
        host.clearContentComponent();
    }

    TEST_F (EditorScope, WithoutAHostWindowASavedOpenScopeOpensAfterTheWait)
    {
        editor.reset();
        processor.apvts.state.getOrCreateChildWithName ("scopeUI", nullptr).setProperty ("open", true, nullptr);
        openEditor();

        // The wait is counted from this first tick, not from the making of the editor. At
        // fallbackMs - 1 after it the scope is still closed, and one more millisecond opens it.
        tick();
        tick (HostWindowWatch::fallbackMs - 1);
        EXPECT_FALSE (scopeShown());

        tick (1);
        EXPECT_TRUE (scopeShown());
    }

    TEST_F (EditorScope, ASavedSizeAndPlaceAreFittedIntoTheDisplay)
    {
        // The extreme integers test the arithmetic as well as the fitting: a right edge worked out
        // as x + w in plain int would overflow for several of these rows.
        constexpr int low = std::numeric_limits<int>::min(), high = std::numeric_limits<int>::max();
        struct Case { const char* what; int x, y, w, h; };
        const Case cases[] = {
            { "larger than the screen",      120,  120,  99999, 99999 },
            { "widest place and size",       low,  low,  high,  high },
            { "far corner, negative size",   high, high, low,   low },
            { "hanging off the right edge",  1800, 1000, 640,   360 },
            { "a strip across the screen",   0,    500,  high,  1 },
        };

        // userArea leaves out task bars and docks, so the fitted window has to clear those too.
        const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;

        for (const auto& c : cases)
        {
            editor.reset();
            auto state = processor.apvts.state.getOrCreateChildWithName ("scopeUI", nullptr);
            state.setProperty ("x", c.x, nullptr);
            state.setProperty ("y", c.y, nullptr);
            state.setProperty ("w", c.w, nullptr);
            state.setProperty ("h", c.h, nullptr);
            state.setProperty ("pin", true, nullptr);
            openEditor();
            // The window is opened directly, so the wait for a host window plays no part in these
            // cases.
            editor->openScopeWindow();

            const auto bounds = editor->scopeWindow->getBounds();
            // On a display 1920 wide, for example, the row at x 1800 with width 640 would reach
            // 2440, so the window has to move or shrink to fit.
            EXPECT_TRUE (area.contains (bounds)) << c.what << ": " << bounds.toString() << " in " << area.toString();
            EXPECT_GE (bounds.getWidth(), ScopeWindow::minWidth) << c.what;
            // Fitting must not go below the window's minimum either: the strip row asks for a
            // height of 1 and the far corner for negative sizes.
            EXPECT_GE (bounds.getHeight(), ScopeWindow::minHeight) << c.what;
        }
    }

    TEST_F (EditorScope, LoadChangeRefreshesTheCurvesOnlyWhileVisible)
    {
        editor->openScopeWindow();
        tick();
        // The curve is copied, so it can be compared after the view has drawn a new one.
        const auto before = editor->scopeWindow->view.getBoldCurve();

        setPlain (ParamIDs::load, 5.0f);
        tick();
        const auto withLoad = editor->scopeWindow->view.getBoldCurve();
        EXPECT_NE (withLoad, before);
        // lastScopeLoad holds the load the curves were last worked out for.
        EXPECT_EQ (editor->lastScopeLoad, 5);

        scopeState().setProperty ("open", false, nullptr);   // a restore closes it
        tick();
        ASSERT_FALSE (editor->scopeWindow->isVisible());

        setPlain (ParamIDs::load, 0.0f);
        tick();
        // While the window is hidden the tick leaves the curves alone. lastScopeLoad stays at 5
        // although the parameter is back at 0, so the difference is still there to be noticed
        // later.
        EXPECT_EQ (editor->scopeWindow->view.getBoldCurve(), withLoad);
        EXPECT_EQ (editor->lastScopeLoad, 5);
    }

    TEST_F (EditorScope, MetersReadDryBeforeTheInputTrimAndSilenceOnceTheAudioStopped)
    {
        // A sine at -23 dB RMS through the real processor, 6 dB of Input trim on it.
        setPlain (ParamIDs::input, 6.0f);
        // The processor is prepared after the trim is set and before the first block.
        processor.prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> block (2, 512);
        juce::MidiBuffer midi;

        // Eight blocks make 4096 samples, about 85 ms at 48 kHz. The buffer is refilled each time
        // because processBlock works in place, and the phase runs on through i * 512 + n, so the
        // sine has no jump between blocks.
        for (int i = 0; i < 8; ++i)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int n = 0; n < block.getNumSamples(); ++n)
                    block.setSample (ch, n, 0.1f * std::sin (juce::MathConstants<float>::twoPi * 480.0f * (float) (i * 512 + n) / 48000.0f));

            processor.processBlock (block, midi);
        }

        // The RMS of a sine is its peak over the square root of 2: 0.1 gives 0.0707, or -23.0 dB.
        // With 6 dB of trim the input meter should show about -17.0 dB, while DRY stays at -23.0.
        const auto sineDb = 20.0f * std::log10 (0.1f / std::sqrt (2.0f));
        const auto outDb = processor.meterOutputDb.load();
        const auto blockAt = processor.lastBlockTimeMs.load();

        editor->openScopeWindow();
        auto& view = editor->scopeWindow->view;

        // The view reads the editor's meters on its own timer.
        struct Case { juce::uint32 ageMs; bool fresh; };
        // Levels count as current up to and including 250 ms after the last block, and 251 ms is
        // too old. The last row goes back to 10 ms to show that the meters recover after reading
        // silence.
        const Case cases[] { { 0, true }, { 250, true }, { 251, false }, { 60000, false }, { 10, true } };

        for (const auto& c : cases)
        {
            // Setting the clock sets the age of the last block, without processing more audio or
            // waiting.
            clock = blockAt + c.ageMs;
            const auto shows = [&] (float dry, float in, float out)
            {
                // The first two levels are calculated here, so they get a tolerance of 0.2 dB. The
                // output level is the processor's own number passed on, so it must match exactly.
                // Stale meters read -100 on each of the three.
                const auto& m = view.getLastMeters();
                return std::abs (m.level0 - dry) < 0.2f && std::abs (m.level1 - in) < 0.2f && m.level2 == out;
            };

            if (c.fresh)
                EXPECT_TRUE (k36test::settleUntil ([&] { return shows (sineDb, sineDb + 6.0f, outDb); }, 3000))
                    << c.ageMs << " ms: DRY " << view.getLastMeters().level0 << ", IN " << view.getLastMeters().level1;
            else
                EXPECT_TRUE (k36test::settleUntil ([&] { return shows (-100.0f, -100.0f, -100.0f); }, 3000))
                    << c.ageMs << " ms: DRY " << view.getLastMeters().level0 << ", IN " << view.getLastMeters().level1;
        }

        processor.releaseResources();
    }
}

namespace
{
    // SCOPE on an open window: the press brings the editor's window to front before the
    // click is handled, so the decision is taken from how things stood before the press.
    struct EditorScopeButton : k36test::EditorFixture
    {
        // Holds the editor on the desktop for the whole test, since clicks through the peer need a
        // real window.
        std::unique_ptr<k36test::OnDesktop> onDesktop;

        void SetUp() override
        {
            if (! k36test::windowManagerIsRunning())
                GTEST_SKIP() << "the scope is a desktop window: needs a window manager";

            EditorFixture::SetUp();
            onDesktop = std::make_unique<k36test::OnDesktop> (*editor);
            ASSERT_TRUE (onDesktop->isShowing());
        }

        void TearDown() override
        {
            // The desktop holder refers to the editor, so it goes before the fixture takes the
            // editor down. After a skipped SetUp it is null, and reset does nothing.
            onDesktop.reset();
            EditorFixture::TearDown();
        }

        void pressScope()
        {
            // The click goes through the window's peer, so raising the editor's window is part of
            // it, which a direct call to onScopeClicked would leave out. The pause lets the window
            // manager act on it.
            k36test::clickThroughPeer (editor->scopeButton);
            k36test::settle (100);
        }

        bool scopeShown() { return editor->scopeWindow != nullptr && editor->scopeWindow->isVisible(); }
    };

    TEST_F (EditorScopeButton, PinnedScopeInFrontClosesOnAClick)
    {
        pressScope();
        tick();
        ASSERT_TRUE (scopeShown());
        ASSERT_TRUE (editor->scopeWindow->isAlwaysOnTop());

        // A pinned scope stays above the editor even when the press raises the editor's window, so
        // this click finds it in front and closes it.
        pressScope();
        EXPECT_FALSE (scopeShown());
        EXPECT_FALSE (editor->scopeButton.getToggleState());
        // Closing by the button must clear the saved flag too, otherwise the tick would follow the
        // state and open the scope again.
        EXPECT_FALSE ((bool) processor.apvts.state.getChildWithName ("scopeUI")["open"]);
    }

    TEST_F (EditorScopeButton, ScopeBehindTheEditorComesToFrontThenCloses)
    {
        pressScope();
        // The scope opens pinned, and a pinned window can't go behind the editor. The window and
        // its button are changed separately, the button without a notification so that its click
        // handling doesn't run as well.
        editor->scopeWindow->setPinned (false);
        editor->scopeWindow->view.pinButton.setToggleState (false, juce::dontSendNotification);
        ASSERT_TRUE (k36test::settleUntil ([this] { return ! editor->scopeWindow->isBeingPlaced(); }));
        k36test::settle (100);

        // The user works in the editor's window: the scope is behind it (the window
        // manager's late answers to the scope's own placement may raise it once more).
        for (int i = 0; i < 10 && (i == 0 || editor->isScopeInFront()); ++i)
        {
            editor->toFront (true);
            k36test::settle (200);
        }
        ASSERT_FALSE (editor->isScopeInFront());
        tick();

        // The scope is visible but covered, so this click has to raise it. A button that looked at
        // visibility alone would close it here.
        pressScope();
        tick();
        EXPECT_TRUE (scopeShown());
        EXPECT_TRUE (editor->scopeButton.getToggleState());

        // Brought to front by that click: the next one closes it.
        pressScope();
        EXPECT_FALSE (scopeShown());
        EXPECT_FALSE (editor->scopeButton.getToggleState());
    }
}

namespace
{
    using EditorScopeAtQuit = EditorScope;

    TEST_F (EditorScopeAtQuit, WidthComesBackWithTheScopeOpen)
    {
        // The height follows from the window's ratio: 1350 x 495 / 909 is 735.1, so 735.
        editor->setSize (1350, 735);
        editor->openScopeWindow();
        k36test::settle();
        editor.reset();

        juce::MemoryBlock saved;
        // The state is saved after the editor has gone, so the width and the open scope have to be
        // in the processor's state by then.
        processor.getStateInformation (saved);
        // Declared before the host window, so it is destroyed after it: the editor inside the
        // window refers to this processor.
        PluginProcessor relaunched;
        relaunched.setStateInformation (saved.getData(), (int) saved.getSize());

        // As a stand-alone host builds its window: the editor first, then the window around
        // it is shown, and the editor's tick runs from the message loop.
        juce::DocumentWindow host ("host", juce::Colours::black, juce::DocumentWindow::closeButton, true);
        auto* reopened = new PluginEditor (relaunched);
        // The window takes ownership of the editor here, and clearContentComponent at the end
        // deletes it. The raw pointer must not be used after that.
        host.setContentOwned (reopened, true);
        host.setResizable (true, false);
        host.centreWithSize (host.getWidth(), host.getHeight());
        host.setVisible (true);
        // Nothing calls tick by hand in this test. The wait runs the message loop until the
        // editor's own timer has opened the scope and the window manager has placed it.
        ASSERT_TRUE (k36test::settleUntil ([&] { return reopened->scopeWindow != nullptr && reopened->scopeWindow->isVisible()
                                                        && ! reopened->scopeWindow->isBeingPlaced(); }));
        k36test::settle (300);   // the window manager's late answers to the host's window

        // Checked after the pause, so a late answer from the window manager that changed the width
        // would show. The display has to be large enough to allow 1350.
        EXPECT_EQ (reopened->getWidth(), 1350);
        ASSERT_NE (reopened->scopeWindow, nullptr);
        EXPECT_TRUE (reopened->scopeWindow->isVisible());
        host.clearContentComponent();
    }
}
