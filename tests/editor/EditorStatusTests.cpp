// Status messages hold for their time; hover help takes the line only when the
// control under the mouse changes, except over the selectors and the Shelf knob.

#include "tests/editor/PluginEditorTestFixture.h"
#include "tests/editor/EditorTestHelpers.h"
#include "tests/common/FakeOpener.h"
#include "tests/common/MessageLoop.h"
#include "tests/browser/PeerMouse.h"
#include "browser/BrowserText.h"
#include "editor/EditorTexts.h"
#include "editor/MainMenu.h"
#include "editor/UserGuides.h"
#include "presets/PresetBank.h"
#include "presets/PresetFile.h"
#include "platform/PlatformFolders.h"
#include "core/GlobalSettings.h"
#include "core/ParamIDs.h"
#include "processor/ProcessorSettings.h"

namespace
{
    // EditorWithTooltipsFixture supplies the open editor, the simulated mouse and the clock. A
    // test changes one of them and calls tick, because the editor refreshes its status line on a
    // tick.
    struct EditorStatus : k36test::EditorWithTooltipsFixture
    {

        // Expected help comes from the editor's own table, keyed by the control's address, so
        // rewording a help text does not break these tests.
        juce::String help (juce::Component& c) { return editor->hoverTexts[&c]; }
    };

    TEST_F (EditorStatus, WelcomeTextWithTooltipsOnAndHoverHelpOnControlChange)
    {
        // Checked before any tick: the welcome is there as soon as the editor is open.
        EXPECT_EQ (editor->statusText, EditorTexts::welcome);

        hover (editor->bassKnob);
        tick();
        EXPECT_EQ (editor->statusText, help (editor->bassKnob));

        // With no control under the mouse the line returns to the welcome text instead of keeping
        // the last help.
        mouse.reset();
        tick();
        EXPECT_EQ (editor->statusText, EditorTexts::welcome);
    }

    TEST_F (EditorStatus, HeldMessageBlocksHoverHelpUntilItsTime)
    {
        // Bass is hovered first so that the later move to Treble counts as a change of control,
        // the very thing that would replace a message without a hold.
        hover (editor->bassKnob);
        tick();
        editor->showMessage ("PRESET - saved.", PluginEditor::messageHoldMs);

        hover (editor->trebleKnob);
        tick (1000);
        EXPECT_EQ (editor->statusText, "PRESET - saved.");

        // The mouse has not moved since the hold began to block it. Treble's help must still
        // appear, so a change of control during a hold is postponed, not lost.
        tick (PluginEditor::messageHoldMs);
        EXPECT_EQ (editor->statusText, help (editor->trebleKnob));
    }

    TEST_F (EditorStatus, MessageWithoutHoldStaysUntilTheHoveredControlChanges)
    {
        hover (editor->bassKnob);
        tick();
        // A hold time of 0 means no hold at all. The message survives the next tick only because
        // the mouse is still on Bass, whose help has already been shown.
        editor->showMessage ("MANUALS - that guide is not installed yet.", 0);
        tick();
        EXPECT_EQ (editor->statusText, "MANUALS - that guide is not installed yet.");

        hover (editor->inputKnob);
        tick();
        EXPECT_EQ (editor->statusText, help (editor->inputKnob));
    }

    TEST_F (EditorStatus, SelectorsAndShelfShowTheirHelpEvenWhileAMessageHolds)
    {
        // The list is typed on the common base class so that pointers to different control classes
        // can share one loop.
        for (auto* control : std::initializer_list<juce::Component*> { &editor->channelModeSelector, &editor->loadSelector,
                                                                       &editor->circuitSelector, &editor->shelfKnob })
        {
            hover (*control);
            tick();
            // The message arrives while the control is already hovered, so no change of control
            // follows. The next tick must put the help back anyway, which the other controls do
            // not do.
            editor->showMessage ("PRESET - saved.", PluginEditor::messageHoldMs);
            tick();
            EXPECT_EQ (editor->statusText, help (*control)) << control->getName();
        }
    }

    TEST_F (EditorStatus, TooltipsOffLeavesTheLineEmpty)
    {
        // The fixture starts with tooltips on, so a single toggle switches them off.
        editor->toggleTooltips();
        EXPECT_EQ (tooltipsEnabled.load(), 0);
        hover (editor->bassKnob);
        tick();
        EXPECT_TRUE (editor->statusText.isEmpty());

        // The default of -1 tells a missing entry from a stored 0. The settings are opened again
        // for each check, so it is the saved value that is compared, not the switch in memory.
        EXPECT_EQ (openGlobalSettings()->getIntValue ("tooltip_on", -1), 0);
        editor->toggleTooltips();
        EXPECT_EQ (openGlobalSettings()->getIntValue ("tooltip_on", -1), 1);
    }

