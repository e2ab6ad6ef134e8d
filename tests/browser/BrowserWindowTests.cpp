// The browser as a component: layout, showing and hiding, its 250 ms tick,
// the poll passes it starts and the indexes that come back.

#include "tests/browser/BrowserFixture.h"
#include "tests/browser/BankTestHelpers.h"
#include "tests/browser/SlowReadPollThread.h"
#include "tests/editor/EditorTestHelpers.h"

#include "editor/widgets/UiPalette.h"
#include "presets/Favourites.h"
#include "presets/PresetBank.h"

#include <thread>

namespace
{
    using k36test::BrowserFixture;

    // Exercises the browser as a live component: its layout, its tick and the background passes
    // that index the bank. Showing the browser or every sixth tick starts a pass, and the finished
    // index comes back as a posted message, so a test has to run messages before it can see the
    // result. A pass can outlast the step that started it, which is why some tests wait for its
    // end and others destroy the browser while it is still going.
    class BrowserWindow : public BrowserFixture
    {
    protected:
        // Waits until no pass runs, so every result it made is posted.
        void waitForPassToEnd()
        {
            EXPECT_TRUE (k36test::runMessagesUntil ([this] { return ! access().pollRunning(); }));
        }
    };

    TEST_F (BrowserWindow, AtTheDesignWidthEveryPieceSitsAtItsUnscaledPlace)
    {
        showAtDesignSize();

        // The numbers fit together at a width of 720. The lists fill the row with margins of 10
        // and a gap of 8: 10 + 190 + 8 = 208, and 208 + 502 = 710. Both inline panels are centred,
        // with 120 free on each side of the save panel and 72 on each side of the warning.
        const struct { juce::Component* component; juce::Rectangle<int> bounds; } cases[] =
        {
            { &access().searchBox(),             { 10, 10, 474, 22 } },
            { &access().button ("TAGS"),          { 492, 10, 90, 22 } },
            { &access().starButton(),            { 590, 10, 22, 22 } },
            { &access().countLabel(),            { 620, 10, 90, 22 } },
            { &access().folderList(),            { 10, 38, 190, 246 } },
            { &access().presetList(),            { 208, 38, 502, 246 } },
            { &access().button ("NEW FOLDER"),    { 10, 334, 111, 24 } },
            { &access().button ("SAVE"),          { 127, 334, 111, 24 } },
            { &access().button ("CLOSE"),         { 595, 334, 111, 24 } },
            { &access().savePanel(),             { 120, 46, 480, 276 } },
            { &access().warningPanel(),          { 72, 110, 576, 147 } },
        };

        for (const auto& c : cases)
            EXPECT_EQ (c.component->getBounds(), c.bounds) << c.component->getName();

        EXPECT_EQ (access().presetList().getRowHeight(), 20);
        EXPECT_EQ (access().folderList().getRowHeight(), 20);
    }

    TEST_F (BrowserWindow, AtDoubleWidthEverySizeDoubles)
    {
        makeBrowser();
        // Twice 720 by 368, so the folder list's 10, 38, 190, 246 becomes 20, 76, 380, 492 and the
        // row height goes from 20 to 40.
        browser->setSize (1440, 736);

        EXPECT_EQ (access().folderList().getBounds(), juce::Rectangle<int> (20, 76, 380, 492));
        EXPECT_EQ (access().presetList().getRowHeight(), 40);

        // Too small for anything: nothing gets a negative size.
        browser->setSize (8, 8);
        EXPECT_GE (access().presetList().getWidth(), 0);
        EXPECT_GE (access().presetList().getRowHeight(), 1);
    }

    TEST_F (BrowserWindow, HidingEndsTheSearchAndTheInlinePanels)
    {
        addPreset ("Warm");
        makeBrowser();
        browser->setSize (720, 368);
        browser->setShown (true);
        indexBank();

        search ("warm");
        access().savePanel().setVisible (true);
        access().warningPanel().setVisible (true);
        // View 2 is the Search view. Asserting it here shows that the search really was active, so
        // the return to view 0 is the work of closing.
        ASSERT_EQ (access().view(), 2);

        access().button ("CLOSE").triggerClick();
        ASSERT_TRUE (k36test::runPostedMessages());

        EXPECT_FALSE (browser->isVisible());
        EXPECT_EQ (access().view(), 0);
        EXPECT_EQ (access().searchBox().getText(), "");
        EXPECT_FALSE (access().savePanel().isVisible());
        EXPECT_FALSE (access().warningPanel().isVisible());
        waitForPassToEnd();
    }

