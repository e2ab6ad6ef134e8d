/*
 * Tests the list of starred presets, which is kept as one text in the global settings with a key
 * on each line. Most tests store a raw text with storeText, call one function and compare the list
 * that loadFavourites then returns, so lists that saveFavourites would not write can be tried as
 * well. Keys are paths relative to the bank root, and keyOf adds the case folder in front. Loading
 * and moving work on keys alone, while pruning and the file lookups also ask the disk. The fixture
 * empties the list after each test, which needs a settings folder that can be written.
 */
#include "tests/presets/BankFixture.h"

#include "presets/Favourites.h"
#include "presets/PresetBank.h"
#include "platform/PlatformFolders.h"
#include "core/GlobalSettings.h"
#include "tests/common/TestEnvironment.h"

namespace
{
    class Favourites : public k36test::BankFixture
    {
    protected:
        // Goes past saveFavourites on purpose, so the text may hold blank lines, repeats and
        // unusable keys. The folder is created first, since the settings file is saved inside it.
        void storeText (const juce::String& text)
        {
            ASSERT_TRUE (platform::settingsFolder().createDirectory());
            const auto settings = openGlobalSettings();
            settings->setValue ("favourites", text);
            ASSERT_TRUE (settings->save());
        }

        static juce::String storedText()
        {
            return openGlobalSettings()->getValue ("favourites");
        }

        // The file is empty, which is enough because the functions tested here look at its path
        // and kind, not its contents. create() also makes missing parent folders. EXPECT is used
        // because ASSERT cannot stand in a function that returns a value.
        juce::File makePreset (const juce::String& relativePath)
        {
            const auto file = bankFile (relativePath);
            EXPECT_TRUE (file.create().wasOk());
            return file;
        }

        // A file where the settings folder must be: every save fails.
        static void blockSettingsFolder()
        {
            // This also removes the settings file, and with it any stars stored earlier in the
            // test.
            platform::settingsFolder().deleteRecursively();
            ASSERT_TRUE (platform::settingsFolder().getParentDirectory().createDirectory());
            ASSERT_TRUE (platform::settingsFolder().replaceWithText ("blocked"));
        }

        // Has to run before the test ends, because the fixture's destructor opens the settings and
        // saves them.
        static void unblockSettingsFolder()
        {
            platform::settingsFolder().deleteFile();
        }

        juce::StringArray keys (std::initializer_list<const char*> relativePaths) const
        {
            juce::StringArray result;
            for (const auto* path : relativePaths)
                result.add (keyOf (path));
            return result;
        }
    };

    const juce::String cannotStar = "PRESET - that preset cannot be starred: its name or its folder's name holds a character "
                                    "the favourites list cannot store (a line break or a backslash), or it is not inside the "
                                    "preset bank. Rename it to star it.";
    const juce::String notSaved = "PRESET - the favourites list could not be saved (the settings file is not writable, or the "
                                  "disk is full). Nothing was changed; the stars are as they were.";
}

TEST_F (Favourites, LoadsLinesInOrderWithoutBlanksOrRepeats)
{
    // A lone carriage return ends a line too, so the text after the first B.K36Preset is a blank
    // line of two spaces and is dropped. The space before the next A.K36Preset stays and makes it
    // a key of its own, while the two plain repeats vanish. No such files exist; loading does not
    // ask for them.
    storeText ("A.K36Preset\r\n\nB.K36Preset\r  \n A.K36Preset\nA.K36Preset\nB/C.K36Preset\na.K36Preset");

    // Case variants are different files on this disk and stay apart.
    const juce::StringArray expected { "A.K36Preset", "B.K36Preset", " A.K36Preset", "B/C.K36Preset", "a.K36Preset" };
    EXPECT_EQ (loadFavourites(), expected);

    storeText ({});
    EXPECT_TRUE (loadFavourites().isEmpty());
}

TEST_F (Favourites, SavesAsOneLineFeedJoinedText)
{
    ASSERT_TRUE (saveFavourites ({ "A.K36Preset", "B/C.K36Preset" }));
    EXPECT_EQ (storedText(), "A.K36Preset\nB/C.K36Preset");
    EXPECT_TRUE (saveFavourites ({ "A.K36Preset", "B/C.K36Preset" }));   // unchanged: nothing to write
}