    // A settings file that cannot be read is kept aside when the switch is
    // saved, and the line says so once.
    TEST_F (EditorStatus, AnUnreadableSettingsFileIsSetAsideAndSaidOnce)
    {
        const auto settingsFile = platform::globalSettingsFile();
        const auto aside = settingsFile.getSiblingFile (settingsFile.getFileName() + ".unreadable");
        // The folder may not exist yet, and writing the file would then fail. The single byte 0xff
        // is not a settings file that can be parsed.
        ASSERT_TRUE (settingsFile.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (settingsFile.replaceWithData ("\xff", 1));

        editor->toggleTooltips();
        tick();
        EXPECT_EQ (editor->statusText, "SETTINGS - the settings file could not be read. It is kept as \""
                                           + aside.getFileName() + "\" beside it, and a new one was started.");
        // A size of one byte shows that the file set aside is the damaged one, while the new
        // settings file already carries the switch's value.
        EXPECT_EQ (aside.getSize(), 1);
        EXPECT_EQ (openGlobalSettings()->getIntValue ("tooltip_on", -1), 0);

        // The first message has to leave the line before the second toggle. Otherwise the last
        // check could not tell a repeated message from the old one still standing, which is why
        // the next check is an ASSERT.
        hover (editor->bassKnob);
        tick (PluginEditor::messageHoldMs + 100);
        ASSERT_FALSE (editor->statusText.startsWith ("SETTINGS"));
        editor->toggleTooltips();
        tick();
        EXPECT_FALSE (editor->statusText.startsWith ("SETTINGS")) << "said once";

        // Both files go, so that no later test starts from these settings or finds a copy already
        // set aside.
        settingsFile.deleteFile();
        aside.deleteFile();
    }

    TEST_F (EditorStatus, StatusStripClickTogglesOnceWithin60Ms)
    {
        const auto centre = editor->getStatusStripArea().getCentre();
        // The strip is an area of the editor and not a child component, so the press goes to the
        // editor's own mouseDown with the strip's centre as its position.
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
        // The clock is moved without a tick. The second press comes 30 ms after the first and is
        // ignored; the third comes 130 ms after the first and 100 ms after the ignored one, beyond
        // 60 ms by either count, so it toggles.
        clock += 30;
        clickStrip();
        EXPECT_EQ (tooltipsEnabled.load(), 0);
        clock += 100;
        clickStrip();
        EXPECT_EQ (tooltipsEnabled.load(), 1);
    }

    TEST_F (EditorStatus, StartupTextIsTakenOnceAndHolds8000Ms)
    {
        // The text is picked up while an editor opens, so the fixture's editor has to go before
        // the text is set and a new one is opened.
        editor.reset();
        processor.startupErrorText = "PRESET - could not write the Default preset.";
        openEditor();
        EXPECT_EQ (editor->statusText, "PRESET - could not write the Default preset.");
        EXPECT_TRUE (processor.startupErrorText.isEmpty());

        hover (editor->bassKnob);
        // Hovering Bass gives the line something to change to. At 7900 ms the text still holds;
        // 200 ms more makes 8100, past the 8000, and the help appears.
        tick (7900);
        EXPECT_EQ (editor->statusText, "PRESET - could not write the Default preset.");
        tick (200);
        EXPECT_EQ (editor->statusText, help (editor->bassKnob));

        // The first editor emptied the processor's text, so an editor opened later on the same
        // processor starts with the welcome.
        editor.reset();
        openEditor();
        EXPECT_EQ (editor->statusText, EditorTexts::welcome);
    }
}

namespace
{
    // Starts the clock at 3000000000, above 2^31 (2147483648). Measured from an end time of 0, the
    // signed 32-bit difference is -1294967296, which reads as "not reached yet". An editor that
    // has shown no message must not take that for a hold.
    struct EditorStatusLateClock : k36test::EditorFixture
    {
        void SetUp() override
        {
            // Both values are set before the base SetUp, because that opens the editor, which
            // should see them from its first moment.
            tooltipsEnabled.store (1);
            clock = 3000000000u;   // a machine up for more than 24.8 days
            EditorFixture::SetUp();
        }

