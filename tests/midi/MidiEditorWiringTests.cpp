/*
 * Drives the plug-in's editor through learning, the mapping panel, the menu commands, failed saves
 * and the drawn learn marks, and checks the editor, the map and the files on disk against each
 * other. While learning is on, a press on a control arms its parameter; a direct call of
 * handleController then plays the audio thread's part and takes the target. The tests share the
 * processor's map and the mapping folder, so the fixture empties both before and after each test.
 * The two tests that need real windows skip themselves when there is no window manager.
 */
#include "tests/editor/EditorTestHelpers.h"
#include "tests/editor/PluginEditorTestFixture.h"
#include "tests/midi/KeepSnapshot.h"

#include "editor/MainMenu.h"
#include "editor/widgets/UiPalette.h"
#include "midi/MidiMapFiles.h"
#include "core/ParamIDs.h"

#include <vector>

namespace
{
    using k36test::Mods::left;

    // The plug-in's own editor on an empty map, with no mapping files on disk
    // before or after (the processor writes a changed map when it goes).
    struct MidiEditor : k36test::EditorFixture
    {
        // The map is emptied before the base set-up runs, so whatever that builds starts from no
        // mappings. This relies on the processor being usable before EditorFixture::SetUp.
        void SetUp() override
        {
            forgetEverything();
            EditorFixture::SetUp();
        }

        // The base goes first, so that a mapping written during its teardown is still swept away.
        void TearDown() override
        {
            EditorFixture::TearDown();
            forgetEverything();
        }

        // The order matters. Clearing can mark the map dirty, and a dirty map would be written
        // again when the processor goes; saving resets the flag. Deleting the folder comes last
        // because that save may just have created it.
        void forgetEverything()
        {
            map().clearAll();
            map().saveCurrentIfDirty();
            k36p::getMidiMapFolder().deleteRecursively();
        }

        // Sets the button without a notification and then calls the handler itself, so the toggle
        // is handled synchronously and not a second time through the button.
        void setLearnSwitch (bool on)
        {
            editor->midiLearnButton.setToggleState (on, juce::dontSendNotification);
            editor->onMidiLearnToggled();
        }

        // Keeps the editor's child order, so comparing two of these lists also notices a child
        // that came back at another depth.
        std::vector<juce::Component*> visibleChildren() const
        {
            std::vector<juce::Component*> shown;
            for (auto* child : editor->getChildren())
                if (child->isVisible())
                    shown.push_back (child);
            return shown;
        }

        k36p::MidiMap& map() { return processor.midiMap; }
    };
}

TEST_F (MidiEditor, TheNineControlsLearnInOrder)
{
    // Pointers, IDs and order are compared together: a control tied to its neighbour's parameter
    // fails just as a missing one does.
    const std::vector<std::pair<juce::Component*, juce::String>> expected {
        { &editor->bassKnob, ParamIDs::bass }, { &editor->trebleKnob, ParamIDs::treble },
        { &editor->shelfKnob, ParamIDs::ztap }, { &editor->sourceKnob, ParamIDs::source },
        { &editor->inputKnob, ParamIDs::input }, { &editor->outputKnob, ParamIDs::output },
        { &editor->powerSwitch, ParamIDs::inout }, { &editor->loadSelector, ParamIDs::load },
        { &editor->circuitSelector, ParamIDs::version } };

    EXPECT_EQ (editor->learnables, expected);
    EXPECT_EQ (editor->channelModeSelector.onPress, nullptr) << "Channel Mode cannot be mapped";
}

TEST_F (MidiEditor, ASelectorPressedWhileLearningArmsInsteadOfStepping)
{
    // The value from before the press shows whether the selector stepped: an arming press must
    // leave it alone.
    const auto loadBefore = plain (ParamIDs::load);
    setLearnSwitch (true);

    k36test::click (editor->loadSelector, left);
    EXPECT_TRUE (map().isLearnTarget (ParamIDs::load));
    EXPECT_EQ (plain (ParamIDs::load), loadBefore);

    // The controller arrives on the audio thread and takes the target.
    map().handleController (14, 127);
    EXPECT_EQ (map().getSlot (14), map().indexOfParam (ParamIDs::load));
    EXPECT_EQ (plain (ParamIDs::load), 5.0f) << "the learning message drives the parameter at once";
}

