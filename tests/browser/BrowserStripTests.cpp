// The help and status strip: timed messages, hover help and the default texts.

#include "tests/browser/BrowserFixture.h"
#include "tests/browser/BankTestHelpers.h"

namespace
{
    using k36test::BrowserFixture;

    // Checks which text the browser puts in its strip and for how long, against a fake clock that
    // moves only when a test adds to now. The timed tests set a message, advance now and call
    // tick() by hand, so no real waiting is involved. Other tests read the chosen text through
    // stripText(), ask hoverTextAt() for the help at a point, or ask defaultStripText() for the
    // fallback. showAtDesignSize() comes before timed messages and hover points, because a hidden
    // browser keeps no message and the points depend on laid-out controls.
    class BrowserStrip : public BrowserFixture
    {
    protected:
        // The lambda captures this and reads now on every call, so a test can change the time
        // after installing the clock. Install it before setStatus(), or the deadline is worked out
        // from another clock.
        void useClock()
        {
            access().setClock ([this] { return now; });
        }

        juce::uint32 now = 1000;
    };

    TEST_F (BrowserStrip, AMessageHolds4000MsAndGoesOnTheFirstTickAfter)
    {
        showAtDesignSize();
        useClock();

        browser->setStatus ("PRESET - hello.");
        EXPECT_EQ (access().stripText(), "PRESET - hello.");

        // The message was set at 1000, so its hold ends at 5000. This tick runs at 4999.
        now += 3999;
        access().tick();
        EXPECT_EQ (access().stripText(), "PRESET - hello.");

        // Exactly 5000: the deadline itself still belongs to the hold, so the message stays.
        now += 1;
        access().tick();
        EXPECT_EQ (access().stripText(), "PRESET - hello.");

        // At 5001 the tick clears both the text and the deadline; a deadline of 0 goes with having
        // no message.
        now += 1;
        access().tick();
        EXPECT_EQ (access().statusDeadline(), 0u);
        EXPECT_EQ (access().statusText(), "");
        EXPECT_NE (access().stripText(), "PRESET - hello.");
    }

    TEST_F (BrowserStrip, ANewMessageReplacesTheOldAndRestartsTheHold)
    {
        showAtDesignSize();
        useClock();

        browser->setStatus ("PRESET - first.");
        now += 3000;
        browser->setStatus ("PRESET - second.");
        // Now 7000. The first message alone would have ended at 5000, but the second was set at
        // 4000 and so holds until 8000.
        now += 3000;
        access().tick();
        EXPECT_EQ (access().stripText(), "PRESET - second.");
    }

    TEST_F (BrowserStrip, TheDeadlineSurvivesTheCounterWrapping)
    {
        showAtDesignSize();
        // Starts 1000 ms below the largest 32-bit value, so a deadline 4000 ms ahead wraps round
        // to 2999.
        now = 0xffffffffu - 1000u;
        useClock();

        browser->setStatus ("PRESET - across the wrap.");
        now += 3000;   // wraps past zero
        access().tick();
        EXPECT_EQ (access().stripText(), "PRESET - across the wrap.");

        // The counter goes from 1999 to 3499, past the wrapped deadline of 2999, which is 4500 ms
        // after the message was set.
        now += 1500;
        access().tick();
        EXPECT_EQ (access().statusText(), "");
    }

    TEST_F (BrowserStrip, WhileHiddenMessagesGoToTheEditorAndAreNotKept)
    {
        // makeBrowser() leaves the browser hidden, so setStatus() hands the text to the editor
        // instead of storing it. Showing the browser afterwards must not bring the old message
        // back.
        makeBrowser();
        browser->setStatus ("PRESET - while hidden.");

        EXPECT_EQ (editorMessages, std::vector<juce::String> { "PRESET - while hidden." });
        browser->setShown (true);
        EXPECT_EQ (access().statusText(), "");
        EXPECT_NE (access().stripText(), "PRESET - while hidden.");
        browser->setShown (false);
    }