        void TearDown() override
        {
            // The switch outlives the editor, so it is put back to 0 once the base teardown is
            // done.
            EditorFixture::TearDown();
            tooltipsEnabled.store (0);
        }
    };

    TEST_F (EditorStatusLateClock, NoMessageMeansNoHold)
    {
        // Asked before any tick or message. The hover that follows shows the effect a false hold
        // would have: the help would be kept off the line.
        EXPECT_FALSE (editor->messageHolds());
        hover (editor->bassKnob);
        tick();
        EXPECT_EQ (editor->statusText, editor->hoverTexts[&editor->bassKnob]);
    }
}

namespace
{
    // Messages that must be seen: what replaced them at once before, and the clock's wrap.
    using EditorHeldMessages = k36test::EditorWithTooltipsFixture;

    TEST_F (EditorHeldMessages, ABSwitchMessageIsNotReplacedByTheStripsHoverText)
    {
        // The strip's help is on the line before the click, so the message has to replace it and
        // then keep it from coming back while the mouse stays there.
        hover (editor->abStrip);
        tick();
        ASSERT_EQ (editor->statusText, editor->hoverTexts[&editor->abStrip]);

        // A real press and release on cell B, with the mouse resting on the strip.
        k36test::click (editor->abStrip, k36test::Mods::left, editor->abStrip.getCellB().getCentre().toFloat());
        // The whole text is kept for the later comparison; only its beginning is spelled out here.
        const auto message = editor->statusText;
        EXPECT_TRUE (message.startsWith ("A/B - now on B")) << message;

        tick (1000);
        EXPECT_EQ (editor->statusText, message);

        // Hover help comes back when the hold is over and the control under the mouse changes.
        tick (PluginEditor::messageHoldMs);
        hover (editor->bassKnob);
        tick();
        EXPECT_EQ (editor->statusText, editor->hoverTexts[&editor->bassKnob]);
    }

    // A knob turned while a message holds is read out by the first tick after the hold;
    // the knobs the message's own change turned before it (a load moves several) are not.
    TEST_F (EditorHeldMessages, AMoveDuringTheHoldIsReadOutWhenItEnds)
    {
        // Two presets for the bar's arrow to step through, each with its own Bass and Treble.
        const auto root = getPresetBankRoot();
        // Dark has Bass -0.3 and Treble 0.3, Warm the reverse, so stepping from one to the other
        // moves both knobs at once.
        for (const auto& [name, value] : { std::pair<const char*, float> { "Dark", -0.3f }, { "Warm", 0.3f } })
        {
            PresetData preset;
            preset.values[ParamIDs::bass] = value;
            preset.values[ParamIDs::treble] = -value;
            ASSERT_TRUE (writePresetFile (root.getChildFile (juce::String (name) + presetFileExtension), preset));
        }

        // Each way of bringing up a message is paired with the start of its text, so that the loop
        // can tell that the right message came.
        struct Way { const char* what; const char* messageStart; std::function<void()> bring; };
        const Way ways[] {
            { "a preset load from the bar's arrow", "PRESET - ",
              [this] { k36test::click (*editor->bankBar, k36test::Mods::left, editor->bankBar->getRightArrowArea().getCentre().toFloat()); } },
            { "an A/B switch", "A/B - ",
              [this] { k36test::click (editor->abStrip, k36test::Mods::left, editor->abStrip.getCellB().getCentre().toFloat()); } },
        };

        for (const auto turnDuringHold : { true, false })
        {
            for (const auto& way : ways)
            {
                SCOPED_TRACE (juce::String (way.what) + (turnDuringHold ? ", Bass turned in the hold" : ", nothing turned"));
                // Lets the hold of the previous round run out. Otherwise this round would begin
                // with an old message still in force.
                tick (PluginEditor::messageHoldMs);
                // Read before the message's own change, which may move Bass. The turn below is set
                // from this value, so the expected text does not depend on what the load or switch
                // did.
                const auto bassBefore = editor->bassKnob.getValue();

                way.bring();
                const auto message = editor->statusText;
                ASSERT_TRUE (message.startsWith (way.messageStart)) << message;
                ASSERT_TRUE (editor->messageHolds());

                // Puts the turn clearly after the message's own changes yet well inside the hold;
                // the editor has to tell the two apart.
                tick (500);
                if (turnDuringHold)
                    editor->bassKnob.setValue (bassBefore + 0.05, juce::sendNotificationSync);

                // The first tick is the earliest chance for a read-out to slip through. With the
                // second, about 1.5 s of the hold have passed and the message must still stand.
                tick();
                tick (1000);
                EXPECT_EQ (editor->statusText, message) << "the read-out replaced the held message";

                // Now the hold is over. If Bass was at 0.30 before, the turn reads out as "BASS
                // 0.35 -> ". With nothing turned the message stays, since no hover change replaces
                // it either.
                tick (PluginEditor::messageHoldMs);
                if (turnDuringHold)
                    EXPECT_TRUE (editor->statusText.startsWith ("BASS " + juce::String (bassBefore + 0.05, 2) + " -> "))
                        << editor->statusText;
                else
                    EXPECT_EQ (editor->statusText, message) << "a read-out of the message's own change came after it";
            }
        }

        // Right after the hold, a move reads out at once again.
        tick (PluginEditor::messageHoldMs);
        // No tick follows: the synchronous notification reaches the editor before setValue
        // returns, so the text can be checked on the next line.
        editor->bassKnob.setValue (-0.25, juce::sendNotificationSync);
        EXPECT_TRUE (editor->statusText.startsWith ("BASS -0.25 -> ")) << editor->statusText;

        // The presets lie in the bank folder that other tests read, so they are removed again.
        root.getChildFile (juce::String ("Dark") + presetFileExtension).deleteFile();
        root.getChildFile (juce::String ("Warm") + presetFileExtension).deleteFile();
    }

