// The preset list under the real mouse and keys: clicks, double clicks and
// drags go through a desktop window's peer, so the framework's own event order
// (down, up, the double click after the second up, drags) reaches the browser.

#include "tests/browser/BrowserFixture.h"
#include "tests/browser/BankOpsTestHelpers.h"
#include "tests/browser/BankTestHelpers.h"
#include "tests/browser/PeerMouse.h"
#include "tests/editor/EditorTestHelpers.h"

#include "browser/BrowserHelpStrip.h"
#include "editor/PluginEditor.h"
#include "presets/DefaultPreset.h"
#include "core/ParamIDs.h"

namespace
{
    using k36test::BrowserFixture;

    class BrowserMouse : public BrowserFixture
    {
    protected:
        // The browser alone in a desktop window, the mouse driven through its peer.
        bool putOnDesktop()
        {
            showAtDesignSize();
            // The window comes before the mouse: a component has a peer of its own only once it is
            // on the desktop, and PeerMouse works through that peer.
            desktop = std::make_unique<k36test::OnDesktop> (*browser);
            mouse = std::make_unique<k36test::PeerMouse> (*browser);
            browser->onPresetLoaded = [this] (const juce::String& name) { loads.push_back (name); };
            return desktop->isShowing() && mouse->isReady();
        }

        // The mouse and the window go here, in reverse order of their making, while loads still
        // exists. As the member declared last, loads would otherwise be destroyed first, although
        // the onPresetLoaded callback writes to it.
        ~BrowserMouse() override
        {
            mouse.reset();
            desktop.reset();
        }

        // The row is looked up by full path, so the list must already show the preset; indexOf
        // gives -1 for a path that is not listed. The default x of 300 is far to the right of the
        // star box, which a click at half a row height from the left hits.
        juce::Point<int> onRow (const juce::String& path, int x = 300)
        {
            return k36test::rowCentre (access().presetList(), access().rows().indexOf (path), x);
        }

        // The pause keeps this click apart from an earlier one, so that two calls in a row count
        // as two single clicks and not as a double click.
        void clickRow (const juce::File& preset)
        {
            mouse->pause();
            mouse->click (access().presetList(), onRow (preset.getFullPathName()));
        }

        juce::String loadedPath() const { return processor.getLoadedPresetPath(); }

        k36test::DisplayPointer displayPointer;
        std::unique_ptr<k36test::OnDesktop> desktop;
        std::unique_ptr<k36test::PeerMouse> mouse;
        // One entry for each onPresetLoaded call, in order, so a preset loaded twice by one
        // gesture shows up as a repeated name.
        std::vector<juce::String> loads;
    };

#define K36_NEEDS_DESKTOP() \
    if (! putOnDesktop()) GTEST_SKIP() << "no window manager: the browser cannot be put on the desktop"

    // A double click contains two full clicks, so a list that loaded on each of them would load
    // Second twice. The second load would then replace the rescue snapshot of First with one of
    // Second, and the way back to the earlier sound would be gone. Both effects are checked: loads
    // must be First, Second, and the snapshot must carry First's name and path.
    TEST_F (BrowserMouse, OneDoubleClickLoadsOnceAndLeavesTheRescuePointOnTheSoundBefore)
    {
        const auto first = addPreset ("First");
        const auto second = addPreset ("Second");
        K36_NEEDS_DESKTOP();

        clickRow (first);
        ASSERT_EQ (loadedPath(), first.getFullPathName());
        ASSERT_EQ (loads.size(), 1u);

        mouse->pause();
        mouse->doubleClick (access().presetList(), onRow (second.getFullPathName()));

        EXPECT_EQ (loadedPath(), second.getFullPathName());
        EXPECT_EQ (loads, (std::vector<juce::String> { "First", "Second" }));
        // The double click also closes the browser, which is why it is shown again before the next
        // click.
        EXPECT_FALSE (browser->isVisible());

        // Going back brings the sound before the double click, not the row itself.
        const auto rescue = processor.getRescueSnapshot();
        ASSERT_TRUE (rescue.available);
        EXPECT_EQ (rescue.name, "First");
        EXPECT_EQ (rescue.path, first.getFullPathName());

        // Clicking the loaded, untouched preset again keeps that rescue point too.
        browser->setShown (true);
        clickRow (second);
        EXPECT_EQ (processor.getRescueSnapshot().name, "First");

        // Once its sound was changed, loading it again first keeps the changed sound.
        auto* bass = processor.apvts.getParameter (ParamIDs::bass);
        // The host-facing setter takes a value from 0 to 1, so -3 in the parameter's own range is
        // converted first. The sound now differs from the stored Second, and the same click that
        // left the rescue point alone above must now replace it.
        bass->setValueNotifyingHost (bass->convertTo0to1 (-3.0f));
        clickRow (second);
        EXPECT_EQ (processor.getRescueSnapshot().name, "Second");
    }

