// Loading a row, stepping from the loaded preset, finding it again, and
// moving presets and folders by drop.

#include "tests/browser/BrowserFixture.h"
#include "tests/browser/BankOpsTestHelpers.h"
#include "tests/browser/BankTestHelpers.h"
#include "tests/editor/EditorTestHelpers.h"

#include "presets/Favourites.h"
#include "presets/PresetFile.h"

namespace
{
    using k36test::BrowserFixture;

    // The loaded preset is read from the processor's path and not from the browser, so a test
    // checks what was really loaded. An empty path gives an empty name.
    class BrowserLoad : public BrowserFixture
    {
    protected:
        juce::String loadedFileName() const
        {
            return juce::File (processor.getLoadedPresetPath()).getFileNameWithoutExtension();
        }

        // Position in the browser's folder array, where 0 is the bank root. The folder list shows
        // two more rows above it, so its row is this index + 2. A folder the browser has not read
        // yet gives -1.
        int folderIndex (const juce::File& folder) { return access().folders().indexOf (folder.getFullPathName()); }
    };

    // One click has to reach every party: the processor's path and name, the rescue snapshot, both
    // A/B labels, the onPresetLoaded callback and the status line. A single click leaves the
    // browser open.
    TEST_F (BrowserLoad, ARowClickLoadsThePresetTakesTheRescueSnapshotAndResetsAB)
    {
        const auto warm = addPreset ("Warm", "Round lows");
        showAtDesignSize();
        std::vector<juce::String> loaded;
        browser->onPresetLoaded = [&loaded] (const juce::String& name) { loaded.push_back (name); };

        // Both labels start with a value no preset here has, so the checks below show that the
        // load replaced them.
        processor.abCompare.labelA = processor.abCompare.labelB = "old";
        ASSERT_EQ (access().rows().size(), 1);
        // x = 200 is well to the right of the star box at the left edge of the row, where a click
        // would be taken for the star.
        access().presetModel().listBoxItemClicked (0, k36test::mouseEvent (access().presetList(), k36test::Mods::left,
                                                                            { 200.0f, 5.0f }));

        EXPECT_EQ (processor.getLoadedPresetPath(), warm.getFullPathName());
        EXPECT_EQ (processor.getLoadedPresetName(), "Warm");
        EXPECT_EQ (access().loadedName(), "Warm");
        EXPECT_TRUE (processor.getRescueSnapshot().available);
        EXPECT_EQ (processor.abCompare.labelA, "Warm");
        EXPECT_EQ (processor.abCompare.labelB, "Warm");
        EXPECT_EQ (loaded, std::vector<juce::String> { "Warm" });
        ASSERT_EQ (editorMessages.size(), 1u);
        // The status line joins the preset's name and its note, and arrives once per load.
        EXPECT_EQ (editorMessages.back(), "PRESET - Warm - Round lows");
        EXPECT_TRUE (browser->isVisible());
        EXPECT_EQ (access().presetList().getSelectedRow(), 0);
    }

    // A file that cannot be parsed still gets a row. Loading it has to fail before anything is
    // touched: no path is recorded, no rescue snapshot is taken and the browser stays open with
    // the message.
    TEST_F (BrowserLoad, AnUnreadableRowChangesNothingAndADoubleClickLoadsAndCloses)
    {
        const auto warm = addPreset ("Warm");
        const auto broken = root.getChildFile (juce::String ("Broken") + presetFileExtension);
        ASSERT_TRUE (broken.replaceWithText ("not a preset"));
        showAtDesignSize();
        const auto brokenRow = access().rows().indexOf (broken.getFullPathName());
        const auto warmRow = access().rows().indexOf (warm.getFullPathName());

        access().loadRow (brokenRow, true);
        EXPECT_EQ (access().statusText(), "PRESET - could not read that file.");
        EXPECT_TRUE (processor.getLoadedPresetPath().isEmpty());
        EXPECT_FALSE (processor.getRescueSnapshot().available);
        EXPECT_TRUE (browser->isVisible());

        // The star box takes double clicks as star clicks; elsewhere the row loads and the browser closes.
        const auto h = access().presetList().getRowHeight();
        access().doubleClickRow (warmRow, k36test::mouseEvent (access().presetList(), k36test::Mods::left,
                                                               { (float) h / 2.0f, (float) h / 2.0f }, 2));
        EXPECT_TRUE (processor.getLoadedPresetPath().isEmpty());

        access().doubleClickRow (warmRow, k36test::mouseEvent (access().presetList(), k36test::Mods::left,
                                                               { 300.0f, (float) h / 2.0f }, 2));
        EXPECT_EQ (processor.getLoadedPresetPath(), warm.getFullPathName());
        EXPECT_FALSE (browser->isVisible());
    }