TEST_F (Favourites, ToggleStarsAndUnstarsInStarringOrder)
{
    const auto warm = makePreset ("Warm.K36Preset");
    const auto cold = makePreset ("Cold.K36Preset");
    juce::String error;

    // The result is the state after the call: true for starred, false for not starred.
    EXPECT_TRUE (toggleFavourite (warm, error));
    EXPECT_TRUE (toggleFavourite (cold, error));
    EXPECT_EQ (loadFavourites(), keys ({ "Warm.K36Preset", "Cold.K36Preset" }));

    EXPECT_FALSE (toggleFavourite (warm, error));
    // False also comes back when a call fails, so the empty error is what marks this as a
    // successful removal of the star.
    EXPECT_EQ (error, "");
    EXPECT_EQ (loadFavourites(), keys ({ "Cold.K36Preset" }));
}

TEST_F (Favourites, ToggleRefusesPresetsWithoutAKey)
{
    juce::String error;
    // Outside the bank there is no relative path to use as a key, and a backslash cannot be
    // stored. Both give the same message.
    EXPECT_FALSE (toggleFavourite (root.getParentDirectory().getChildFile ("Outside.K36Preset"), error));
    EXPECT_EQ (error, cannotStar);
    EXPECT_FALSE (toggleFavourite (bankFile ("Back\\slash.K36Preset"), error));
    EXPECT_EQ (error, cannotStar);
    EXPECT_TRUE (loadFavourites().isEmpty());
}

// Root ignores permissions, so the failure is built from a file where the
// settings folder must be: the list then reads as empty and cannot be saved.
TEST_F (Favourites, AFailedSaveReportsAndReturnsTheStateBeforeTheCall)
{
    const auto warm = makePreset ("Warm.K36Preset");
    blockSettingsFolder();

    juce::String error;
    // The preset was not starred before, so false is the unchanged state, and only the error shows
    // that starring failed.
    EXPECT_FALSE (toggleFavourite (warm, error));
    EXPECT_EQ (error, notSaved);
    EXPECT_FALSE (saveFavourites ({ "X.K36Preset" }));

    unblockSettingsFolder();
    // Shows that the failed calls left nothing that turns up once saving works again.
    EXPECT_TRUE (loadFavourites().isEmpty());
}

TEST_F (Favourites, RemovingAFolderDropsEverythingInsideButNotItsPrefixSiblings)
{
    // Three of the five go: the key Bass itself and the two that start with Bass and a slash.
    // Bassline/X shares the letters but not the slash, so it stays.
    storeText (keys ({ "Bass/Warm.K36Preset", "Bassline/X.K36Preset", "Bass/Sub/Deep.K36Preset", "Bass", "Other.K36Preset" })
                   .joinIntoString ("\n"));
    juce::String error;

    EXPECT_EQ (removeFavouritesUnder (bankFile ("Bass"), error), 3);
    EXPECT_EQ (error, "");
    EXPECT_EQ (loadFavourites(), keys ({ "Bassline/X.K36Preset", "Other.K36Preset" }));

    EXPECT_EQ (removeFavouritesUnder (bankFile ("Nothing"), error), 0);
    // The bank's parent has no key. It must match nothing, although the whole bank lies below it
    // on disk.
    EXPECT_EQ (removeFavouritesUnder (root.getParentDirectory(), error), 0);
}

TEST_F (Favourites, StarsFollowARenamedFolderAndLeaveOthersAlone)
{
    storeText (keys ({ "Bass/Warm.K36Preset", "Bassline/X.K36Preset", "Bass/Sub/Deep.K36Preset",
                       "bass/Warm.K36Preset", "Top.K36Preset" }).joinIntoString ("\n"));
    juce::String error;

    // Only the front part of a key is replaced, so Bass/Sub/Deep.K36Preset becomes
    // Low/Sub/Deep.K36Preset and keeps its place in the list. The lower-case bass folder is a
    // different one and is not touched.
    EXPECT_EQ (moveFavourites (bankFile ("Bass"), bankFile ("Low"), error), 2);
    EXPECT_EQ (error, "");
    EXPECT_EQ (loadFavourites(), keys ({ "Low/Warm.K36Preset", "Bassline/X.K36Preset", "Low/Sub/Deep.K36Preset",
                                         "bass/Warm.K36Preset", "Top.K36Preset" }));

    // A change of letter case is a move like any other.
    EXPECT_EQ (moveFavourites (bankFile ("Top.K36Preset"), bankFile ("TOP.K36Preset"), error), 1);
    EXPECT_TRUE (loadFavourites().contains (keyOf ("TOP.K36Preset")));
}