    TEST_F (BrowserStrip, TheStripPrefersStatusThenHoverThenDescriptionThenDefault)
    {
        addPreset ("Warm", "Round lows.");
        showAtDesignSize();
        useClock();

        // With no message, no hover and no row description, the strip falls through to its default
        // text.
        EXPECT_EQ (access().stripText(),
                   "hover a preset to read what it does before loading it - click loads, double-click loads and closes.");

        access().showRowInfo (0);
        EXPECT_EQ (access().stripText(), "Round lows.");

        const auto overRow = access().presetList().getBounds().getTopLeft() + juce::Point<int> (60, 10);
        // hoverTextAt() returns the text for a point without moving the mouse. The expected string
        // goes through CharPointer_UTF8 because a plain char literal given to juce::String must be
        // ASCII.
        EXPECT_EQ (access().hoverTextAt (overRow), juce::String (juce::CharPointer_UTF8 ("Warm  \xc2\xb7  Round lows.")));

        // The row description set above is still there, so this shows that a timed message wins
        // over it.
        browser->setStatus ("PRESET - done.");
        EXPECT_EQ (access().stripText(), "PRESET - done.");
    }

    TEST_F (BrowserStrip, HoveringAPresetShowsItsNameTagsAndDescription)
    {
        // The initial letters fix the row order, so rows 0, 1 and 2 are the tagged, the described
        // and the unreadable preset.
        addPreset ("A tagged", "", { "warm", "dark" });
        addPreset ("B described", "Bright top.");
        root.getChildFile (juce::String ("C broken") + ".K36Preset").replaceWithText ("junk");
        showAtDesignSize();

        const auto rowPoint = [this] (int row)
        {
            // Rows are 20 pixels high and the extra 10 aims at the middle of one: row 2 gives y =
            // 50. Row 5 gives y = 110, well below the three rows, which end at 60.
            return access().presetList().getBounds().getTopLeft() + juce::Point<int> (80, 20 * row + 10);
        };

        const juce::String dot (juce::CharPointer_UTF8 ("  \xc2\xb7  "));
        EXPECT_EQ (access().hoverTextAt (rowPoint (0)), "A tagged" + dot + "warm, dark  (no description)");
        EXPECT_EQ (access().hoverTextAt (rowPoint (1)), "B described" + dot + "Bright top.");
        EXPECT_EQ (access().hoverTextAt (rowPoint (2)), "C broken  (unreadable preset)");

        // Below the last row the list's own help shows.
        EXPECT_TRUE (access().hoverTextAt (rowPoint (5)).startsWith ("PRESETS - "));
    }

    TEST_F (BrowserStrip, AHoveredPresetIsReadOncePerFileTime)
    {
        const auto file = addPreset ("Warm", "first note");
        showAtDesignSize();
        const auto overRow = access().presetList().getBounds().getTopLeft() + juce::Point<int> (60, 10);
        // An explicit time, a minute in the past, lets the test decide whether the file looks
        // changed, whatever the clock or the speed of the writes.
        const auto fileTime = juce::Time::currentTimeMillis() - 60000;
        k36test::setLastWriteTimeMs (file, fileTime);

        ASSERT_TRUE (access().hoverTextAt (overRow).endsWith ("first note"));

        // Same time: the cached text, although the file now says otherwise.
        addPreset ("Warm", "second note");
        // Rewriting the file moved its modification time, so it is put back to make the cached
        // text still count as current.
        k36test::setLastWriteTimeMs (file, fileTime);
        EXPECT_TRUE (access().hoverTextAt (overRow).endsWith ("first note"));

        // One millisecond of difference is enough to make the next hover read the file again.
        k36test::setLastWriteTimeMs (file, fileTime + 1);
        EXPECT_TRUE (access().hoverTextAt (overRow).endsWith ("second note"));
    }