TEST_F (MidiEditor, SwitchingLearnOffDropsTheArmedTargetAndWritesTheCurrentMapping)
{
    setLearnSwitch (true);
    k36test::click (editor->outputKnob, left);
    // The first controller uses up the target and makes the map dirty; the next press arms INPUT
    // with no controller to follow. Switching off thus has both a mapping to write and a target to
    // drop.
    map().handleController (5, 64);
    k36test::click (editor->inputKnob, left);
    ASSERT_TRUE (map().isLearnTarget (ParamIDs::input));

    setLearnSwitch (false);
    EXPECT_EQ (map().learnTarget.load(), -1);
    EXPECT_FALSE (map().isDirty());
    EXPECT_TRUE (k36p::getCurrentMidiMapFile().existsAsFile());

    // With no target left, a new controller must stay unmapped, or a knob moved after learning
    // would still be bound to INPUT.
    map().handleController (6, 64);
    EXPECT_EQ (map().getSlot (6), -1);

    // Off, a press is the control's own again: nothing arms.
    k36test::click (editor->bassKnob, left);
    EXPECT_EQ (map().learnTarget.load(), -1);
}

TEST_F (MidiEditor, ThePanelOpensCentredOverTheHiddenEditorAndClosingRestoresIt)
{
    // The panel position below holds for this width: (909 - 500) / 2 gives x = 204 in whole
    // pixels.
    ASSERT_EQ (editor->getWidth(), 909);
    const auto before = visibleChildren();

    ASSERT_TRUE (editor->runMidiMenuCommand (MainMenu::manageMidiMappings));
    auto* panel = editor->midiMapPanel.get();
    ASSERT_NE (panel, nullptr);

    EXPECT_TRUE (editor->isMidiMapPanelShown());
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (204, 99, 500, 297));
    EXPECT_TRUE (editor->overlaySnapshot.isValid());
    k36test::keepSnapshot (k36test::paintToImage (*editor), "k36-editor-midi-panel.png");

    for (auto* child : before)
    {
        // The resize corner is exempt from the hiding, so it is left out of the check.
        if (dynamic_cast<juce::ResizableCornerComponent*> (child) == nullptr)
        {
            EXPECT_FALSE (child->isVisible()) << child->getName();
        }
    }

    panel->closeButton.onClick();
    EXPECT_FALSE (editor->isMidiMapPanelShown());
    EXPECT_EQ (visibleChildren(), before);

    // Reused, and it shows what was learned while it was closed.
    map().armLearn (ParamIDs::treble);
    // A controller value of 0 learns as well as any other; the number 33 is what the row must
    // show.
    map().handleController (33, 0);
    editor->showMidiMapPanel();
    EXPECT_EQ (editor->midiMapPanel.get(), panel);
    ASSERT_EQ (panel->getNumRows(), 1);
    EXPECT_EQ (panel->getShownRows()[0].cc, 33);
    EXPECT_EQ (panel->getShownRows()[0].name, "Treble");
}

TEST_F (MidiEditor, DefaultMappingCommands)
{
    map().armLearn (ParamIDs::ztap);
    map().handleController (2, 10);

    // The command's return value tells whether it was one of the MIDI commands. That is why About,
    // at the end, must give false and be left to other code.
    EXPECT_TRUE (editor->runMidiMenuCommand (MainMenu::setMidiMappingsAsDefault));
    EXPECT_TRUE (k36p::getDefaultMidiMapFile().existsAsFile());

    EXPECT_TRUE (editor->runMidiMenuCommand (MainMenu::clearDefaultMidiMappings));
    EXPECT_FALSE (k36p::getDefaultMidiMapFile().exists());
    EXPECT_EQ (map().getMappings().size(), 1u) << "clearing the Default leaves the live map";

    EXPECT_FALSE (editor->runMidiMenuCommand (MainMenu::about));
}