    TEST_F (BrowserWindow, EverySixthTickStartsAPassButNotWhileTheSavePanelIsOpen)
    {
        addPreset ("Warm");
        makeBrowser();   // hidden: no pass has been started

        for (int i = 0; i < 5; ++i)
            access().tick();

        ASSERT_TRUE (k36test::runPostedMessages());
        EXPECT_FALSE (access().pollRunning());
        EXPECT_EQ (access().index(), nullptr);

        access().savePanel().setVisible (true);
        // This is the sixth tick, which would start a pass if the save panel were closed.
        access().tick();
        ASSERT_TRUE (k36test::runPostedMessages());
        EXPECT_EQ (access().index(), nullptr);

        access().savePanel().setVisible (false);
        // Six more ticks are enough whether or not the counter went on while the panel was open,
        // as any six in a row include a sixth one.
        for (int i = 0; i < 6; ++i)
            access().tick();

        EXPECT_TRUE (k36test::runMessagesUntil ([this] { return access().index() != nullptr; }));
        EXPECT_EQ (access().index()->entries.size(), 1u);
    }

    TEST_F (BrowserWindow, TheFavouritesViewFollowsStarsMadeElsewhereEverySixthTick)
    {
        addPreset ("A");
        addPreset ("B");
        ASSERT_TRUE (saveFavourites ({ "A.K36Preset" }));
        makeBrowser();
        access().showFavourites();
        access().presetList().selectRow (0);

        // Another instance stars B.
        ASSERT_TRUE (saveFavourites ({ "A.K36Preset", "B.K36Preset" }));

        // Five ticks must leave the old list in place even though the stored favourites have
        // changed already. The sixth reads them again, adds B and keeps the selection on A.
        for (int i = 0; i < 5; ++i)
            access().tick();

        EXPECT_EQ (access().rowNames(), juce::StringArray ({ "A" }));

        access().tick();
        EXPECT_EQ (access().rowNames(), juce::StringArray ({ "A", "B" }));
        EXPECT_EQ (access().presetList().getSelectedRow(), 0);
        EXPECT_EQ (access().favourites().size(), 2);
        // The sixth tick also started a pass, so the test lets it finish before the fixture is
        // taken down.
        waitForPassToEnd();
    }

    TEST_F (BrowserWindow, AChangeOnDiskReReadsTheListsAndSaysSo)
    {
        addPreset ("Warm");
        showAtDesignSize();
        indexBank();
        ASSERT_EQ (access().statusText(), "");

        // The first indexBank set the state to compare with and left the status empty. This file
        // is added behind the browser's back, so the second pass finds a different bank and has to
        // refresh the rows, the status and the stored fingerprint.
        addPreset ("Arrived from elsewhere");
        indexBank();

        EXPECT_EQ (access().rowNames(), juce::StringArray ({ "Arrived from elsewhere", "Warm" }));
        EXPECT_EQ (access().statusText(), "PRESET - the bank changed on disk; the list has been re-read.");
        EXPECT_EQ (access().lastFingerprint(), computeBankFingerprint (root));
    }

    TEST_F (BrowserWindow, AFailedPassKeepsTheIndexHeld)
    {
        addPreset ("Warm");
        showAtDesignSize();
        indexBank();
        const auto held = access().index();

        // A null index stands for a pass that failed. It carries the browser's current generation,
        // so it does not count as outdated, and the index held must survive because of the null
        // alone.
        access().indexReady (0, nullptr, access().generation());
        EXPECT_EQ (access().index(), held);
    }

    TEST_F (BrowserWindow, AnIndexPostedAfterTheBrowserIsGoneIsDropped)
    {
        addPreset ("Warm");
        makeBrowser();
        browser->setShown (true);   // starts a pass
        ASSERT_TRUE (k36test::runMessagesUntil ([this] { return ! access().pollRunning(); }));

        // The pass posted its result; the browser goes before it is delivered.
        testAccess.reset();
        browser.reset();
        // Running the messages is the real check: the result still in the queue is delivered now
        // and must cope with its browser being gone.
        EXPECT_TRUE (k36test::runPostedMessages());
    }

    TEST_F (BrowserWindow, ClosingWhileAPassRunsStopsIt)
    {
        k36test::TestBank bank;
        bank.addManyPresets ("Many", 300);
        makeBrowser();
        browser->setShown (true);
        browser.reset();   // must not wait for, or crash on, the pass
        testAccess.reset();
        EXPECT_TRUE (k36test::runPostedMessages());
    }