    TEST_F (BrowserStrip, EachControlHasItsHelpAndNothingOutsideThem)
    {
        showAtDesignSize();

        // getBounds() is relative to the parent, so the centre is a valid hover point only for
        // controls placed directly in the browser. The bank has no presets here, so the centre of
        // the preset list gives the list's help and not a row's text.
        const auto helpOver = [this] (juce::Component& c) { return access().hoverTextAt (c.getBounds().getCentre()); };

        EXPECT_TRUE (helpOver (access().folderList()).startsWith ("FOLDERS - "));
        EXPECT_TRUE (helpOver (access().presetList()).startsWith ("PRESETS - "));
        EXPECT_TRUE (helpOver (access().searchBox()).startsWith ("SEARCH - "));
        EXPECT_TRUE (helpOver (access().starButton()).startsWith ("STARRED ONLY - "));

        const struct { const char* button; const char* help; } buttons[] =
        {
            { "NEW FOLDER", "NEW FOLDER - " }, { "SAVE", "SAVE - " }, { "SAVE AS", "SAVE AS - " },
            { "RENAME", "RENAME - renames the selected preset" }, { "DELETE", "DELETE - the selected preset." },
            { "CLOSE", "CLOSE - " }, { "TAGS", "TAGS - " },
        };

        for (const auto& b : buttons)
            EXPECT_TRUE (helpOver (access().button (b.button)).startsWith (b.help)) << b.button;

        // Over the strip itself, or the frame, there is no hover help.
        EXPECT_EQ (access().hoverTextAt ({ 300, 310 }), "");
        EXPECT_EQ (access().hoverTextAt ({ 2, 2 }), "");

        // The same list component serves both views, so its help has to follow the current view.
        access().showFavourites();
        EXPECT_TRUE (helpOver (access().presetList()).startsWith ("FAVOURITES - "));
    }

    TEST_F (BrowserStrip, TheSearchViewExplainsItsCount)
    {
        makeBrowser();

        // No index has been delivered yet, so the search cannot be answered, and the text says so
        // instead of reporting no matches.
        search ("warm");
        EXPECT_EQ (access().defaultStripText(),
                   "still reading the bank - \"warm\" will be answered as soon as the first pass finishes.");

        const auto path = [this] (const char* name) { return root.getChildFile (juce::String (name) + ".K36Preset").getFullPathName(); };
        // setIndex() only swaps the pointer, so each check runs a search afterwards to count
        // matches against the new index.
        access().setIndex (k36test::makeIndex ({ path ("Warm"), path ("Cold"), path ("Warmer") }));

        // The spaces are trimmed before matching and quoting. Only "Warmer" contains the word,
        // which gives the singular "match"; "warm" below finds both "Warm" and "Warmer".
        search (" warmer ");
        EXPECT_EQ (access().defaultStripText(),
                   "1 match for \"warmer\" - the folder each one lives in is on the right.");

        search ("warm");
        EXPECT_EQ (access().defaultStripText(),
                   "2 matches for \"warm\" - the folder each one lives in is on the right.");

        search ("hot");
        EXPECT_EQ (access().defaultStripText(),
                   "nothing matches \"hot\". Descriptions and tags are searched too; type #tag to search tags only.");

        // triggerClick() posts its click as a message, so the star changes only once the posted
        // messages have run.
        access().starButton().triggerClick();
        ASSERT_TRUE (k36test::runPostedMessages());
        EXPECT_TRUE (access().defaultStripText().endsWith (" The star is lit, so only favourites were considered."));

        // A copy is made so that unparsedCount can be changed before the index is handed over. One
        // of its two presets now counts as unread, which makes the answers below provisional.
        auto partial = std::make_shared<BankIndex> (*k36test::makeIndex ({ path ("Warm"), path ("Cold") }));
        partial->unparsedCount = 1;
        access().setIndex (partial);
        // The second click puts the star out again, so favourites no longer narrow the results.
        access().starButton().triggerClick();
        ASSERT_TRUE (k36test::runPostedMessages());

        search ("hot");
        EXPECT_EQ (access().defaultStripText(), "no match yet for \"hot\" - still reading 1 of 2 presets.");
        search ("warm");
        EXPECT_EQ (access().defaultStripText(),
                   "1 match for \"warm\" - the folder each one lives in is on the right. Still reading 1 presets.");
    }
}