    TEST_F (BrowserMouse, ADoubleClickOnTheStarBoxActsOnTheStarTwiceAndLoadsNothing)
    {
        const auto first = addPreset ("First");
        K36_NEEDS_DESKTOP();

        const auto h = access().presetList().getRowHeight();
        // Row 0 is First, the only preset this test adds. Half a row height from the left edge is
        // inside the star box.
        const auto inStarBox = k36test::rowCentre (access().presetList(), 0, h / 2);
        mouse->pause();
        // Press and release are sent one by one so the star can be checked between the two clicks.
        // There is no pause before the second pair, so the framework still sees a double click.
        mouse->press (access().presetList(), inStarBox);
        mouse->release (access().presetList(), inStarBox);
        ASSERT_TRUE (access().isRowStarred (0));
        mouse->press (access().presetList(), inStarBox);
        mouse->release (access().presetList(), inStarBox);

        // Two toggles cancel out: starred after the first release, un-starred after the second. A
        // list that took the pair for a double click on the row would have loaded First and hidden
        // the browser.
        EXPECT_FALSE (access().isRowStarred (0));
        EXPECT_EQ (access().statusText(), "PRESET - \"First\" un-starred.");
        EXPECT_TRUE (loadedPath().isEmpty());
        EXPECT_TRUE (loads.empty());
        EXPECT_TRUE (browser->isVisible());
        (void) first;
    }

    TEST_F (BrowserMouse, PressingARowToDragItLoadsNothingAndDragsASmallSeeThroughImage)
    {
        const auto first = addPreset ("First");
        const auto second = addPreset ("Second");
        K36_NEEDS_DESKTOP();

        clickRow (first);
        const auto rescueBefore = processor.getRescueSnapshot();

        auto& list = access().presetList();
        const auto start = onRow (second.getFullPathName(), 60);

        // The list places the drag image from the display's pointer, so the pointer is where
        // the drag starts (the first move past the threshold), and the framework has taken
        // the move before the press, as it would under a real hand.
        const auto dragStart = start + juce::Point<int> (0, 4);
        auto* rowAtDragStart = list.getComponentAt (dragStart);
        ASSERT_NE (rowAtDragStart, list.getComponentAt (onRow (first.getFullPathName())));
        const auto dragStartOnScreen = list.localPointToGlobal (dragStart);
        if (juce::Desktop::getMousePosition() == dragStartOnScreen)
            displayPointer.moveTo (dragStartOnScreen + juce::Point<int> (1, 0));   // a pointer that does not move sends no move
        ASSERT_TRUE (displayPointer.moveTo (dragStartOnScreen));
        ASSERT_TRUE (k36test::settleUntil ([&] { return juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse() == rowAtDragStart; }));

        mouse->pause();
        mouse->press (list, start);
        EXPECT_EQ (loadedPath(), first.getFullPathName()) << "the press alone loaded the row";

        for (int dy = 4; dy <= 40; dy += 4)
            mouse->dragTo (list, start + juce::Point<int> (0, dy));

        ASSERT_TRUE (browser->isDragAndDropActive());

        // The drag image: small, see-through, beside the pointer rather than over it.
        juce::Component* image = nullptr;
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* c = juce::Desktop::getInstance().getComponent (i); c != browser.get())
                image = c;