    TEST_F (BrowserWindow, PaintsTheBankIntoAnImage)
    {
        addFolder ("Bass/Deep");
        addFolder ("Keys");
        addPreset ("Default");
        addPreset ("Warm", "Round lows, soft top.", { "warm", "vocal" });
        addPreset ("Bright", "Glassy.");
        addPreset ("Bass/Sub", "", {}, 1);
        ASSERT_TRUE (saveFavourites ({ "Warm.K36Preset" }));
        showAtDesignSize();
        browser->refreshLists();
        access().presetList().selectRow (1);
        access().showRowInfo (1);

        const auto image = k36test::paintToImage (*browser);
        ASSERT_TRUE (image.isValid());
        k36test::keepPicture (image, "browser-folder-view.png");

        const auto& p = UiPalette::get();
        EXPECT_TRUE (k36test::coloursClose (k36test::pixelAt (image, 30, 320), p[8]));   // the strip
        EXPECT_TRUE (k36test::coloursClose (k36test::pixelAt (image, 5, 200), p[4]));    // the frame

        // The selected preset row is lit to its right end, the root folder row too.
        const auto lit = p[5].overlaidWith (p[46]);
        auto& presets = access().presetList();
        // The row's position is relative to the list, while the picture is in the browser's
        // coordinates, so it is converted first. Sampling 20 pixels from the right end shows that
        // the highlight spans the row and not just the text.
        const auto selectedRow = browser->getLocalArea (&presets, presets.getRowPosition (1, true));
        EXPECT_TRUE (k36test::coloursClose (k36test::pixelAt (image, selectedRow.getRight() - 20, selectedRow.getCentreY()), lit));
        auto& folders = access().folderList();
        const auto rootRow = browser->getLocalArea (&folders, folders.getRowPosition (2, true));
        EXPECT_TRUE (k36test::coloursClose (k36test::pixelAt (image, rootRow.getRight() - 20, rootRow.getCentreY()), lit));

        // The strip shows the selected preset's description in its text colour.
        ASSERT_FALSE (access().infoText().isEmpty());
        // Where a letter lands depends on the font, so the test scans the strip for one pixel near
        // the text colour instead of naming a spot. The tolerance of 40 allows for the softened
        // edges of glyphs.
        bool stripHasText = false;
        for (int y = 294; y < 324 && ! stripHasText; ++y)
            for (int x = 20; x < 400 && ! stripHasText; ++x)
                stripHasText = k36test::coloursClose (k36test::pixelAt (image, x, y), p[27], 40);
        EXPECT_TRUE (stripHasText);

        // The Search view: its folder row's glyph and text lit, and each row's folder named on the right.
        indexBank();
        // The letter "s" matches Sub in the Bass folder, and the search works on the index, which
        // is why indexBank runs first.
        search ("s");
        ASSERT_EQ (access().view(), 2);
        const auto searchImage = k36test::paintToImage (*browser);
        k36test::keepPicture (searchImage, "browser-search-view.png");

        const auto searchRow = browser->getLocalArea (&folders, folders.getRowPosition (1, true));
        bool searchRowLit = false;
        for (int y = searchRow.getY() + 2; y < searchRow.getBottom() - 2 && ! searchRowLit; ++y)
            for (int x = searchRow.getX(); x < searchRow.getX() + 40 && ! searchRowLit; ++x)
                searchRowLit = k36test::coloursClose (k36test::pixelAt (searchImage, x, y), p[42], 40);
        EXPECT_TRUE (searchRowLit) << "the Search row is not drawn in its lit colour";

        // Sub lies in a subfolder, so its row has a folder name to show. The scan stays within the
        // last 60 pixels of the row, where that name is drawn, and leaves out the edges.
        const auto subRow = access().rows().indexOf (root.getChildFile ("Bass/Sub.K36Preset").getFullPathName());
        ASSERT_GE (subRow, 0);
        const auto subArea = browser->getLocalArea (&presets, presets.getRowPosition (subRow, true));
        bool folderNamed = false;
        for (int y = subArea.getY() + 2; y < subArea.getBottom() - 2 && ! folderNamed; ++y)
            for (int x = subArea.getRight() - 60; x < subArea.getRight() - 4 && ! folderNamed; ++x)
                folderNamed = k36test::coloursClose (k36test::pixelAt (searchImage, x, y), p[24], 40);
        EXPECT_TRUE (folderNamed) << "no folder text at the right end of the row";
    }
}

namespace
{
    TEST_F (BrowserWindow, ClosingDuringASlowReadLeavesThePassToFinishAlone)
    {
        addPreset ("Warm");
        makeBrowser();
        // The gate is held by shared pointer because the pass outlives the browser and both the
        // pass and this test still use it afterwards.
        auto gate = std::make_shared<k36test::SlowReadPollThread::Gate>();
        // The slow thread has to be in place before setShown, which starts the first pass.
        access().usePollThread<k36test::SlowReadPollThread> (getPresetBankRoot(), gate);
        browser->setSize (VLBankBrowser::designWidth, 368);
        browser->setShown (true);
        // Waits up to 20 seconds for the pass to be inside its read, so the browser is certain to
        // be destroyed in the middle of it.
        ASSERT_TRUE (gate->inRead.wait (20000));

        testAccess.reset();
        browser.reset();   // returns while the read still hangs
        // The read is released only after this line, so getting here shows that the destructor did
        // not wait for it. The thread object must still exist, as it is in use.
        EXPECT_FALSE (gate->destroyed);

        gate->letGo.signal();
        // Once released, the pass finishes and its thread object goes away on its own. Messages
        // have to run while waiting, and the last call delivers whatever is still queued.
        EXPECT_TRUE (k36test::runMessagesUntil ([&] { return gate->destroyed.load(); }));
        EXPECT_TRUE (k36test::runPostedMessages());
    }
}