    // With nothing loaded, the first step forward takes the first row. From C a step forward wraps
    // to A, and from A a step back wraps to C.
    TEST_F (BrowserLoad, SteppingWrapsAroundTheFolder)
    {
        for (auto name : { "A", "B", "C" })
            addPreset (name);
        showAtDesignSize();

        const struct { int direction; const char* expected; } steps[] =
        {
            { +1, "A" }, { +1, "B" }, { +1, "C" }, { +1, "A" }, { -1, "C" }, { -1, "B" },
        };

        for (const auto& s : steps)
        {
            browser->stepPreset (s.direction);
            EXPECT_EQ (loadedFileName(), s.expected);
        }

        // The steps end on B, row 1 of three, so the remembered neighbours are rows 0 and 2. The
        // view key of a folder is "/" followed by its full path.
        EXPECT_EQ (access().stepPrevPath(), access().rows()[0]);
        EXPECT_EQ (access().stepNextPath(), access().rows()[2]);
        EXPECT_EQ (access().stepViewKey(), "/" + root.getFullPathName());
    }

    // Each load remembers the rows before and after the loaded one, together with the view they
    // were seen in. When the loaded file is gone from the list, a step goes to one of these
    // anchors, provided the same view is showing.
    TEST_F (BrowserLoad, AVanishedLoadedPresetStepsFromItsAnchorsOnlyInTheSameView)
    {
        addFolder ("Other");
        addPreset ("Other/X");
        for (auto name : { "A", "B", "C" })
            addPreset (name);
        showAtDesignSize();

        // B is loaded between A and C. Once it is deleted, the step forward has no row to start
        // from and takes the remembered C.
        access().loadRow (access().rowNames().indexOf ("B"), false);
        ASSERT_TRUE (root.getChildFile (juce::String ("B") + presetFileExtension).deleteFile());
        browser->refreshLists();

        browser->stepPreset (+1);
        EXPECT_EQ (loadedFileName(), "C");

        // The list holds A and C at this point, so both neighbours of C are A, one of them by
        // wrapping. D arrives after the load and is therefore no anchor: the step back gives A.
        access().loadRow (access().rowNames().indexOf ("C"), false);
        addPreset ("D");
        ASSERT_TRUE (root.getChildFile (juce::String ("C") + presetFileExtension).deleteFile());
        browser->refreshLists();
        browser->stepPreset (-1);
        EXPECT_EQ (loadedFileName(), "A");

        // Another folder: the anchors no longer apply.
        access().loadRow (access().rowNames().indexOf ("D"), false);
        ASSERT_TRUE (root.getChildFile (juce::String ("D") + presetFileExtension).deleteFile());
        addPreset ("Other/Y");
        // D's anchors belong to the root view. In Other, which now holds X and Y, the step starts
        // afresh with the first row.
        access().showFolder (folderIndex (root.getChildFile ("Other")));
        browser->stepPreset (+1);
        EXPECT_EQ (loadedFileName(), "X");

        // Back in the view they were taken in, they apply again: X was loaded between Y and Y.
        ASSERT_TRUE (juce::File (processor.getLoadedPresetPath()).deleteFile());
        access().showFavourites();
        addPreset ("Other/Z");
        access().showFolder (folderIndex (root.getChildFile ("Other")));
        // The rows are now Y and Z. Landing on Y, and not on the new last row Z, shows that the
        // anchor was used, even after a visit to Favourites.
        browser->stepPreset (-1);
        EXPECT_EQ (loadedFileName(), "Y");
    }