TEST_F (Favourites, MovesMergeRepeatsAndReportStarsThatCannotFollow)
{
    storeText (keys ({ "A/X.K36Preset", "B/X.K36Preset", "A/Y.K36Preset" }).joinIntoString ("\n"));
    juce::String error;

    // The result -2 means that stars exist under the old path but the new path can have no key,
    // being outside the bank or holding a backslash.
    EXPECT_EQ (moveFavourites (bankFile ("A"), root.getParentDirectory().getChildFile ("A"), error), -2);
    EXPECT_EQ (moveFavourites (bankFile ("A"), bankFile ("Bad\\Name"), error), -2);
    // Moving to the same path, from a folder without stars or from outside the bank gives 0: there
    // is nothing to move.
    EXPECT_EQ (moveFavourites (bankFile ("A"), bankFile ("A"), error), 0);
    EXPECT_EQ (moveFavourites (bankFile ("None"), bankFile ("Other"), error), 0);
    EXPECT_EQ (moveFavourites (root.getParentDirectory(), bankFile ("Other"), error), 0);
    // None of the five calls above may have changed the list.
    EXPECT_EQ (loadFavourites().size(), 3);

    // A/X becomes B/X, which is already starred, and A/Y becomes B/Y. Both count as moved, so the
    // result is 2, while the three stars merge into two.
    EXPECT_EQ (moveFavourites (bankFile ("A"), bankFile ("B"), error), 2);
    EXPECT_EQ (loadFavourites(), keys ({ "B/X.K36Preset", "B/Y.K36Preset" }));
}

// Pruning must never wipe the stars of a bank that is merely unreachable.
TEST_F (Favourites, PruningTable)
{
    struct Case { int present, missing, removed; };
    // In these rows a single missing star is always removed, even when no other is left. Two or
    // more go only while the present ones outnumber them: 3 present and 2 missing removes 2, but 2
    // and 2 or 1 and 3 removes none.
    const Case cases[] = { { 2, 2, 0 }, { 3, 2, 2 }, { 2, 1, 1 }, { 1, 1, 1 }, { 0, 1, 1 }, { 3, 0, 0 }, { 1, 3, 0 } };

    for (const auto& c : cases)
    {
        juce::StringArray stars;
        // Files made for one row stay for the next; only the stored list starts afresh. Names
        // beginning with Gone are never created.
        for (int i = 0; i < c.present; ++i)
            stars.add (favouriteKeyForFile (makePreset ("Here" + juce::String (i) + ".K36Preset")));
        for (int i = 0; i < c.missing; ++i)
            stars.add (keyOf ("Gone" + juce::String (i) + ".K36Preset"));

        storeText (stars.joinIntoString ("\n"));
        EXPECT_EQ (pruneMissingFavourites (true), c.removed) << c.present << " present, " << c.missing << " missing";
        EXPECT_EQ (loadFavourites().size(), stars.size() - c.removed);
    }

    storeText (keyOf ("Gone.K36Preset"));
    // With false nothing is removed, not even the single missing star that a call with true drops
    // in the table.
    EXPECT_EQ (pruneMissingFavourites (false), 0);
    EXPECT_EQ (loadFavourites().size(), 1);

    // A folder, an unusable key and an escaping key all count as missing.
    ASSERT_TRUE (bankFile ("Folder.K36Preset").createDirectory());
    makePreset ("Here3.K36Preset");
    makePreset ("Here4.K36Preset");
    // Here0 to Here2 are left from the table, so five present stars stand against three missing
    // ones, enough for pruning to go ahead.
    const auto present = keys ({ "Here0.K36Preset", "Here1.K36Preset", "Here2.K36Preset", "Here3.K36Preset", "Here4.K36Preset" });
    // The first bad key climbs back to the case folder through "..", the second leaves that folder
    // for the root's parent, and the third names a folder that merely looks like a preset.
    storeText (present.joinIntoString ("\n") + "\n" + keyOf ("Here0.K36Preset/..") + "\n../escape.K36Preset\n"
               + keyOf ("Folder.K36Preset"));
    EXPECT_EQ (pruneMissingFavourites (true), 3);
    EXPECT_EQ (loadFavourites(), present);
}

TEST_F (Favourites, FilesOfStarredPresetsThatExistInNaturalOrder)
{
    const auto ten = makePreset ("Preset 10.K36Preset");
    const auto two = makePreset ("preset 2.K36Preset");
    ASSERT_TRUE (bankFile ("Folder.K36Preset").createDirectory());
    storeText (keys ({ "Preset 10.K36Preset", "Gone.K36Preset", "Folder.K36Preset", "preset 2.K36Preset" }).joinIntoString ("\n"));

    // The order comes from the names, not from the list: numbers compare by value and letter case
    // is ignored, so "preset 2" precedes "Preset 10" although it was starred last.
    const juce::StringArray expected { two.getFullPathName(), ten.getFullPathName() };
    EXPECT_EQ (getFavouriteFiles(), expected);

    // Blank lines (even one naming a file), line ends of every kind and a
    // repeated key change nothing.
    const auto blank = getPresetBankRoot().getChildFile (" ");
    ASSERT_TRUE (blank.create().wasOk());
    storeText (keyOf ("Preset 10.K36Preset") + "\r\n\r\n \r \t\r" + keyOf ("preset 2.K36Preset") + "\n" + keyOf ("Preset 10.K36Preset") + "\n");
    EXPECT_EQ (getFavouriteFiles(), expected);
    // It lies in the bank root, outside the case folder, so the fixture would not remove it.
    EXPECT_TRUE (blank.deleteFile());
}

