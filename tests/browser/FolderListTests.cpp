// The folder list's rows, clicks and drags, and what is dropped on it.

#include "tests/browser/BrowserFixture.h"
#include "tests/browser/BankTestHelpers.h"
#include "tests/editor/EditorTestHelpers.h"

#include "editor/widgets/UiPalette.h"
#include "presets/Favourites.h"

namespace
{
    using k36test::BrowserFixture;

    // Adds nothing to the fixture but a suite name. Each test fills its own bank, and does so
    // before it brings up the browser.
    class FolderList : public BrowserFixture {};

    TEST_F (FolderList, OnlyFoldersBelowTheRootCanBeDragged)
    {
        addFolder ("A");
        makeBrowser();

        // Asks for the description of a selection of one row. The end of a JUCE range is
        // exclusive, so row 3 becomes the range 3 to 4.
        const auto describe = [this] (int row)
        {
            juce::SparseSet<int> rows;
            rows.addRange ({ row, row + 1 });
            return access().catModel().getDragSourceDescription (rows);
        };

        EXPECT_TRUE (describe (0).isVoid());   // Favourites
        EXPECT_TRUE (describe (1).isVoid());   // Search
        EXPECT_TRUE (describe (2).isVoid());   // All / root
        EXPECT_EQ (describe (3).toString(), "K36FOLDER:" + root.getChildFile ("A").getFullPathName());
        // The bank's one folder is row 3, so the row after it has nothing to drag.
        EXPECT_TRUE (describe (4).isVoid());

        juce::SparseSet<int> two;
        // Covers rows 2 and 3. Row 3 could be dragged alone, but a selection of more than one row
        // gives no description.
        two.addRange ({ 2, 4 });
        EXPECT_TRUE (access().catModel().getDragSourceDescription (two).isVoid());
    }

    TEST_F (FolderList, TakesPresetPathsAndFolderDescriptionsOnly)
    {
        makeBrowser();
        juce::Component source;

        // None of these paths is created on disk, so the answer rests on the description alone.
        // The extension must match in case too, and a value that isn't text is refused.
        const struct { juce::var description; bool wanted; } cases[] =
        {
            { "/bank/Warm.K36Preset", true },
            { "K36FOLDER:/bank/Keys", true },
            { "/bank/Warm.k36preset", false },
            { "/bank/notes.txt", false },
            { 42, false },
        };

        for (const auto& c : cases)
            EXPECT_EQ (access().folderList().isInterestedInDragSource ({ c.description, &source, { 0, 0 } }), c.wanted)
                << c.description.toString();
    }

    TEST_F (FolderList, ADragHighlightsTheRowUnderItUntilItLeaves)
    {
        addFolder ("A");
        showAtDesignSize();
        juce::Component source;
        auto& list = access().folderList();

        // Painted before the drag, as the reference for both the highlight and its removal.
        const auto plain = k36test::paintToImage (list);

        // Rows are 20 pixels high, so y 45 falls in row 2 (45 / 20 = 2, remainder 5).
        list.itemDragMove ({ "K36FOLDER:/x", &source, { 20, 45 } });
        EXPECT_EQ (access().dropHoverRow(), 2);

        // Row 2 spans y 40 to 60: its outline and its fill change, the row above does not.
        const auto hovered = k36test::paintToImage (list);
        // At x 1 the pixel lies on the outline, at x 150 on the fill. The last check uses y 30,
        // the middle of row 1, to show that the highlight stays within its own row.
        EXPECT_TRUE (k36test::coloursClose (k36test::pixelAt (hovered, 1, 50), UiPalette::get()[42]));
        EXPECT_FALSE (k36test::coloursClose (k36test::pixelAt (hovered, 150, 50), k36test::pixelAt (plain, 150, 50)));
        EXPECT_EQ (k36test::pixelAt (hovered, 150, 30), k36test::pixelAt (plain, 150, 30));

        list.itemDragExit ({ "K36FOLDER:/x", &source, { 20, 45 } });
        EXPECT_EQ (access().dropHoverRow(), -1);
        // The row index alone would not show a missing repaint state, so the fill is also compared
        // with the picture from before the drag.
        EXPECT_EQ (k36test::pixelAt (k36test::paintToImage (list), 150, 50), k36test::pixelAt (plain, 150, 50));
    }

