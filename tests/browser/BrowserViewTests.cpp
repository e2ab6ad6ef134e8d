// What the folder list and the preset list of each view hold.

#include "tests/browser/BrowserFixture.h"
#include "tests/browser/BankTestHelpers.h"

#include "presets/Favourites.h"
#include "presets/PresetBank.h"

namespace
{
    using k36test::BrowserFixture;

    // Starts at index 1 because index 0 is the root itself, which has no useful path relative to
    // itself. The list from the folder scan is full paths, so a child such as root/Bass 9/air
    // comes out as "Bass 9/air".
    juce::StringArray relativeFolders (const juce::StringArray& folders, const juce::File& root)
    {
        juce::StringArray names;
        for (int i = 1; i < folders.size(); ++i)
            names.add (juce::File (folders[i]).getRelativePathFrom (root));
        return names;
    }

    //==============================================================================
    class BrowserFolders : public BrowserFixture {};

    TEST_F (BrowserFolders, ListsTheRootThenEveryFolderInNaturalOrderWithoutHiddenOnesOrLinks)
    {
        addFolder ("bass 10");
        // This one call accounts for two expected entries, "Bass 9" and "Bass 9/Deep", since the
        // parent is a folder of the bank as well.
        addFolder ("Bass 9/Deep");
        addFolder ("Bass 9/air");
        addFolder ("Keys");
        // The inner folder has an ordinary name, so this also checks that the scan does not list
        // what lies below a hidden folder.
        addFolder (".hidden/inside");
        // Link points at Keys. If links were listed, an extra "Link" entry would appear in the
        // expected order below.
        ASSERT_TRUE (root.getChildFile ("Keys").createSymbolicLink (root.getChildFile ("Link"), false));

        makeBrowser();

        const auto& folders = access().folders();
        ASSERT_FALSE (folders.isEmpty());
        EXPECT_EQ (folders[0], root.getFullPathName());
        // Natural order compares runs of digits as numbers and ignores case, so "Bass 9" precedes
        // "bass 10" although '1' sorts before '9'. A folder's children follow it directly, before
        // its next sibling.
        EXPECT_EQ (relativeFolders (folders, root),
                   juce::StringArray ({ "Bass 9", "Bass 9/air", "Bass 9/Deep", "bass 10", "Keys" }));

        // Favourites and Search come first, then one row per folder.
        EXPECT_EQ (access().catModel().getNumRows(), folders.size() + 2);

        // Indexes count the sorted list with the root at 0: Bass 9 is 1, air 2, Deep 3, bass 10 4,
        // Keys 5. Depth is the number of path parts below the root, and the label joins those
        // parts with a middle dot. Index 99 lies past the end and gets the root's label and depth.
        const struct { int folder; const char* label; int depth; } cases[] =
        {
            { 0, "All / root", 0 },
            { 1, "Bass 9", 1 },
            { 2, "Bass 9 \xc2\xb7 air", 2 },
            { 5, "Keys", 1 },
            { 99, "All / root", 0 },
        };

        for (const auto& c : cases)
        {
            // The label must be decoded as UTF-8, because the middle dot is the two bytes c2 b7,
            // which the plain const char* constructor of juce::String does not expect.
            EXPECT_EQ (access().folderLabel (c.folder), juce::String (juce::CharPointer_UTF8 (c.label))) << c.folder;
            EXPECT_EQ (access().folderDepth (c.folder), c.depth) << c.folder;
        }
    }

    TEST_F (BrowserFolders, ARebuildKeepsTheCurrentFolderAndPicksUpNewOnes)
    {
        addFolder ("A");
        addFolder ("C");
        addPreset ("C/One");
        makeBrowser();

        // With only A and C present, folder 2 is C.
        access().showFolder (2);
        ASSERT_EQ (access().rowNames(), juce::StringArray ({ "One" }));

        addFolder ("B");
        browser->refreshLists();

        EXPECT_EQ (relativeFolders (access().folders(), root), juce::StringArray ({ "A", "B", "C" }));
        // B sorts in between and pushes C from 2 to 3. The current folder is thus kept by its
        // path; keeping the number 2 would have switched the view to B.
        EXPECT_EQ (access().currentFolder(), 3);
        EXPECT_EQ (access().rowNames(), juce::StringArray ({ "One" }));
        // List row = folder index + 2, because Favourites and Search take rows 0 and 1, so folder
        // 3 is row 5.
        EXPECT_EQ (access().folderList().getSelectedRow(), 5);
        // A rebuild also records the bank's fingerprint as it stands on disk, here including the
        // new folder B.
        EXPECT_EQ (access().lastFingerprint(), computeBankFingerprint (root));
    }