    // With two rows of the same name and no path to tell them apart, the step counts from the
    // later one. Counting from the earlier one could lead straight to its namesake.
    TEST_F (BrowserLoad, SteppingFindsTheLaterOfTwoFavouritesByNameWithoutALoadedPath)
    {
        addFolder ("One");
        addFolder ("Two");
        const auto first = addPreset ("One/Same");
        const auto second = addPreset ("Two/Same");
        const auto other = addPreset ("Other");
        juce::String error;
        for (const auto& f : { first, second, other })
            ASSERT_TRUE (toggleFavourite (f, error));

        showAtDesignSize();
        access().showFavourites();
        access().loadRow (access().rows().indexOf (first.getFullPathName()), false);
        processor.clearLoadedPreset();   // as after a host restore: only the name is left

        // Taking the larger index keeps the test independent of the order in which the two
        // namesakes are listed. With three rows and the later one at 2, the expected row is (2 +
        // 1) % 3 = 0.
        const auto later = juce::jmax (access().rows().indexOf (first.getFullPathName()),
                                       access().rows().indexOf (second.getFullPathName()));
        const auto n = access().rows().size();
        browser->stepPreset (+1);
        EXPECT_EQ (processor.getLoadedPresetPath(), access().rows()[(later + 1) % n]);
    }

    // An empty result list must not make the step fall back to some other folder: it reports the
    // reason and loads nothing. The index is handed over before the search, which finds its rows
    // in it.
    TEST_F (BrowserLoad, SteppingThroughAnEmptySearchSaysSoAndChangesNothing)
    {
        addPreset ("Warm");
        showAtDesignSize();
        indexBank();
        search ("nothing matches this");
        ASSERT_EQ (access().view(), 2);
        ASSERT_TRUE (access().rows().isEmpty());

        browser->stepPreset (+1);
        EXPECT_EQ (access().statusText(),
                   "PRESET - nothing to step through: Search is empty. Open the browser and pick a folder.");
        EXPECT_TRUE (processor.getLoadedPresetPath().isEmpty());

        search ("warm");
        browser->stepPreset (+1);
        EXPECT_EQ (loadedFileName(), "Warm");
        // A search view's key is "?" followed by the searched text, so another text counts as
        // another view for the anchors.
        EXPECT_EQ (access().stepViewKey(), "?warm");
    }

    // B is written after the browser was made. A list read at that time would hold A alone, and
    // the second step would wrap back to A; reaching B shows that the folder was read again.
    // Stepping does not open the browser.
    TEST_F (BrowserLoad, SteppingWhileHiddenReReadsTheFolderFirst)
    {
        addPreset ("A");
        makeBrowser();
        addPreset ("B");

        browser->stepPreset (+1);
        browser->stepPreset (+1);
        EXPECT_EQ (loadedFileName(), "B");
        EXPECT_FALSE (browser->isVisible());
    }

    TEST_F (BrowserLoad, OpeningTheBrowserRevealsTheLoadedPresetInItsFolder)
    {
        addFolder ("Keys");
        addPreset ("Top");
        const auto keysPreset = addPreset ("Keys/Piano");
        makeBrowser();
        // This load goes through the processor and not through a browser row, so the browser has
        // to find the folder and the row by itself when it opens.
        k36test::loadFromBank (processor, keysPreset);

        browser->setSize (VLBankBrowser::designWidth, 368);
        browser->setShown (true);

        EXPECT_EQ (access().currentFolder(), folderIndex (root.getChildFile ("Keys")));
        // Two rows, Favourites and Search, stand above the folders in the list, hence the + 2.
        EXPECT_EQ (access().folderList().getSelectedRow(), access().currentFolder() + 2);
        EXPECT_EQ (access().presetList().getSelectedRow(), access().rows().indexOf (keysPreset.getFullPathName()));
        EXPECT_EQ (access().stepViewKey(), "/" + root.getChildFile ("Keys").getFullPathName());
        browser->setShown (false);
    }

    //==============================================================================
    TEST_F (BrowserLoad, MovingAPresetFollowsWithTheLoadedRecordAndItsStar)
    {
        const auto keys = addFolder ("Keys");
        const auto warm = addPreset ("Warm");
        juce::String error;
        ASSERT_TRUE (toggleFavourite (warm, error));
        showAtDesignSize();
        access().loadRow (access().rows().indexOf (warm.getFullPathName()), false);

        access().movePreset (warm.getFullPathName(), folderIndex (keys));

        const auto moved = keys.getChildFile (warm.getFileName());
        EXPECT_EQ (access().statusText(), "PRESET - moved \"Warm\" to \"Keys\".");
        EXPECT_TRUE (moved.existsAsFile());
        EXPECT_FALSE (warm.exists());
        EXPECT_EQ (processor.getLoadedPresetPath(), moved.getFullPathName());
        // Comparing the whole list shows that the star's old path was replaced and not kept beside
        // the new one. The view follows the preset into its new folder as well.
        EXPECT_EQ (getFavouriteFiles(), juce::StringArray (moved.getFullPathName()));
        EXPECT_EQ (access().currentFolder(), folderIndex (keys));
        EXPECT_EQ (access().presetList().getSelectedRow(), access().rows().indexOf (moved.getFullPathName()));
    }