    TEST_F (FolderList, ClickingARowOpensItsView)
    {
        addFolder ("A");
        addPreset ("A/Inside");
        addPreset ("Top");
        // Favourites are stored as paths relative to the bank root, extension included. They are
        // saved before the browser is shown so that it starts with them.
        ASSERT_TRUE (saveFavourites ({ "Top.K36Preset" }));
        showAtDesignSize();
        auto& list = access().folderList();

        // Calls the list model directly with a row number: 0 is Favourites, 1 Search, 2 the root,
        // and folders start at 3.
        access().catModel().listBoxItemClicked (3, k36test::mouseEvent (list, k36test::Mods::left));
        EXPECT_TRUE (access().foldersActive());
        EXPECT_EQ (access().rowNames(), juce::StringArray ({ "Inside" }));
        EXPECT_EQ (list.getSelectedRow(), 3);

        access().catModel().listBoxItemClicked (0, k36test::mouseEvent (list, k36test::Mods::left));
        EXPECT_EQ (access().view(), 1);
        EXPECT_EQ (access().rowNames(), juce::StringArray ({ "Top" }));

        // The Search row changes nothing by itself.
        access().catModel().listBoxItemClicked (1, k36test::mouseEvent (list, k36test::Mods::left));
        // The selection moves to the Search row, but the view is still the Favourites one opened
        // by the click before.
        EXPECT_EQ (access().view(), 1);
        EXPECT_EQ (list.getSelectedRow(), 1);
    }

    TEST_F (FolderList, ArrowKeysOntoTheSearchRowChangeNothing)
    {
        addFolder ("A");
        addPreset ("Top");
        showAtDesignSize();
        auto& list = access().folderList();
        // Starts on the root row, so the first key press up lands on Search and the second on
        // Favourites.
        list.selectRow (2);

        ASSERT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
        EXPECT_EQ (list.getSelectedRow(), 1);
        EXPECT_EQ (access().view(), 0);
        EXPECT_EQ (access().rowNames(), juce::StringArray ({ "Top" }));

        ASSERT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
        // Leaving the Search row by key opens the next view as usual: the row is passed over, it
        // does not hold the selection.
        EXPECT_EQ (access().view(), 1);
    }

    //==============================================================================
    class FolderListDrop : public BrowserFixture
    {
    protected:
        // The preset and the folder are made before the browser is shown, so both are already
        // listed when a test drops them.
        void SetUp() override
        {
            warm = addPreset ("Warm");
            addFolder ("Keys");
            showAtDesignSize();
        }

        juce::File warm;
    };

    TEST_F (FolderListDrop, OnFavouritesAPresetIsStarredAndAFolderRefused)
    {
        // The second argument is the row dropped on, here Favourites. The full path that was
        // dropped is stored as the relative "Warm.K36Preset".
        access().drop (warm.getFullPathName(), 0);
        EXPECT_EQ (loadFavourites(), juce::StringArray ({ "Warm.K36Preset" }));
        EXPECT_EQ (access().statusText(), "PRESET - \"Warm\" is now a favourite; the file did not move.");

        // Dropping never takes a star away.
        access().drop (warm.getFullPathName(), 0);
        // Comparing the whole list also shows that the second drop did not add the same preset
        // twice.
        EXPECT_EQ (loadFavourites(), juce::StringArray ({ "Warm.K36Preset" }));
        EXPECT_EQ (access().statusText(), "PRESET - \"Warm\" is already a favourite. Click its star to remove it.");

        access().drop ("K36FOLDER:" + root.getChildFile ("Keys").getFullPathName(), 0);
        EXPECT_EQ (access().statusText(), "PRESET - folders cannot be favourites. Star the presets inside it instead.");
    }

    TEST_F (FolderListDrop, AVanishedPresetIsMarkedPendingAndNotStarred)
    {
        const auto generation = access().generation();
        // Deleted behind the browser's back, so the list still shows the row until the drop finds
        // the file gone.
        ASSERT_TRUE (warm.deleteFile());

        access().drop (warm.getFullPathName(), 0);
        EXPECT_EQ (access().statusText(),
                   "PRESET - \"Warm\" is gone (deleted or moved outside K36). It was not starred.");
        EXPECT_TRUE (loadFavourites().isEmpty());
        // The count rises by exactly one, so the vanished file causes one update and not several,
        // and the preset's row is gone after it.
        EXPECT_EQ (access().generation(), generation + 1);
        EXPECT_TRUE (access().rows().isEmpty());
    }

    TEST_F (FolderListDrop, SearchIsNotAPlace)
    {
        access().drop (warm.getFullPathName(), 1);
        EXPECT_EQ (access().statusText(),
                   "PRESET - Search is a view, not a place. Drop it on a folder, or on Favourites to star it.");
        // The refusal must leave the file where it was, and not just show the message.
        EXPECT_TRUE (warm.existsAsFile());
    }
}