    TEST_F (BrowserFolders, AVanishedCurrentFolderFallsBackToTheRootAndAMissingRootIsCreated)
    {
        addFolder ("Gone");
        addPreset ("Top");
        makeBrowser();
        access().showFolder (1);

        // The folder goes behind the browser's back, so the current folder is one that the next
        // rebuild cannot find.
        root.getChildFile ("Gone").deleteRecursively();
        browser->refreshLists();
        EXPECT_EQ (access().currentFolder(), 0);
        EXPECT_EQ (access().rowNames(), juce::StringArray ({ "Top" }));

        // With the whole root gone, a rebuild creates the directory again and ends with one entry,
        // the root, and no preset rows.
        root.deleteRecursively();
        browser->refreshLists();
        EXPECT_TRUE (root.isDirectory());
        EXPECT_EQ (access().folders().size(), 1);
        EXPECT_TRUE (access().rows().isEmpty());
    }

    //==============================================================================
    class BrowserPresetRows : public BrowserFixture {};

    TEST_F (BrowserPresetRows, AFolderListsItsOwnPresetsInNaturalOrderWithDefaultFirst)
    {
        // "Sub/Inner" lies one level deeper and must not show up among the rows of Leads, as a
        // folder's list does not descend. The odd capitals of "dEfAuLt" check that pinning it
        // first ignores case.
        for (const auto* name : { "Lead 10", "lead 2", "Bright", "dEfAuLt", "Sub/Inner" })
            addPreset (juce::String ("Leads/") + name);

        addPreset (".Hidden", {});
        // A file without the preset extension sits in the same folder and is expected to be left
        // out of the rows.
        root.getChildFile ("Leads/notes.txt").replaceWithText ("x");
        makeBrowser();

        access().showFolder (1);
        // Default is pinned ahead of the sort; the rest is in natural order, so "lead 2" precedes
        // "Lead 10" in spite of case and digits.
        EXPECT_EQ (access().rowNames(), juce::StringArray ({ "dEfAuLt", "Bright", "lead 2", "Lead 10" }));

        // Hidden presets are listed; only the index and the folder list skip hidden entries.
        access().showFolder (0);
        EXPECT_EQ (access().rowNames(), juce::StringArray ({ ".Hidden" }));
        EXPECT_EQ (access().view(), 0);
        EXPECT_EQ (access().presetModel().getNumRows(), 1);
        // In a juce::ListBox, -1 means that no row is selected: changing the folder does not
        // select a preset by itself.
        EXPECT_EQ (access().presetList().getSelectedRow(), -1);
    }

    TEST_F (BrowserPresetRows, TheDescriptionLineShowsTagsRoleAndNote)
    {
        addPreset ("Plain", "Round and warm.");
        addPreset ("Tagged", "Bite.", { "warm", "Vocal" });
        addPreset ("Role", "Mid half.", {}, 1);
        // The description already names the mode, so the "[role: ...]" prefix is expected to be
        // left off. "Role" above has no such mention and gets the prefix.
        addPreset ("Role said", "Saved in SIDE mode. Side half.", {}, 2);
        addPreset ("Empty");
        // Writes plain text under the preset extension, so the row is listed by its file name but
        // its contents cannot be parsed.
        root.getChildFile (juce::String ("Broken") + ".K36Preset").replaceWithText ("not a preset");
        makeBrowser();

        const auto rows = access().rowNames();
        // Looks the row up by name because the sorted order differs from the order in which the
        // presets were added.
        const auto infoOf = [this, &rows] (const char* name)
        {
            access().showRowInfo (rows.indexOf (name));
            return access().infoText();
        };

        EXPECT_EQ (infoOf ("Plain"), "Round and warm.");
        // Tags come first in their stored order and case, then a middle dot with two spaces on
        // both sides, then the description.
        EXPECT_EQ (infoOf ("Tagged"), juce::String (juce::CharPointer_UTF8 ("warm, Vocal  \xc2\xb7  Bite.")));
        EXPECT_EQ (infoOf ("Role"), "[role: MID]  Mid half.");
        EXPECT_EQ (infoOf ("Role said"), "Saved in SIDE mode. Side half.");
        EXPECT_EQ (infoOf ("Empty"), "");
        EXPECT_EQ (infoOf ("Broken"), "(unreadable preset)");
        // A row number past the end clears the line, so the previous preset's text does not
        // linger.
        access().showRowInfo (99);
        EXPECT_EQ (access().infoText(), "");
    }

    TEST_F (BrowserPresetRows, ArrowKeysMoveThroughTheRowsShowingEachDescription)
    {
        addPreset ("A", "first");
        addPreset ("B", "second");
        showAtDesignSize();
        auto& list = access().presetList();
        // Gives the down key a starting point; the next press then goes from row 0 to row 1.
        list.selectRow (0);

        ASSERT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
        EXPECT_EQ (list.getSelectedRow(), 1);
        EXPECT_EQ (access().infoText(), "second");

        // At the end the key moves nothing, so nothing is shown or loaded again.
        access().showRowInfo (-1);
        // The line was just cleared, so an empty text after this press proves that the description
        // was not shown again. The key still counts as handled, although the selection stays on
        // the last row.
        ASSERT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
        EXPECT_EQ (access().infoText(), "");
        // A key the list has no use for returns false, which lets JUCE offer it to the parent
        // components.
        EXPECT_FALSE (list.keyPressed (juce::KeyPress ('x')));
    }