    // None of these moves may touch a file, so the cases can share one bank and run in sequence.
    // Default is sent to the root it already lies in, yet gets the startup message: that check
    // comes before the "already in" one. Index 99 is past the last folder; index 1 is Keys, a
    // valid target for a preset that does not exist.
    TEST_F (BrowserLoad, PresetMovesThatAreRefused)
    {
        const auto keys = addFolder ("Keys");
        const auto defaultFile = addPreset ("Default");
        const auto warm = addPreset ("Warm");
        addPreset ("Keys/Warm");
        showAtDesignSize();

        const struct { juce::String path; int index; juce::String message; } cases[] =
        {
            { defaultFile.getFullPathName(), 0,
              "PRESET - \"Default\" is the startup preset and stays in the bank root. Nothing was moved." },
            { warm.getFullPathName(), 0, "PRESET - \"Warm\" is already in the top of the bank." },
            { warm.getFullPathName(), folderIndex (keys),
              "PRESET - \"Keys\" already has a \"Warm\". Rename one of them first; nothing was moved." },
            { warm.getFullPathName(), 99, "PRESET - that folder is no longer in the bank. Nothing was moved." },
            { root.getChildFile ("Gone.K36Preset").getFullPathName(), 1,
              "PRESET - \"Gone\" is gone (deleted or moved outside K36). Nothing was moved." },
        };

        for (const auto& c : cases)
        {
            access().movePreset (c.path, c.index);
            EXPECT_EQ (access().statusText(), c.message);
        }

        EXPECT_TRUE (warm.existsAsFile());
        EXPECT_TRUE (defaultFile.existsAsFile());
    }

    TEST_F (BrowserLoad, MovingAFolderKeepsItsLoadedPresetAndASaveWritesToTheNewPlace)
    {
        const auto keys = addFolder ("Keys");
        const auto pads = addFolder ("Pads");
        const auto soft = addPreset ("Pads/Soft");
        showAtDesignSize();
        access().showFolder (folderIndex (pads));
        access().loadRow (0, false);

        // The parent of "Keys/x" is Keys, so this drops the folder on itself.
        access().moveFolder (keys.getFullPathName(), folderIndex (keys.getChildFile ("x").getParentDirectory()));
        EXPECT_EQ (access().statusText(), "PRESET - cannot move \"Keys\" inside itself.");

        access().moveFolder (pads.getFullPathName(), folderIndex (keys));
        const auto movedSoft = keys.getChildFile ("Pads").getChildFile (soft.getFileName());
        EXPECT_EQ (access().statusText(), "PRESET - moved folder \"Pads\" to \"Keys\", with everything in it.");
        EXPECT_TRUE (movedSoft.existsAsFile());
        EXPECT_EQ (processor.getLoadedPresetPath(), movedSoft.getFullPathName());
        // Pads was the folder on show; after the move the browser shows the folder that received
        // it.
        EXPECT_EQ (access().folders()[access().currentFolder()], keys.getFullPathName());

        // SAVE writes to the loaded path. Had the move left the old path in the processor, this
        // would write Soft back to its former place, which the last check rules out.
        access().openSavePanel (false);
        access().pressSaveOk();
        EXPECT_EQ (access().statusText(), "PRESET - saved Soft (tone preset)");
        EXPECT_TRUE (movedSoft.existsAsFile());
        EXPECT_FALSE (soft.exists());

        // A folder below the moved one is refused just like the folder itself. The refresh is
        // needed first, because folderIndex() finds a folder only after the browser has read it.
        const auto sub = addFolder ("Keys/Pads/Sub");
        browser->refreshLists();
        access().moveFolder (keys.getFullPathName(), folderIndex (sub));
        EXPECT_EQ (access().statusText(), "PRESET - cannot move \"Keys\" inside itself.");
    }
}