        ASSERT_NE (image, nullptr);
        EXPECT_LE (image->getWidth(), 200);
        EXPECT_LE (image->getHeight(), 3 * list.getRowHeight());

        // The pointer sits in the image's empty corner, the row's piece below and right of it.
        const auto pointer = image->getLocalPoint (&list, start + juce::Point<int> (0, 40));
        EXPECT_TRUE (image->getLocalBounds().contains (pointer));
        EXPECT_LT (pointer.x, BrowserListBox::dragImagePointerGap);
        EXPECT_LT (pointer.y, BrowserListBox::dragImagePointerGap);

        // What it shows: see-through, nothing where the pointer is. (A display
        // without see-through windows puts it on white, so the picture is read
        // from the list itself.)
        int x = 0, y = 0;
        juce::SparseSet<int> dragged;
        dragged.addRange ({ 1, 2 });
        const auto picture = list.createSnapshotOfRows (dragged, x, y).getImage();
        const auto pointerInPicture = list.getMouseXYRelative() - juce::Point<int> (x, y);
        ASSERT_TRUE (picture.getBounds().contains (pointerInPicture));
        EXPECT_EQ (picture.getPixelAt (pointerInPicture.x, pointerInPicture.y).getAlpha(), 0);

        int maxAlpha = 0;
        for (int py = 0; py < picture.getHeight(); ++py)
            for (int px = 0; px < picture.getWidth(); ++px)
                maxAlpha = juce::jmax (maxAlpha, (int) picture.getPixelAt (px, py).getAlpha());

        EXPECT_GT (maxAlpha, 0);
        EXPECT_LT (maxAlpha, 200);

        // Let go over the strip, where nothing takes a drop.
        mouse->release (*browser, { 300, 318 });