    // The millisecond counter is 32 bits wide and starts again at 0 after about 49.7 days. These
    // cases place a hold across the points where unsigned or signed comparisons turn over.
    TEST_F (EditorHeldMessages, HoldIsWrapSafeAndEndsForGood)
    {
        struct Case { juce::uint32 start; const char* what; };
        // In the first case the clock reads 999 after 2000 ms, and the end of the hold has wrapped
        // to a small number too. A plain "now < end" would then call the hold over at its very
        // start.
        const Case cases[] { { 0xFFFFFFFFu - 1000u, "a hold across the counter's wrap" },
                             { 100000u, "a hold far from the wrap" },
                             { 0x7FFFFFFFu - 1000u, "a hold across 2^31" } };

        for (const auto& c : cases)
        {
            clock = c.start;
            editor->showMessage ("PRESET - saved.", PluginEditor::messageHoldMs);
            tick (2000);
            EXPECT_TRUE (editor->messageHolds()) << c.what;
            // 4100 ms after the message the hold is over. Asking here also gives the editor its
            // chance to drop the hold for good.
            tick (2100);
            EXPECT_FALSE (editor->messageHolds()) << c.what;

            // 24.8 days later the signed difference reads "future" again; the cleared flag does not.
            tick (0x80000000u);
            EXPECT_FALSE (editor->messageHolds()) << c.what;
            // The two jumps add up to 0xFFFFF000, 4096 short of a full turn. The clock therefore
            // reads 4 ms after the start once more, inside the old hold's time, and only a hold
            // that was really dropped stays over.
            tick (0x7FFFF000u);
            EXPECT_FALSE (editor->messageHolds()) << c.what;
        }
    }
}

namespace
{
    // The framework's own enter events: real moves through the editor window's peer reach
    // the editor, which listens to its controls, between two ticks.
    struct EditorMouseEnter : k36test::EditorWithTooltipsFixture
    {
        // The peer mouse works through the window that OnDesktop gives the editor, so it is made
        // after it and released before it.
        std::unique_ptr<k36test::OnDesktop> onDesktop;
        std::unique_ptr<k36test::PeerMouse> peerMouse;

        void SetUp() override
        {
            // The skip leaves SetUp here, before the editor is set up. GoogleTest still calls
            // TearDown, where resetting the two empty pointers does nothing.
            if (! k36test::windowManagerIsRunning())
                GTEST_SKIP() << "mouse events need the editor on the desktop: needs a window manager";

            EditorWithTooltipsFixture::SetUp();
            onDesktop = std::make_unique<k36test::OnDesktop> (*editor);
            peerMouse = std::make_unique<k36test::PeerMouse> (*editor);
            // A window appears only after the window manager has answered, so the message loop has
            // to run before moves can reach the editor.
            ASSERT_TRUE (k36test::settleUntil ([this] { return editor->isShowing() && peerMouse->isReady(); }));
        }

        void TearDown() override
        {
            // Both helpers refer to the editor, so they go before the base teardown.
            peerMouse.reset();
            onDesktop.reset();
            EditorWithTooltipsFixture::TearDown();
        }
    };

