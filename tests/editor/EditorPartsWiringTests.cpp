// The A/B strip, the in-window menu and the About overlay inside a real editor.

#include "editor/MainMenu.h"
#include "editor/UserGuides.h"
#include "core/ParamIDs.h"
#include "processor/ProcessorSettings.h"
#include "tests/editor/EditorTestHelpers.h"
#include "tests/editor/PluginEditorTestFixture.h"

namespace
{
    using EditorParts = k36test::EditorFixture;
    using k36test::Mods::left;

    // Returns the children whose own visible flag is set, in JUCE's back-to-front order. Comparing
    // two of these lists therefore checks the stacking order as well as the membership.
    std::vector<juce::Component*> visibleChildren (juce::Component& parent)
    {
        std::vector<juce::Component*> visible;

        for (auto* child : parent.getChildren())
            if (child->isVisible())
                visible.push_back (child);

        return visible;
    }

    // Showing and closing both happen in two stages: the call or click changes the panel's shown
    // flag, and the next tick hides or restores the children. The checks before and after each
    // tick pin down that split.
    TEST_F (EditorParts, AboutHidesTheChildrenOnceAndAClickBringsThemBack)
    {
        const auto before = visibleChildren (*editor);
        ASSERT_NE (editor->resizableCorner, nullptr);

        editor->showAboutOverlay();
        EXPECT_TRUE (editor->versionWindow.shown);
        EXPECT_FALSE (editor->isAboutOverlayUp()) << "the tick shows it";
        EXPECT_EQ (editor->overlaySnapshot.getBounds(), editor->getLocalBounds());

        tick();
        EXPECT_TRUE (editor->isAboutOverlayUp());
        EXPECT_EQ (visibleChildren (*editor),
                   (std::vector<juce::Component*> { &editor->versionWindow, editor->resizableCorner.get() }));
        const auto hiddenCount = editor->overlayHiddenChildren.size();
        // Of the children visible before, only the resize corner stays, hence one less than the
        // earlier count.
        EXPECT_EQ (hiddenCount, before.size() - 1);

        editor->showAboutOverlay();   // chosen again: a new picture, nothing more hidden
        tick();
        EXPECT_EQ (editor->overlayHiddenChildren.size(), hiddenCount);

        // The panel starts a quarter of the way in from the left and top, so this point near the
        // corner lies outside it.
        k36test::click (*editor, left, { 20.0f, 20.0f });
        EXPECT_FALSE (editor->versionWindow.shown);
        tick();
        EXPECT_FALSE (editor->isAboutOverlayUp());
        EXPECT_TRUE (editor->overlayHiddenChildren.empty());
        // The same list in the same order: hiding and restoring must neither reveal a child that
        // was hidden before nor change the stacking.
        EXPECT_EQ (visibleChildren (*editor), before);
    }

    TEST_F (EditorParts, TheAmplifierLampWaitsUnderTheOverlay)
    {
        // A live rate and a Load step make AMP available, and the toggle switches it on. Without
        // all three the lamp could be hidden for reasons unrelated to the overlay.
        processor.prepareToPlay (48000.0, 512);
        setPlain (ParamIDs::load, 1.0f);
        editor->ampButton.setToggleState (true, juce::dontSendNotification);

        editor->showAboutOverlay();
        tick();
        ASSERT_TRUE (editor->isAboutOverlayUp());
        EXPECT_FALSE (editor->inputLamp.isVisible()) << "the lamp would show over the blurred picture";

        k36test::click (*editor, left, { 20.0f, 20.0f });
        // The first tick takes the overlay down; the lamp is checked only after a further one.
        tick();
        tick();
        EXPECT_TRUE (editor->inputLamp.isVisible());
    }

    TEST_F (EditorParts, AboutPanelSitsInTheMiddleAndNamesTheFormat)
    {
        // Integer division rounds down: an editor of 909 by 495 would put the panel at 227, 123
        // with a size of 454 by 247.
        EXPECT_EQ (editor->versionWindow.getBounds(),
                   juce::Rectangle<int> (editor->getWidth() / 4, editor->getHeight() / 4, editor->getWidth() / 2, editor->getHeight() / 2));
        EXPECT_EQ (editor->versionWindow.getAboutText().fromLastOccurrenceOf ("\n", false, false), processor.wrapperTypeName);
    }