    TEST_F (BrowserPresetRows, ARowDragsItsPathOnlyWhenItIsTheOneSelected)
    {
        addPreset ("A");
        addPreset ("B");
        makeBrowser();

        juce::SparseSet<int> one, two;
        // A juce::Range excludes its end, so { 1, 2 } is row 1 alone, while { 0, 2 } below is rows
        // 0 and 1.
        one.addRange ({ 1, 2 });
        two.addRange ({ 0, 2 });

        EXPECT_EQ (access().presetModel().getDragSourceDescription (one).toString(), access().rows()[1]);
        // A void description tells the ListBox not to start a drag, so neither several rows nor an
        // empty selection can be dragged.
        EXPECT_TRUE (access().presetModel().getDragSourceDescription (two).isVoid());
        EXPECT_TRUE (access().presetModel().getDragSourceDescription ({}).isVoid());
    }

    //==============================================================================
    class BrowserFavourites : public BrowserFixture {};

    TEST_F (BrowserFavourites, TheViewListsExistingStarsFromTheSettingsFileInNaturalOrder)
    {
        addPreset ("Zed");
        addPreset ("Pads/Default");
        addPreset ("Pads/Air");
        // Stars are stored as paths relative to the bank root, extension included. "Pads/Gone" has
        // no file and must drop out of the view, and the stored order must not matter.
        ASSERT_TRUE (saveFavourites ({ "Zed.K36Preset", "Pads/Default.K36Preset", "Pads/Gone.K36Preset",
                                       "Pads/Air.K36Preset" }));
        makeBrowser();

        access().showFavourites();
        EXPECT_EQ (access().view(), 1);
        // Natural order of full paths; Default is not pinned here.
        EXPECT_EQ (access().rowNames(), juce::StringArray ({ "Air", "Default", "Zed" }));
        EXPECT_TRUE (access().isRowStarred (0));
    }

    TEST_F (BrowserFavourites, StarringARowWritesTheListAndSaysSo)
    {
        addPreset ("Warm");
        showAtDesignSize();

        ASSERT_FALSE (access().isRowStarred (0));
        access().toggleStar (0);
        EXPECT_TRUE (access().isRowStarred (0));
        // The star is written to the favourites list at once, not just kept in the browser's
        // memory.
        EXPECT_EQ (loadFavourites(), juce::StringArray ({ "Warm.K36Preset" }));
        EXPECT_EQ (access().statusText(), "PRESET - \"Warm\" starred.");

        access().toggleStar (0);
        EXPECT_FALSE (access().isRowStarred (0));
        EXPECT_TRUE (loadFavourites().isEmpty());
        EXPECT_EQ (access().statusText(), "PRESET - \"Warm\" un-starred.");
    }

    TEST_F (BrowserFavourites, UnstarringInTheViewRebuildsItAfterTheClick)
    {
        addPreset ("A");
        addPreset ("B");
        ASSERT_TRUE (saveFavourites ({ "A.K36Preset", "B.K36Preset" }));
        showAtDesignSize();
        access().showFavourites();

        access().toggleStar (0);
        // The row stays under the mouse while the click is handled ...
        EXPECT_EQ (access().rowNames(), juce::StringArray ({ "A", "B" }));
        // Delivers the posted rebuild. Rebuilding inside toggleStar() would change the rows while
        // the click on one of them is still being handled.
        ASSERT_TRUE (k36test::runPostedMessages());
        EXPECT_EQ (access().rowNames(), juce::StringArray ({ "B" }));
    }

    //==============================================================================
    class BrowserSearch : public BrowserFixture {};

