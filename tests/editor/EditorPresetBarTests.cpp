/*
 * Drives an editor and its processor through the bank browser's callbacks, A/B switches, state
 * round trips and the in-window menu, then compares what the bar, the browser and the status line
 * say. The loaded name is held by both the bar and the browser, so several tests check the two
 * together. Parameter edits are followed by a tick before the modified dot is read, while the
 * callbacks have to show their effect at once. The rescue test depends on order: the snapshot is
 * taken before the sound it has to bring back is replaced.
 */
#include "editor/EditorTexts.h"
#include "editor/MainMenu.h"
#include "core/ParamIDs.h"
#include "tests/editor/EditorTestHelpers.h"
#include "tests/editor/PluginEditorTestFixture.h"

// The preset bar as the editor wires it: its place, the name it shows after
// each way a sound arrives, the modified dot, the rescue row and its messages.

namespace
{
    using EditorPresetBar = k36test::EditorFixture;

    // Headings and separators are skipped even when their id matches, so the result is an actual
    // row, though perhaps a disabled one. The pointer leads into the menu's own pages, so look the
    // row up again after the menu is reopened. Null means there is no such row.
    const InlineMenuItem* findItem (const InlineMenu& menu, int itemId)
    {
        for (const auto& page : menu.getPages())
            for (const auto& item : page)
                if (item.itemId == itemId && ! item.isHeading && ! item.isSeparator)
                    return &item;

        return nullptr;
    }

    TEST_F (EditorPresetBar, SitsAtItsLogicalPlaceAtEveryScale)
    {
        for (const auto scale : { 1.0f, 1.5f, 2.0f })
        {
            SCOPED_TRACE (scale);
            editor->setSize (juce::roundToInt (PluginEditor::logicalWidth * scale),
                             juce::roundToInt (PluginEditor::logicalHeight * scale));
            // The scale is taken from the actual width because setSize was given rounded numbers.
            // The casts below cut off fractions: at about 1.5 the top edge of 5 gives 7 and the
            // height of 21 gives 31.
            const auto s = (float) editor->getWidth() / PluginEditor::logicalWidth;

            ASSERT_TRUE (editor->bankBar->isVisible());
            EXPECT_EQ (editor->bankBar->getParentComponent(), editor.get());
            EXPECT_EQ (editor->bankBar->getBounds(),
                       juce::Rectangle<int> ((int) (8 * s), (int) (5 * s), (int) (226 * s), (int) (21 * s)));
        }

        EXPECT_EQ (editor->hoverTexts[editor->bankBar.get()], EditorTexts::get (EditorTexts::presetBar));
    }

    TEST_F (EditorPresetBar, OpensWithTheProcessorsLoadedName)
    {
        // The name is set before the editor is opened, so the new editor has to fetch it from the
        // processor by itself; no callback announces it.
        processor.setLoadedPreset ({}, "Kept From Before");
        openEditor();

        EXPECT_EQ (editor->bankBar->getPresetName(), "Kept From Before");
        EXPECT_EQ (editor->bankBrowser->getLoadedName(), "Kept From Before");
    }

    TEST_F (EditorPresetBar, ShowsTheNameAfterALoad)
    {
        setPlain (ParamIDs::bass, 0.25f);
        tick();
        ASSERT_TRUE (editor->bankBar->isModified());

        // Called by hand, as the browser would after a load. No parameter moves, so the dot clears
        // because the present values, bass at 0.25 included, become the new reference.
        editor->bankBrowser->onPresetLoaded ("Round Bass");

        EXPECT_EQ (editor->bankBar->getPresetName(), "Round Bass");
        EXPECT_EQ (editor->bankBrowser->getLoadedName(), "Round Bass");
        EXPECT_FALSE (editor->bankBar->isModified());

        // A rename or move of the loaded file only renames; the dot stays as it is.
        setPlain (ParamIDs::bass, -0.5f);
        // The dot has to be lit before the rename; otherwise a rename that wrongly cleared it
        // would go unnoticed.
        tick();
        editor->bankBrowser->onLoadedName ("Renamed");
        EXPECT_EQ (editor->bankBar->getPresetName(), "Renamed");
        EXPECT_EQ (editor->bankBrowser->getLoadedName(), "Renamed");
        EXPECT_TRUE (editor->bankBar->isModified());
    }