        EXPECT_EQ (loadedPath(), first.getFullPathName());
        EXPECT_EQ (loads.size(), 1u);
        EXPECT_EQ (processor.getRescueSnapshot().name, rescueBefore.name);
        EXPECT_TRUE (second.existsAsFile());
    }

    // A long message grows the strip over the lists' bottom rows. Those rows take no click
    // and no drop (a preset let go there would go into a folder nobody can see); the wheel
    // still scrolls the list under the strip.
    TEST_F (BrowserMouse, RowsUnderTheGrownStripTakeNoClickAndNoDrop)
    {
        const auto numbered = [] (const char* prefix, int i) { return prefix + juce::String (i).paddedLeft ('0', 2); };
        for (int i = 1; i <= 16; ++i)
        {
            addFolder (numbered ("Folder ", i));
            addPreset (numbered ("Preset ", i));
        }

        K36_NEEDS_DESKTOP();
        access().setClock ([] { return 50000u; });   // the messages stay for the whole test

        auto& strip = access().helpStrip();
        auto& folders = access().folderList();
        auto& presets = access().presetList();

        juce::String message ("PRESET - ");
        while (strip.stripHeightFor (message) < 3.0f * BrowserHelpStrip::normalHeight)
            message << "a long message that grows the strip over the bottom rows of both lists; ";

        const auto growStrip = [&] { browser->setStatus (message); };
        growStrip();
        const auto stripArea = browser->getLocalArea (&strip, strip.stripArea());

        // The first row of a list that lies wholly under the strip, in the list's sight otherwise.
        const auto coveredRow = [&] (juce::ListBox& list)
        {
            const auto listArea = browser->getLocalArea (&list, list.getLocalBounds());

            for (int row = 0; row < list.getModel()->getNumRows(); ++row)
                if (const auto area = browser->getLocalArea (&list, list.getRowPosition (row, true));
                    stripArea.contains (area) && listArea.contains (area))
                    return row;

            return -1;
        };

        const auto hiddenFolderRow = coveredRow (folders);
        const auto hiddenPresetRow = coveredRow (presets);
        ASSERT_GE (hiddenFolderRow, 3) << "no folder row under the strip";
        ASSERT_GE (hiddenPresetRow, 1) << "no preset row under the strip";

        mouse->pause();
        mouse->click (presets, k36test::rowCentre (presets, hiddenPresetRow));
        EXPECT_TRUE (loads.empty()) << "a hidden preset row was loaded";

        growStrip();
        const auto folderBefore = access().currentFolder();
        mouse->pause();
        mouse->click (folders, k36test::rowCentre (folders, hiddenFolderRow));
        EXPECT_EQ (access().currentFolder(), folderBefore) << "a hidden folder row was opened";
        EXPECT_NE (folders.getSelectedRow(), hiddenFolderRow);

        // Back to the bank's top, in sight, whatever that click did.
        mouse->pause();
        mouse->click (folders, k36test::rowCentre (folders, 2));
        ASSERT_EQ (access().currentFolder(), folderBefore);

        // A preset dragged from a row in sight and let go on a folder row: hidden, it stays;
        // in sight, it moves.
        const auto dragged = root.getChildFile ("Preset 01.K36Preset");
        const auto dragOnto = [&] (int folderRow)
        {
            growStrip();
            const auto from = browser->getLocalPoint (&presets, onRow (dragged.getFullPathName(), 60));
            const auto to = browser->getLocalPoint (&folders, k36test::rowCentre (folders, folderRow, 60));
            mouse->pause();
            mouse->press (*browser, from);

            for (int step = 1; step <= 12; ++step)
                mouse->dragTo (*browser, from + (to - from) * step / 12);

            mouse->release (*browser, to);

            // A drop nobody takes flies its image back first; no new drag starts until it has.
            ASSERT_TRUE (k36test::runMessagesUntil ([this] { return ! browser->isDragAndDropActive(); }));
        };

        const auto hiddenFolder = juce::File (access().folders()[hiddenFolderRow - 2]);
        dragOnto (hiddenFolderRow);
        EXPECT_TRUE (dragged.existsAsFile()) << "dropped into the hidden folder";
        EXPECT_FALSE (hiddenFolder.getChildFile (dragged.getFileName()).existsAsFile());

        dragOnto (3);
        EXPECT_TRUE (root.getChildFile ("Folder 01").getChildFile (dragged.getFileName()).existsAsFile())
            << "the same drag onto a row in sight did not move the preset";

        // The wheel over the strip scrolls the list under it.
        growStrip();
        const auto scrolledBefore = folders.getViewport()->getViewPositionY();
        mouse->wheel (*browser, stripArea.getCentre().withX (browser->getLocalArea (&folders, folders.getLocalBounds()).getCentreX()), -1.0f);
        EXPECT_TRUE (k36test::runMessagesUntil ([&] { return folders.getViewport()->getViewPositionY() > scrolledBefore; }));
    }

    TEST_F (BrowserMouse, TheArrowKeysLoadEachPresetInTurn)
    {
        const auto a = addPreset ("A", "first");
        const auto b = addPreset ("B", "second");
        const auto c = addPreset ("C", "third");
        showAtDesignSize();
        browser->onPresetLoaded = [this] (const juce::String& name) { loads.push_back (name); };

        auto& list = access().presetList();
        // Selecting a row from code is not a load: the list of loads at the end starts with B, not
        // A.
        list.selectRow (0);
        const juce::KeyPress down (juce::KeyPress::downKey), up (juce::KeyPress::upKey);

        // Starting from row 0, down reaches B, down again C, and up goes back to B. Each step must
        // load at once, show that preset's description and leave the browser open.
        const struct { const juce::KeyPress& key; juce::File loaded; const char* description; } steps[] =
        {
            { down, b, "second" },
            { down, c, "third" },
            { up,   b, "second" },
        };

        for (const auto& step : steps)
        {
            EXPECT_TRUE (list.keyPressed (step.key));
            EXPECT_EQ (loadedPath(), step.loaded.getFullPathName());
            EXPECT_EQ (access().infoText(), step.description);
            EXPECT_TRUE (browser->isVisible());
        }

        EXPECT_EQ (loads, (std::vector<juce::String> { "B", "C", "B" }));
        (void) a;
    }

    TEST_F (BrowserMouse, NamesThatDifferOnlyInCaseAreDifferentPresets)
    {
        const auto lower = addPreset ("lead", "small");
        const auto upper = addPreset ("Lead", "capital");
        addPreset ("Pad");
        showAtDesignSize();
        auto editor = editorAroundBrowser();

        const auto rowOf = [this] (const juce::File& f) { return access().rows().indexOf (f.getFullPathName()); };
        ASSERT_GE (rowOf (lower), 0);
        ASSERT_GE (rowOf (upper), 0);
        const auto& earlier = rowOf (lower) < rowOf (upper) ? lower : upper;
        const auto& later = rowOf (lower) < rowOf (upper) ? upper : lower;

        // "Load preset" on the later of the two loads that one.
        access().presetList().selectRow (rowOf (later));
        access().openPresetMenu (rowOf (later), k36test::mouseEvent (access().presetList(), k36test::Mods::right));
        ASSERT_TRUE (editor->inlineMenu.isVisible());
        editor->inlineMenu.choose (1);
        EXPECT_EQ (loadedPath(), later.getFullPathName());

        // Opening the browser selects that row, not its namesake.
        browser->setShown (true);
        EXPECT_EQ (access().presetList().getSelectedRow(), rowOf (later));

        // Stepping on from the earlier one reaches the later one.
        k36test::loadFromBank (processor, earlier);
        access().stepPreset (1);
        EXPECT_EQ (loadedPath(), later.getFullPathName());

        editor->removeChildComponent (browser.get());
    }

    TEST_F (BrowserMouse, ARefusedRenameClosesThePanelThatWasOpen)
    {
        addPreset ("Default");
        addPreset ("Warm");
        showAtDesignSize();
        access().presetList().selectRow (access().rows().indexOf (getDefaultPresetFile().getFullPathName()));

        // triggerClick only posts a message, so the click takes effect when runPostedMessages has
        // run. The checks after it would otherwise still see the old state.
        access().button ("NEW FOLDER").triggerClick();
        ASSERT_TRUE (k36test::runPostedMessages());
        ASSERT_TRUE (access().savePanel().isVisible());
        ASSERT_TRUE (access().namingFolder());

        access().button ("RENAME").triggerClick();
        ASSERT_TRUE (k36test::runPostedMessages());

        EXPECT_EQ (access().statusText(), "PRESET - \"Default\" is the startup preset and cannot be renamed. "
                                          "Every new instance looks for it by that name.");
        // The refusal must also end the folder job that was open, or the panel would go on asking
        // for a folder name beneath a message about renaming.
        EXPECT_FALSE (access().savePanel().isVisible());
        EXPECT_FALSE (access().namingFolder());
        EXPECT_FALSE (access().renamingPreset());
    }

    // The editor's own browser, renaming the loaded preset after its sound was changed.
    TEST_F (BrowserMouse, RenamingTheLoadedPresetChangesOnlyTheShownName)
    {
        const auto warm = addPreset ("Warm");
        auto editor = std::make_unique<PluginEditor> (processor);
        // From here on the editor's own browser is tested, not the fixture's, so it needs a test
        // access object of its own.
        auto& bankBrowser = *editor->bankBrowser;
        VLBankBrowserTestAccess inEditor (bankBrowser);
        bankBrowser.setShown (true);
        ASSERT_EQ (inEditor.rows().size(), 1);

        inEditor.loadRow (0, false);
        ASSERT_EQ (editor->bankBar->getPresetName(), "Warm");

        auto* bass = processor.apvts.getParameter (ParamIDs::bass);
        bass->setValueNotifyingHost (bass->convertTo0to1 (-4.0f));
        editor->tick();
        ASSERT_TRUE (editor->bankBar->isModified());
        // A copy of the stored values of whichever A/B side is active, taken after the bass
        // change. A rename that was handled like a load would store the values anew, and the
        // comparison below would show it.
        const auto baseline = processor.abCompare.current == 0 ? processor.abCompare.allValuesA
                                                                : processor.abCompare.allValuesB;

        inEditor.button ("RENAME").triggerClick();
        ASSERT_TRUE (k36test::runPostedMessages());
        ASSERT_TRUE (inEditor.renamingPreset());
        inEditor.savePanel().nameEditor.setText ("Warmer", false);
        inEditor.savePanel().okButton.triggerClick();
        ASSERT_TRUE (k36test::runPostedMessages());

        ASSERT_EQ (processor.getLoadedPresetPath(), root.getChildFile ("Warmer.K36Preset").getFullPathName());
        EXPECT_EQ (editor->bankBar->getPresetName(), "Warmer");
        EXPECT_EQ (bankBrowser.getLoadedName(), "Warmer");
        EXPECT_TRUE (editor->bankBar->isModified()) << "the rename was taken for a fresh load";
        EXPECT_EQ (processor.abCompare.current == 0 ? processor.abCompare.allValuesA : processor.abCompare.allValuesB,
                   baseline);
        // One more tick, because the editor's regular update must not clear the modified mark
        // after the rename either.
        editor->tick();
        EXPECT_TRUE (editor->bankBar->isModified());
        (void) warm;
    }

    // The preset menu is opened on a row component that a list rebuild then deletes.
    TEST_F (BrowserMouse, TheTagsItemStillOpensAfterTheListLostTheClickedRow)
    {
        // The numbers are padded to two digits so that name order and number order agree: 09 comes
        // before 10. Each preset has its own tag.
        for (int i = 1; i <= 14; ++i)
            addPreset ("Preset " + juce::String (i).paddedLeft ('0', 2), {}, { "tag" + juce::String (i) });

        auto editor = std::make_unique<PluginEditor> (processor);
        editor->setSize (909, 495);
        k36test::OnDesktop onDesktop (*editor);
        k36test::PeerMouse peerMouse (*editor);

        // K36_NEEDS_DESKTOP would put the fixture's browser in the window; here the whole editor
        // goes there, so the check is written out.
        if (! onDesktop.isShowing() || ! peerMouse.isReady())
            GTEST_SKIP() << "no window manager: the editor cannot be put on the desktop";

        auto& bankBrowser = *editor->bankBrowser;
        VLBankBrowserTestAccess inEditor (bankBrowser);
        bankBrowser.setShown (true);
        auto& list = inEditor.presetList();
        // Three pixels above the list's lower edge, which gives the lowest row in view. Rows count
        // from 0, so at least 8 means nine or more rows down to that point.
        const auto lastVisible = list.getRowContainingPosition (10, list.getHeight() - 3);
        ASSERT_GE (lastVisible, 8);

        // The lowest row in view, where the list's visible part ends.
        peerMouse.click (list, { 120, list.getHeight() - 3 }, true);
        ASSERT_TRUE (editor->inlineMenu.isVisible());

        // The browser shrinks with the menu open: the list drops the row components below.
        bankBrowser.setSize (bankBrowser.getWidth(), bankBrowser.getHeight() / 2);
        // Proof that the clicked row's component is really gone. If it had survived the resize,
        // the rest would pass without testing the case.
        ASSERT_EQ (list.getComponentForRowNumber (lastVisible), nullptr);

        editor->inlineMenu.choose (8);
        ASSERT_TRUE (editor->inlineMenu.isVisible());
        ASSERT_FALSE (editor->inlineMenu.getPages().empty());
        // The title must come from the preset that was clicked, although its component no longer
        // exists. With the rows in name order and lastVisible at 8, it reads "Preset 09 - tags".
        EXPECT_EQ (editor->inlineMenu.getPages().front().front().text,
                   juce::File (inEditor.rows()[lastVisible]).getFileNameWithoutExtension() + " - tags");
    }
}