    TEST_F (BrowserSearch, WordsMatchNamesFoldersDescriptionsAndTagsAllTogether)
    {
        addPreset ("Bass/Round", "Deep and warm");
        addPreset ("Bass/Bright", "", { "Warm", "edge" });
        addPreset (juce::String (juce::CharPointer_UTF8 ("Keys/Caf\xc3\xa9")), "Piano body");
        addPreset ("Keys/Plain");
        makeBrowser();
        // Search works on the index rather than on the disk, so the pass has to run after the
        // presets were added.
        indexBank();

        // Words are joined by "and", and each may match in a different place: "keys piano" takes
        // Keys from the folder and Piano from the description. Case and accents are ignored, so
        // "CAFE" finds Café. A word after # looks at tags alone: "#war" finds Bright through its
        // tag Warm but not Round, whose "warm" is in the description. A bare # finds presets with
        // some tag.
        const struct { const char* query; juce::StringArray names; } cases[] =
        {
            { "round",       { "Round" } },
            { "warm",        { "Bright", "Round" } },
            { "bass warm",   { "Bright", "Round" } },
            { "keys piano",  { juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")) } },
            { "CAFE",        { juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")) } },
            { "#war",        { "Bright" } },
            { "#",           { "Bright" } },
            { "warm #edge",  { "Bright" } },
            { "keys warm",   {} },
        };

        for (const auto& c : cases)
        {
            search (juce::CharPointer_UTF8 (c.query));
            EXPECT_EQ (access().view(), 2) << c.query;
            EXPECT_EQ (access().rowNames(), c.names) << c.query;
            EXPECT_EQ (access().matchCount(), c.names.size()) << c.query;
        }
    }

    TEST_F (BrowserSearch, ListsAtMost500RowsButCountsEveryMatch)
    {
        makeBrowser();

        juce::StringArray paths;
        // Only path strings are made here, without adding presets to the bank. The index built
        // from them goes straight into the browser, so the test does not depend on a poll pass.
        for (int i = 0; i < 731; ++i)
            paths.add (root.getChildFile ("Warm " + juce::String (i) + ".K36Preset").getFullPathName());

        access().setIndex (k36test::makeIndex (paths));
        search ("warm");

        // The cap applies to the rows, not to the count: matching goes on past row 500, and
        // matchCount() reports all 731.
        EXPECT_EQ (access().rows().size(), 500);
        EXPECT_EQ (access().matchCount(), 731);
        EXPECT_EQ (access().countLabel().getText(), "500 / 731");
        EXPECT_EQ (access().defaultStripText(), "showing the first 500 of 731 matches - type another word.");
    }

    TEST_F (BrowserSearch, PendingPathsStayHiddenUntilAnIndexFromALaterPassArrives)
    {
        const auto renamed = addPreset ("Old name");
        addPreset ("Other name");
        showAtDesignSize();
        indexBank();
        const auto olderIndex = access().index();

        // Marking the path makes the search leave out an entry that the current index still holds.
        access().markPendingPath (renamed.getFullPathName());
        search ("name");
        EXPECT_EQ (access().rowNames(), juce::StringArray ({ "Other name" }));

        // A pass that started before the change may have read the bank before it.
        access().indexReady (olderIndex->fingerprint, olderIndex, access().generation() - 1);
        EXPECT_EQ (access().rowNames(), juce::StringArray ({ "Other name" }));

        access().indexReady (olderIndex->fingerprint, olderIndex, access().generation());
        EXPECT_EQ (access().rowNames(), juce::StringArray ({ "Old name", "Other name" }));
    }

    TEST_F (BrowserSearch, StarredOnlyNarrowsTheResultsButDoesNotOpenTheSearchAlone)
    {
        addPreset ("Warm one");
        addPreset ("Warm two");
        ASSERT_TRUE (saveFavourites ({ "Warm two.K36Preset" }));
        makeBrowser();
        indexBank();

        // triggerClick() posts the click instead of performing it, so the messages must run before
        // the toggle state can be checked.
        access().starButton().triggerClick();
        ASSERT_TRUE (k36test::runPostedMessages());
        EXPECT_TRUE (access().starButton().getToggleState());
        // The filter by itself neither opens the search view nor narrows the folder's rows; "Warm
        // one" has no star and stays listed.
        EXPECT_EQ (access().view(), 0);
        EXPECT_EQ (access().rowNames(), juce::StringArray ({ "Warm one", "Warm two" }));

        search ("warm");
        EXPECT_EQ (access().rowNames(), juce::StringArray ({ "Warm two" }));

        // Switching the filter off while the search is open brings the other match back without
        // typing the query again.
        access().starButton().triggerClick();
        ASSERT_TRUE (k36test::runPostedMessages());
        EXPECT_EQ (access().rowNames(), juce::StringArray ({ "Warm one", "Warm two" }));
    }

    TEST_F (BrowserSearch, EmptyingTheBoxReturnsToTheFolderView)
    {
        addFolder ("Sub");
        addPreset ("Sub/Warm");
        makeBrowser();
        indexBank();
        access().showFolder (1);

        search ("warm");
        ASSERT_EQ (access().view(), 2);
        // Blanks alone count as an empty query, so this ends the search as clearing the box would.
        search ("  ");

        EXPECT_EQ (access().view(), 0);
        EXPECT_EQ (access().currentFolder(), 1);
        // The folder chosen before the search comes back with its selection: folder 1 + 2 leading
        // rows = row 3.
        EXPECT_EQ (access().folderList().getSelectedRow(), 3);
        EXPECT_EQ (access().countLabel().getText(), "");
    }
}