    TEST_F (EditorPresetBar, ShowsTheNameAfterAHostRestore)
    {
        for (const auto& [stored, shown] : { std::pair<juce::String, juce::String> { "Session Sound", "Session Sound" },
                                             { "", "INIT" } })
        {
            SCOPED_TRACE (shown);
            processor.setLoadedPreset ({}, stored);
            juce::MemoryBlock block;
            processor.getStateInformation (block);

            // A different name is shown between saving and restoring the state, so the right name
            // afterwards can only have come from the restore.
            editor->bankBrowser->onLoadedName ("Something Else");
            processor.setStateInformation (block.getData(), (int) block.getSize());
            tick();

            EXPECT_EQ (editor->bankBar->getPresetName(), shown);
            EXPECT_EQ (editor->bankBrowser->getLoadedName(), shown);
        }
    }

    TEST_F (EditorPresetBar, FollowsTheAbSlotsName)
    {
        editor->bankBrowser->onPresetLoaded ("First");
        // Copying while "First" is loaded gives B that name. The treble edit and "Second" then go
        // to A alone, so the two slots differ in both name and sound.
        editor->copyAB();
        setPlain (ParamIDs::treble, 0.4f);
        editor->bankBrowser->onPresetLoaded ("Second");

        editor->switchAB (1);
        EXPECT_EQ (editor->bankBar->getPresetName(), "First");

        editor->switchAB (0);
        EXPECT_EQ (editor->bankBar->getPresetName(), "Second");
        // The load callback leaves parameters alone, so A's treble is still the 0.4 set before it,
        // and returning from B has to bring that value back.
        EXPECT_NEAR (plain (ParamIDs::treble), 0.4f, 1.0e-6f);
    }

    TEST_F (EditorPresetBar, ModifiedDotFollowsTheControls)
    {
        editor->bankBrowser->onPresetLoaded ("Flat");
        const auto loaded = plain (ParamIDs::bass);

        tick();
        EXPECT_FALSE (editor->bankBar->isModified());

        // If the starting bass were already -0.37, the next line would change nothing and the dot
        // would rightly stay dark.
        ASSERT_NE (loaded, -0.37f);
        setPlain (ParamIDs::bass, -0.37f);
        tick();
        EXPECT_TRUE (editor->bankBar->isModified());

        // The dot compares values with the loaded ones; it does not remember that an edit took
        // place.
        setPlain (ParamIDs::bass, loaded);
        tick();
        EXPECT_FALSE (editor->bankBar->isModified()) << "back to the loaded value, nothing is modified";
    }

    TEST_F (EditorPresetBar, RescueRowAppearsWithASnapshotAndRestoresIt)
    {
        // With no snapshot taken yet, the row is still present but disabled and worded
        // differently. This is the state to compare with the second opening.
        editor->showMainMenu();
        const auto* row = findItem (editor->inlineMenu, MainMenu::rescue);
        ASSERT_NE (row, nullptr);
        EXPECT_EQ (row->text, "Nothing to rescue");
        EXPECT_FALSE (row->enabled);
        editor->inlineMenu.dismiss();

        // The snapshot holds the name "Before" and bass at 0.2. The later move to 0.7 and the name
        // "After" must not reach it, so choosing the row returns both the old value and the old
        // name.
        processor.setLoadedPreset ({}, "Before");
        setPlain (ParamIDs::bass, 0.2f);
        processor.takeRescueSnapshot();
        setPlain (ParamIDs::bass, 0.7f);
        editor->bankBrowser->onPresetLoaded ("After");

        editor->showMainMenu();
        // Looked up afresh, since the earlier pointer belonged to the menu as it was first opened.
        row = findItem (editor->inlineMenu, MainMenu::rescue);
        ASSERT_NE (row, nullptr);
        EXPECT_EQ (row->text, "Rescue my \"Before\"");
        EXPECT_TRUE (row->enabled);

        editor->inlineMenu.choose (MainMenu::rescue);

        EXPECT_NEAR (plain (ParamIDs::bass), 0.2f, 1.0e-6f);
        EXPECT_EQ (editor->bankBar->getPresetName(), "Before");
        EXPECT_EQ (editor->bankBrowser->getLoadedName(), "Before");
        EXPECT_EQ (editor->statusText, "PRESET - back to Before (load undone).");
        // Going back uses the snapshot up, so a second rescue is not on offer.
        EXPECT_FALSE (editor->bankBar->canRescue());
    }