// The processor's timer keeps trying to write the Current mapping; the editor
// tells the user once, not at every failed try.
TEST_F (MidiEditor, AFailedSaveOfTheMappingsIsReportedOnce)
{
    // A file where the mapping folder must be: the folder cannot be made.
    const auto folder = k36p::getMidiMapFolder();
    // The parent must exist first, or the blocking file itself could not be written.
    ASSERT_TRUE (folder.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (folder.replaceWithText ("in the way"));

    ASSERT_TRUE (map().armLearn (ParamIDs::bass));
    map().handleController (20, 64);
    processor.timerCallback();
    tick();
    EXPECT_EQ (editor->statusText, k36p::MidiMap::saveFailedMessage);

    // Long after the message's hold the mouse moves on; the retries keep failing and stay quiet.
    hover (editor->trebleKnob);
    tick (10000);
    // The text now on show is the reference for the loop: a repeated report would replace it.
    const auto shownAfterHold = editor->statusText;
    EXPECT_NE (shownAfterHold, k36p::MidiMap::saveFailedMessage);
    for (int i = 0; i < 5; ++i)
    {
        processor.timerCallback();
        tick();
        EXPECT_EQ (editor->statusText, shownAfterHold) << "try " << i;
    }
    EXPECT_TRUE (map().isDirty()) << "still pending";

    // Once the folder can be made the timer writes the mapping after its
    // back-off, and a later failure is news again.
    ASSERT_TRUE (folder.deleteFile());
    // The deadline is four back-offs away on the real clock. The loop tests the signed difference
    // because the millisecond counter wraps: at 4294967290 with a limit of 10, the difference
    // reads as -16, still before the deadline.
    const auto limit = juce::Time::getMillisecondCounter() + 4u * (juce::uint32) k36p::MidiMap::saveRetryBackOffMs;
    while (map().isDirty() && (juce::int32) (juce::Time::getMillisecondCounter() - limit) < 0)
    {
        processor.timerCallback();
        juce::Thread::sleep (33);
    }
    EXPECT_FALSE (map().isDirty());
    EXPECT_TRUE (k36p::getCurrentMidiMapFile().existsAsFile());

    // Puts the obstacle back after a successful save. Forgetting the parameter then makes the map
    // dirty again, and a single timer call must report the failure, so neither the back-off nor
    // the earlier report may carry over.
    ASSERT_TRUE (k36p::getCurrentMidiMapFile().deleteFile() && folder.deleteRecursively());
    ASSERT_TRUE (folder.replaceWithText ("in the way"));
    map().forgetParam (ParamIDs::bass);
    processor.timerCallback();
    tick();
    EXPECT_EQ (editor->statusText, k36p::MidiMap::saveFailedMessage);
    // Clears the way for the save in TearDown. If that failed, the map would stay dirty and the
    // processor would write it on its way out, after the folder was cleaned.
    ASSERT_TRUE (folder.deleteFile());
}

TEST_F (MidiEditor, TheForgetMenuIsDrawnInTheEditorsPalette)
{
    if (! k36test::windowManagerIsRunning())
        GTEST_SKIP() << "the menu is a window of its own";

    ASSERT_TRUE (map().armLearn (ParamIDs::bass));
    map().handleController (3, 64);

    k36test::click (editor->bassKnob, k36test::Mods::right);

    juce::Component* menuWindow = nullptr;
    // The menu window may not exist right after the click, so messages are dispatched for up to 50
    // times 20 ms, about a second, until a desktop window named "menu" turns up.
    for (int attempt = 0; attempt < 50 && menuWindow == nullptr; ++attempt)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* window = juce::Desktop::getInstance().getComponent (i); window->getName() == "menu")
                menuWindow = window;
    }

    ASSERT_NE (menuWindow, nullptr) << "a right press on a mapped knob opens the forget menu";
    // The picture must be taken before the menus are dismissed, since the window pointer may not
    // be used afterwards. Dismissing before the check also keeps a failure from leaving the menu
    // open.
    const auto image = menuWindow->createComponentSnapshot (menuWindow->getLocalBounds());
    const auto background = image.getPixelAt (3, 3);
    juce::PopupMenu::dismissAllActiveMenus();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    EXPECT_TRUE (k36test::coloursClose (background, UiPalette::get()[6], 3)) << background.toDisplayString (true);
}

namespace
{
    // The longest run of pixels of one colour down a column, as (first row, length).
    std::pair<int, int> longestRun (const juce::Image& image, int x, int fromY, int toY, juce::Colour colour)
    {
        std::pair<int, int> best { -1, 0 };
        int start = -1;

        // The end row is exclusive, yet the loop visits it once: there same is false without
        // reading a pixel, which closes a run that reaches the end. Rows 13 to 15 matching with
        // toY = 16 give (13, 3). Of equal runs the first wins, and no match gives (-1, 0).
        for (int y = juce::jmax (0, fromY); y <= juce::jmin (image.getHeight(), toY); ++y)
        {
            const bool same = y < juce::jmin (image.getHeight(), toY) && k36test::coloursClose (image.getPixelAt (x, y), colour, 3);

            if (same && start < 0)
                start = y;

            if (! same && start >= 0)
            {
                if (y - start > best.second)
                    best = { start, y - start };
                start = -1;
            }
        }

        return best;
    }
}