    TEST_F (EditorMouseEnter, EnteringAKnobShowsItsHelpOnlyWithTooltipsOnAndNoMessageHolding)
    {
        // A place on the bare panel, to enter the knob from.
        const juce::Point<int> panel (8, editor->getHeight() / 2);
        // Were a child control at this point, the mouse would start from that control and its help
        // could mix into the result.
        ASSERT_EQ (editor->getComponentAt (panel), editor.get());

        struct Case { const char* what; int tooltips; bool messageHolds; juce::String expected; };
        const Case cases[] {
            { "tooltips on",                1, false, editor->hoverTexts[&editor->bassKnob] },
            { "tooltips off",               0, false, {} },
            { "tooltips on, message holds", 1, true,  "PRESET - saved." },
        };

        for (const auto& c : cases)
        {
            // The order matters: the mouse leaves the knob first, so that the next move is a real
            // entry, and the line is cleared afterwards, so that no text from the previous case
            // can pass for this one's.
            tooltipsEnabled.store (c.tooltips);
            peerMouse->moveTo (*editor, panel);
            editor->setStatusText ({});

            if (c.messageHolds)
                editor->showMessage ("PRESET - saved.", PluginEditor::messageHoldMs);

            // No tick comes between this move and the check, so the help can only have come from
            // the enter event.
            peerMouse->moveTo (editor->bassKnob, editor->bassKnob.getLocalBounds().getCentre());
            ASSERT_EQ (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse(), &editor->bassKnob) << c.what;
            EXPECT_EQ (editor->statusText, c.expected) << c.what;

            // Outlasts the hold by 1 ms, so that a case's message cannot block the one after it.
            tick (PluginEditor::messageHoldMs + 1);
        }
    }
}

namespace
{
    // Controls under the open bank browser: neither hovered nor auditioned.
    struct EditorCovered : k36test::EditorWithTooltipsFixture
    {

        // A knob whose centre the shown browser covers.
        K36Slider* knobUnderBrowser()
        {
            // Browser and knobs are compared in the editor's coordinates, since their own local
            // bounds each start at 0, 0. The first knob that fits is returned, or nullptr when the
            // browser covers none, so callers must check.
            const auto area = editor->getLocalArea (editor->bankBrowser.get(), editor->bankBrowser->getLocalBounds());

            for (auto* knob : { &editor->bassKnob, &editor->trebleKnob, &editor->shelfKnob, &editor->sourceKnob,
                                &editor->inputKnob, &editor->outputKnob })
                if (area.contains (editor->getLocalArea (knob, knob->getLocalBounds()).getCentre()))
                    return knob;

            return nullptr;
        }
    };

    TEST_F (EditorCovered, ControlUnderTheBrowserShowsNoHelpAndAuditionsNothing)
    {
        editor->bankBrowser->setShown (true);
        auto* knob = knobUnderBrowser();
        ASSERT_NE (knob, nullptr);

        hover (*knob);
        tick();
        EXPECT_NE (editor->statusText, editor->hoverTexts[knob]);
        EXPECT_EQ (editor->findHoveredControl(), nullptr);

        // Ctrl+Alt over a knob starts an audition. The mask stays 0 here only because the browser
        // covers the knob, as the second half shows.
        mods = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier);
        tick();
        EXPECT_EQ (processor.auditionMask.load(), 0);

        // Uncovered, the same place is the knob again.
        editor->bankBrowser->setShown (false);
        // Neither the mouse nor the keys have changed since the last tick; hiding the browser
        // alone makes the knob count as hovered and start its audition.
        tick();
        EXPECT_NE (processor.auditionMask.load(), 0);
        mods = {};
        tick();
        EXPECT_EQ (editor->findHoveredControl(), knob);
    }