    TEST_F (EditorPresetBar, StatusMessagesReachTheStatusLine)
    {
        // The snapshot is gone (a host restore took it), so going back has nothing to use.
        editor->handleMainMenuResult (MainMenu::rescue);

        EXPECT_EQ (editor->statusText,
                   "PRESET - there is nothing to go back to any more (the host restored this session's state). Nothing was changed.");
        // Nothing in this test moves the fixture's clock, so the end of the hold can be compared
        // exactly.
        EXPECT_EQ (editor->statusHoldUntil, clock + PluginEditor::messageHoldMs);

        // This message arrives while the first is still being held and has to replace it without
        // waiting.
        editor->bankBar->onStatus ("PRESET - a message of the bar");
        EXPECT_EQ (editor->statusText, "PRESET - a message of the bar");
    }

    TEST_F (EditorPresetBar, RightClickOnTheNameOpensTheRescueMenuInTheWindow)
    {
        auto& bar = *editor->bankBar;
        k36test::click (bar, k36test::Mods::right, bar.getNameArea().getCentre().toFloat());

        ASSERT_TRUE (editor->inlineMenu.isVisible());
        // The menu here is a single page of a heading and the rescue row, unlike the three-page
        // main menu. The size checks are assertions because the indexing below would otherwise run
        // past the end.
        ASSERT_EQ (editor->inlineMenu.getPages().size(), 1u);
        const auto& page = editor->inlineMenu.getPages().front();
        ASSERT_EQ (page.size(), 2u);
        EXPECT_TRUE (page[0].isHeading);
        EXPECT_EQ (page[0].text, bar.getPresetName());
        EXPECT_EQ (page[1].text, "Nothing to rescue");
        EXPECT_FALSE (page[1].enabled);
        editor->inlineMenu.dismiss();
    }

    TEST_F (EditorPresetBar, ClickOnTheNameTogglesTheBrowser)
    {
        auto& bar = *editor->bankBar;
        // The browser has to start closed, or the two clicks would be checked in the wrong phase.
        ASSERT_FALSE (editor->bankBrowser->isVisible());

        k36test::click (bar, k36test::Mods::left, bar.getNameArea().getCentre().toFloat());
        EXPECT_TRUE (editor->bankBrowser->isVisible());

        k36test::click (bar, k36test::Mods::left, bar.getNameArea().getCentre().toFloat());
        EXPECT_FALSE (editor->bankBrowser->isVisible());
    }

    TEST_F (EditorPresetBar, PaintsIntoTheEditor)
    {
        editor->bankBrowser->onPresetLoaded ("Warm Mid Lift");
        setPlain (ParamIDs::bass, -0.37f);
        tick();

        const auto image = k36test::paintToImage (*editor);
        juce::PNGImageFormat png;
        const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("k36_editor_preset_bar.png");
        // JUCE's file output stream appends to an existing file, so an old picture is deleted
        // first. The picture is only there to look at: if the file cannot be opened, the test
        // carries on.
        file.deleteFile();
        if (auto out = file.createOutputStream())
            png.writeImageToStream (image, *out);

        // The name box's fill shows inside the bar, away from the text and dot.
        const auto nameArea = editor->bankBar->getNameArea() + editor->bankBar->getPosition();
        // The name area is relative to the bar, so the bar's position was added to reach editor
        // coordinates. The first point is 6 pixels inside the box's right edge, the second 60 to
        // the right and 40 below; they have to differ by more than the tolerance of 8.
        EXPECT_FALSE (k36test::coloursClose (k36test::pixelAt (image, nameArea.getRight() - 6, nameArea.getCentreY()),
                                             k36test::pixelAt (image, nameArea.getRight() + 60, nameArea.getCentreY() + 40), 8));
    }
}