TEST_F (MidiEditor, LearnMarksShowTheArmedTheMappedAndTheFreeControls)
{
    // Marks are drawn only on controls that are showing.
    k36test::OnDesktop onDesktop (*editor);
    if (! onDesktop.isShowing())
        GTEST_SKIP() << "needs a display with a window manager";

    // Taken before anything is learned or armed, this is the background against which the
    // translucent marks are worked out.
    const auto learnOff = k36test::paintToImage (*editor);

    for (const auto& [paramId, cc] : { std::pair { ParamIDs::source, 11 }, std::pair { ParamIDs::load, 12 },
                                       std::pair { ParamIDs::bass, 13 } })
    {
        ASSERT_TRUE (map().armLearn (paramId));
        map().handleController (cc, 64);
    }

    setLearnSwitch (true);
    k36test::click (editor->trebleKnob, left);   // arms Treble
    ASSERT_TRUE (map().isLearnTarget (ParamIDs::treble));

    const auto learnOn = k36test::paintToImage (*editor);
    k36test::keepSnapshot (learnOn, "k36-learn-marks.png");

    const auto& palette = UiPalette::get();
    const juce::Colour orange (0xFFFFA500u);
    const auto boundsOf = [this] (juce::Component& c) { return editor->getLocalArea (&c, c.getLocalBounds()); };
    // Samples the column 2 px left of the control at half its height, where the outline runs.
    const auto leftEdge = [&] (const juce::Image& image, juce::Component& c)
    {
        const auto b = boundsOf (c);
        return image.getPixelAt (b.getX() - 2, b.getCentreY());
    };

    // Each mark's outline is centred 2 px outside its control: the armed one, 2 px thick, covers
    // that pixel column, the others (1.5 px) three quarters of it.
    const auto outline = [&] (juce::Component& c, juce::Colour colour, float cover)
    {
        return leftEdge (learnOff, c).interpolatedWith (colour, cover);
    };

    EXPECT_TRUE (k36test::coloursClose (leftEdge (learnOn, editor->trebleKnob), orange)) << "armed";
    EXPECT_TRUE (k36test::coloursClose (leftEdge (learnOn, editor->bassKnob), outline (editor->bassKnob, palette[43], 0.75f), 6))
        << "mapped";
    // The white of a free mark has alpha 0x73, about 0.45; with three quarters of the column
    // covered, the blend is about 0.34 white over the old pixel.
    EXPECT_TRUE (k36test::coloursClose (leftEdge (learnOn, editor->shelfKnob),
                                        outline (editor->shelfKnob, juce::Colours::white, 0.75f * 0x73 / 255.0f), 6))
        << "free";

    // The armed control is covered by a light orange veil.
    const auto trebleCentre = boundsOf (editor->trebleKnob).getCentre();
    // Treble was armed but got no controller, so its knob has not moved and the earlier picture is
    // still what lies under the veil. The veil's alpha 0x59 makes about 0.35 orange.
    EXPECT_TRUE (k36test::coloursClose (learnOn.getPixelAt (trebleCentre.x, trebleCentre.y),
                                        learnOff.getPixelAt (trebleCentre.x, trebleCentre.y).interpolatedWith (orange, 0x59 / 255.0f), 3));

    // The controller badges sit on the top right corners: one size for all, none cut by the editor's edge.
    std::vector<int> heights;
    for (auto* control : { static_cast<juce::Component*> (&editor->sourceKnob), static_cast<juce::Component*> (&editor->loadSelector),
                           static_cast<juce::Component*> (&editor->bassKnob) })
    {
        const auto b = boundsOf (*control);
        // The column is the control's last one, right + 2 - 3, which misses the outline's vertical
        // side, drawn in the same colour 2 px outside. The rows reach from 20 above the top edge
        // to 16 below it.
        const auto [top, height] = longestRun (learnOn, b.getRight() + 2 - 3, b.getY() - 20, b.getY() + 16, palette[43]);
        EXPECT_GE (top, 0);
        EXPECT_GE (height, 11);
        heights.push_back (height);
    }

    // The heights are in the order SOURCE, LOAD, BASS. One pixel of difference is allowed for
    // rounding; a badge cut by the editor's edge would give a shorter run.
    EXPECT_LE (std::abs (heights[0] - heights[2]), 1) << "SOURCE against BASS";
    EXPECT_LE (std::abs (heights[1] - heights[2]), 1) << "LOAD against BASS";
}