    TEST_F (EditorCovered, OpenMenuCoversEveryControl)
    {
        // The mouse is on Bass before the menu opens, so the menu has to cover a control that was
        // already reachable.
        hover (editor->bassKnob);
        editor->showMainMenu();
        ASSERT_TRUE (editor->inlineMenu.isVisible());
        EXPECT_FALSE (editor->isMouseOverControl (editor->bassKnob));

        mods = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier);
        tick();
        EXPECT_EQ (processor.auditionMask.load(), 0);
    }

    TEST_F (EditorCovered, IsolStaysHiddenUnderEveryOverlay)
    {
        processor.effectiveChannelMode.store (1);   // MID: ISOL applies
        tick();
        ASSERT_TRUE (editor->isolButton.isVisible());

        editor->showMidiMapPanel();
        // Ticks also update the button's visibility, so several are run to show that none of them
        // brings it back while the panel is up.
        for (int i = 0; i < 3; ++i)
            tick();
        EXPECT_FALSE (editor->isolButton.isVisible());

        editor->closeMidiMapPanel();
        tick();
        EXPECT_TRUE (editor->isolButton.isVisible());

        // Shown only after the overlay went up: still hidden under it.
        processor.effectiveChannelMode.store (0);
        tick();
        ASSERT_FALSE (editor->isolButton.isVisible());
        editor->showMidiMapPanel();
        // The mode starts to call for the button while the panel is already open, so hiding it
        // once at opening would not be enough.
        processor.effectiveChannelMode.store (2);
        tick();
        EXPECT_FALSE (editor->isolButton.isVisible());
        editor->closeMidiMapPanel();
    }
}

namespace
{
    // A system without an opener, or with a fake one: what the menu and the browser's Reveal then say.
    struct EditorShellCommands : k36test::EditorFixture
    {
        std::unique_ptr<k36test::FakeOpener> opener;

        void SetUp() override
        {
            EditorFixture::SetUp();
            // The test has not installed anything at this point, so requests to open something are
            // refused until it calls install.
            opener = std::make_unique<k36test::FakeOpener> (juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                                                .getChildFile ("fake-opener"));
        }

        void TearDown() override
        {
            opener.reset();
            EditorFixture::TearDown();
        }
    };

    TEST_F (EditorShellCommands, EachShellCommandSaysWhyNothingOpened)
    {
        // The folder and the guide really exist, so a missing file is not the reason for the
        // messages that follow.
        const auto root = getPresetBankRoot();
        ASSERT_TRUE (root.createDirectory());
        const auto guide = getUserGuideFile ("EN");
        ASSERT_TRUE (guide.getParentDirectory().createDirectory());
        ASSERT_TRUE (guide.replaceWithText ("%PDF-1.4"));

        editor->handleMainMenuResult (MainMenu::quickGuides);
        EXPECT_EQ (editor->statusText, EditorTexts::noBrowserForGuides);
        EXPECT_TRUE (editor->messageHolds());

        // The previous message still holds, yet this one replaces it: a hold keeps off hover help,
        // not newer messages.
        editor->handleMainMenuResult (MainMenu::openPresetFolder);
        EXPECT_EQ (editor->statusText, browserText::noFileManager (root));

        editor->openUserGuide (guide);
        EXPECT_EQ (editor->statusText, EditorTexts::noPdfViewer (guide));

        // The browser's Reveal reaches the status line through the browser's status callback.
        const auto preset = root.getChildFile ("Warm.K36Preset");
        ASSERT_TRUE (preset.replaceWithText ("x"));
        editor->bankBrowser->reveal (preset);
        EXPECT_EQ (editor->statusText, browserText::noFileManager (root));

        // The test home is shared by the suite.
        preset.deleteFile();
        guide.getParentDirectory().deleteRecursively();
    }

    // An opener that takes its time: the menu returns at once (the host's window is not
    // held), and the refusal shows in the status line when the opener exits, but not in
    // an editor that has gone by then.
    TEST_F (EditorShellCommands, ASlowRefusalArrivesLaterInTheStatusLine)
    {
        opener->install (3, 3);

        // The first request comes from an editor that is destroyed before the opener exits. Its
        // late answer has to find that editor gone and do nothing.
        editor->handleMainMenuResult (MainMenu::quickGuides);
        editor.reset();
        openEditor();

        const auto askedAt = juce::Time::getMillisecondCounter();
        editor->handleMainMenuResult (MainMenu::quickGuides);
        // The difference is unsigned, so it stays right even if the counter wraps between the two
        // readings.
        EXPECT_LT (juce::Time::getMillisecondCounter() - askedAt, 1000u) << "the menu waited for the opener";
        EXPECT_NE (editor->statusText, EditorTexts::noBrowserForGuides);

        // The answer arrives through the message loop, so the test must run it; merely waiting
        // would never change the line.
        ASSERT_TRUE (k36test::runMessagesUntil ([this] { return editor->statusText == EditorTexts::noBrowserForGuides; }));
        EXPECT_GE (juce::Time::getMillisecondCounter() - askedAt, 2900u) << "shown before the opener exited";
        EXPECT_TRUE (editor->messageHolds());
        // Both requests reached the opener, including the one whose editor was gone before the
        // answer.
        EXPECT_EQ (opener->targets().size(), 2);
    }
}