    TEST_F (EditorParts, MenuOpensBelowTheMenuButtonAndAnOverlayClosesIt)
    {
        editor->showMainMenu();
        auto& menu = editor->inlineMenu;
        ASSERT_TRUE (menu.isVisible());
        EXPECT_EQ (menu.getPages().size(), 3u);
        EXPECT_EQ (menu.getParentComponent(), editor.get());

        // Logical units scaled to the window, anchored at the button's lower left corner, 4 inside the right edge.
        const auto scale = (float) editor->getWidth() / PluginEditor::logicalWidth;
        // The transforms are compared exactly, so the scale has to be worked out from the actual
        // width in the same way as here.
        EXPECT_EQ (menu.getTransform(), juce::AffineTransform::scale (scale));
        EXPECT_EQ (menu.getBackdrop().getTransform(), juce::AffineTransform::scale (scale));
        EXPECT_EQ (menu.getBackdrop().getBounds(), juce::Rectangle<int> (0, 0, 909, 495));
        // The button's bottom edge is in window pixels while the menu's bounds are in logical
        // units, so it is divided by the scale: a bottom edge at 60 with scale 1.5 gives 40.
        const auto anchorY = juce::roundToInt ((float) editor->menuButton.getBottom() / scale);
        EXPECT_EQ (menu.getY(), anchorY);
        EXPECT_LE (menu.getRight(), 909 - 4);

        // Passing false hides the children and true brings them back. The menu has to be closed
        // for good at the first call, not hidden along with the others and restored.
        editor->hideChildrenForOverlay (false);
        EXPECT_FALSE (menu.isVisible());
        editor->hideChildrenForOverlay (true);
        EXPECT_FALSE (menu.isVisible()) << "the menu does not come back with the children";
    }

    TEST_F (EditorParts, MenuCommandsReachTheEditor)
    {
        // With the guide file removed, the print command has to take its not-installed path
        // whatever this machine had before.
        getUserGuideFile ("EN").deleteFile();
        editor->handleMainMenuResult (MainMenu::guideEnPrint);
        EXPECT_EQ (editor->statusText, UserGuides::notInstalledMessage);

        editor->showMainMenu();
        // This command goes through the menu's own choose(), so the link from the menu to the
        // editor's handler is covered too; the other commands call the handler directly.
        editor->inlineMenu.choose (MainMenu::about);
        EXPECT_TRUE (editor->versionWindow.shown);

        // The flag is compared with its starting value, not with a fixed one, and toggled twice so
        // that it ends as it began.
        const auto tooltips = tooltipsEnabled.load();
        editor->handleMainMenuResult (MainMenu::toggleTooltips);
        EXPECT_NE (tooltipsEnabled.load(), tooltips);
        editor->handleMainMenuResult (MainMenu::toggleTooltips);
        EXPECT_EQ (tooltipsEnabled.load(), tooltips);

        editor->handleMainMenuResult (999);   // unknown ids do nothing
    }

    TEST_F (EditorParts, StripClicksSwitchTheSlotsAndTheHelpFollows)
    {
        // Both slots are filled and the live values noted before the bass edit. The edit then
        // belongs to A alone, and switching to B has a different value to bring back.
        processor.abCompare.resetBoth ("Warm");
        editor->snapshotLiveValues();
        setPlain (ParamIDs::bass, 0.5f);

        auto& strip = editor->abStrip;
        k36test::click (strip, left, strip.getCellB().getCentre().toFloat());
        EXPECT_EQ (processor.abCompare.current, 1);
        EXPECT_EQ (strip.getCurrent(), 1);
        EXPECT_TRUE (editor->statusText.startsWith ("A/B - now on B: "));
        EXPECT_NE (plain (ParamIDs::bass), 0.5f) << "B holds the sound from before the change";
        EXPECT_TRUE (editor->hoverTexts[&strip].contains ("you are on B."));

        k36test::click (strip, left, strip.getCellB().getCentre().toFloat());   // the current cell: back to A
        EXPECT_EQ (processor.abCompare.current, 0);
        // The edit made on A has to survive the trip to B and back.
        EXPECT_NEAR (plain (ParamIDs::bass), 0.5f, 1.0e-5f);

        k36test::click (strip, left, strip.getCopyCell().getCentre().toFloat());
        EXPECT_EQ (editor->statusText, "A/B - copied A over B; both slots now match.");
    }

    TEST_F (EditorParts, StateRestoreMovesTheStripToTheProcessorsSlot)
    {
        // The slot is written before the generation is raised, so a tick that sees the new
        // generation finds slot 1 in place. The strip itself is not told anything directly.
        processor.abCompare.current = 1;
        processor.stateGeneration.fetch_add (1);
        tick();
        EXPECT_EQ (editor->abStrip.getCurrent(), 1);
    }
}