// A list handed over with a key twice answers at each place, as the same
// name in another folder and a missing one do at theirs.
TEST_F (Favourites, ExistingFilesAnswerEveryPlaceOfARepeatedKey)
{
    const auto here = makePreset ("A/Here.K36Preset");
    const auto other = makePreset ("B/Here.K36Preset");
    makePreset ("C/Else.K36Preset");
    // The alias points to Here.K36Preset, yet the answer for it must be the alias's own path.
    ASSERT_TRUE (here.createSymbolicLink (bankFile ("A/Alias.K36Preset"), false));

    const auto found = findExistingFavouriteFiles (keys ({ "A/Here.K36Preset", "A/Alias.K36Preset", "A/Gone.K36Preset", "A/Here.K36Preset",
                                                           "B/Here.K36Preset", "C/Here.K36Preset", "A/Alias.K36Preset" }));

    // Seven keys give seven answers in the same order, with an empty File where nothing exists.
    // C/Here.K36Preset is missing although C exists and other folders hold a file of that name.
    const std::vector<juce::File> expected { here, bankFile ("A/Alias.K36Preset"), {}, here, other, {}, bankFile ("A/Alias.K36Preset") };
    EXPECT_EQ (found, expected);
}

// Presets at the bank's top level share the folder with no name.
TEST_F (Favourites, StarsAtTheTopOfTheBankAreFoundThere)
{
    const auto top = getPresetBankRoot().getChildFile ("Top.K36Preset");
    ASSERT_TRUE (top.create().wasOk());

    // These keys are bare file names without a folder in front. The repeat is already gone after
    // loading, so the lookup below answers for two keys, not three.
    storeText ("Top.K36Preset\nGone at the top.K36Preset\nTop.K36Preset");
    EXPECT_EQ (getFavouriteFiles(), juce::StringArray (top.getFullPathName()));
    EXPECT_EQ (findExistingFavouriteFiles (loadFavourites()), (std::vector<juce::File> { top, {} }));

    // The fixture cleans the case folder only, so a file at the top of the bank has to be deleted
    // here.
    EXPECT_TRUE (top.deleteFile());
}

// Links on the way are followed as the bank's keys are: a star listed
// through a link must still lead to a preset inside the bank.
TEST_F (Favourites, FilesOfStarredPresetsBehindLinksAreListedOnlyWhenTheyStayInTheBank)
{
    const k36test::ScratchFolder outside;
    ASSERT_TRUE (outside.get().getChildFile ("Away.K36Preset").create().wasOk());
    const auto inBank = makePreset ("Real/Here.K36Preset");

    ASSERT_TRUE (outside.get().createSymbolicLink (bankFile ("OutFolder"), false));
    ASSERT_TRUE (outside.get().getChildFile ("Away.K36Preset").createSymbolicLink (bankFile ("Out.K36Preset"), false));
    ASSERT_TRUE (inBank.createSymbolicLink (bankFile ("Alias.K36Preset"), false));
    ASSERT_TRUE (bankFile ("Real").createSymbolicLink (bankFile ("RealAlias"), false));
    // Nowhere is never created, so this link has no file at its end.
    ASSERT_TRUE (bankFile ("Nowhere").createSymbolicLink (bankFile ("Dangling.K36Preset"), false));

    storeText (keys ({ "OutFolder/Away.K36Preset", "Out.K36Preset", "Alias.K36Preset", "RealAlias/Here.K36Preset",
                       "Dangling.K36Preset", "Real/Here.K36Preset" }).joinIntoString ("\n"));

    // Of six stars, three remain: two lead outside and one leads nowhere. Those reached through a
    // link keep the path they were starred under, so the same file appears once as Real/Here and
    // again through each alias.
    const juce::StringArray expected { bankFile ("Alias.K36Preset").getFullPathName(), inBank.getFullPathName(),
                                       bankFile ("RealAlias/Here.K36Preset").getFullPathName() };
    EXPECT_EQ (getFavouriteFiles(), expected);
}
