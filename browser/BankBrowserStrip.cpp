// The strip below the lists: timed bank messages, hover help, the selected
// preset's description and a default text about the current view.

#include "browser/VLBankBrowser.h"

#include "browser/BrowserText.h"

#include "platform/FileTimes.h"
#include "presets/PresetFile.h"
#include "core/PresetData.h"

namespace
{
    const char* const unreadableDescription = "  (unreadable preset)";
}

// While the browser is hidden, the text goes to onStatus if one is set and nothing is stored here,
// so such a message does not turn up when the browser is opened later. While it is visible, a new
// message replaces the current one and starts a full hold time of its own; there is no queue.
void VLBankBrowser::setStatus (const juce::String& text)
{
    if (! isVisible())
    {
        if (onStatus != nullptr)
            onStatus (text);

        return;
    }

    statusText = text;
    // 0 means "no message", so a deadline landing on it moves by a millisecond.
    statusDeadline = juce::jmax ((juce::uint32) 1, millisecondCounter() + (juce::uint32) statusHoldMs);
    repaint();
}

// Ends the message once its deadline has passed. The millisecond counter is unsigned and wraps at
// 32 bits, so the difference is read as a signed number instead of comparing the two values
// directly. With a deadline of 5, a counter of 4294967290 gives -11 and the message stays; a
// counter of 8 gives 3 and it ends.
void VLBankBrowser::expireStatus()
{
    if (statusDeadline == 0 || (juce::int32) (millisecondCounter() - statusDeadline) <= 0)
        return;

    statusDeadline = 0;
    statusText.clear();
    repaint();
}

// Picks one text by priority: timed message, hover help, info of the selected row, default. The
// lower ones are kept while a higher one shows, so the row info comes back by itself when the
// message ends and the pointer is over nothing that has help.
juce::String VLBankBrowser::stripText() const
{
    // An empty message also gets a deadline in setStatus; testing the text as well lets the lower
    // priorities show through in that case.
    if (statusDeadline != 0 && statusText.isNotEmpty())
        return statusText;

    if (hoverText.isNotEmpty())
        return hoverText;

    if (infoText.isNotEmpty())
        return infoText;

    return defaultStripText();
}

//==============================================================================
void VLBankBrowser::updateHoverHelp()
{
    // The pointer is asked for its position, so no mouse event is needed: if the rows change under
    // a resting pointer, the next call finds the new text.
    const auto text = hoverTextAt (getMouseXYRelative());

    // Comparing first keeps repeated calls cheap, since an unchanged text causes no repaint.
    if (text != hoverText)
    {
        hoverText = text;
        repaint();
    }
}

// A preset row under the pointer wins over general help. Empty space below the last row gives no
// valid row number and falls through to the help text of the list itself.
juce::String VLBankBrowser::hoverTextAt (juce::Point<int> position)
{
    if (presetList.getBounds().contains (position))
    {
        const auto inList = position - presetList.getPosition();
        const auto row = presetList.getRowContainingPosition (inList.x, inList.y);

        if (juce::isPositiveAndBelow (row, rows.size()))
            return presetHoverText (rows[row]);
    }

    return controlHoverText (position);
}

// Takes the description from the cheapest source that is still current: the index entry, then
// hoverCache, then the file itself. Both stored sources count only if their modification time
// equals the one read from disk now, so an edited preset shows its new text on the next hover.
juce::String VLBankBrowser::presetHoverText (const juce::String& path)
{
    const juce::File file (path);
    const auto mtime = platform::lastWriteTimeMsOrZero (file);
    juce::String description;

    const auto* entry = index != nullptr ? index->find (path) : nullptr;

    // An entry not parsed yet has no description to offer, so it is passed over just like one with
    // an outdated time.
    if (entry != nullptr && entry->parsed && entry->mtimeMs == mtime)
    {
        description = entry->readable ? hoverDescription (entry->tags, entry->description) : juce::String (unreadableDescription);
    }
    else if (const auto cached = hoverCache.find (path); cached != hoverCache.end() && cached->second.first == mtime)
    {
        description = cached->second.second;
    }
    else
    {
        PresetData preset;
        description = readPresetFile (file, preset) ? hoverDescription (preset.tags, preset.note)
                                                    : juce::String (unreadableDescription);
        // The unreadable result is cached too, so a broken file is not opened again on every
        // hover. It is retried when its time changes or after refreshLists clears the cache.
        hoverCache[path] = { mtime, description };
    }

    return file.getFileNameWithoutExtension() + description;
}

// Each part brings its own leading separator because the result is appended directly to the preset
// name. A preset with tags but no note still gets "(no description)" after the tags.
juce::String VLBankBrowser::hoverDescription (const juce::StringArray& tags, const juce::String& note)
{
    juce::String text;

    if (! tags.isEmpty())
        text << browserText::fieldSeparator() << tags.joinIntoString (", ");

    if (note.isNotEmpty())
        text << browserText::fieldSeparator() << note;
    else
        text << "  (no description)";

    return text;
}

// Looks the position up in a table of components and texts. The table is rebuilt on each call
// because some texts depend on state: the list text follows the view, and the rename and delete
// texts follow foldersActive, which says whether a folder or a preset was clicked last.
juce::String VLBankBrowser::controlHoverText (juce::Point<int> position) const
{
    const auto presetListText = [this]() -> juce::String
    {
        if (view == favouritesView)
            return "FAVOURITES - every starred preset in the bank; the folder each one lives in is shown on the right. "
                   "Click its star to un-star it. Click loads; DOUBLE click loads and closes. "
                   "The bar arrows step through this list while it is showing.";

        if (view == searchView)
            return "SEARCH RESULTS - presets from anywhere in the bank that match every word you typed; the folder each one "
                   "lives in is shown on the right. Click loads; DOUBLE click loads and closes. "
                   "UP from the first row goes back to the search box.";

        return "PRESETS - click the STAR to favourite; hover reads the description below; click loads; DOUBLE click loads "
               "and closes; DRAG onto a folder on the left to move it. RIGHT-CLICK for load / save here / rename / delete / "
               "tags. The bar arrows step through this same list.";
    };

    const std::pair<const juce::Component*, juce::String> controls[] =
    {
        { &folderList,
          "FOLDERS - click to browse; indent shows nesting. The top two rows are views, not places: FAVOURITES is every "
          "starred preset in the bank and SEARCH is whatever the box above matches. DRAG a preset onto a folder to move it, "
          "onto Favourites to star it (the file does not move), or a folder onto another to nest it; All / root moves things "
          "back to the top. RIGHT-CLICK for new / rename / delete. SAVE AS puts its new preset in the folder selected here; "
          "SAVE follows the loaded preset home." },
        { &presetList, presetListText() },
        { &newFolderButton,
          "NEW FOLDER - creates a folder inside the one selected on the left, so right-click the folder you want it under. "
          "Presets saved while it is selected go inside it." },
        { &saveButton,
          "SAVE - overwrites the preset you loaded, in its own folder, keeping its name and description. "
          "Nothing loaded? Use SAVE AS." },
        { &saveAsButton,
          "SAVE AS - names a new preset. Saved from MID/SIDE/L/R it becomes a ROLE preset: it restores that mode on load, "
          "gets the mode appended to its name, and seeds the description." },
        { &renameButton, foldersActive
              ? "RENAME - the FOLDER highlighted on the left, because that is what you clicked last. "
                "The presets inside keep their own names untouched."
              : "RENAME - renames the selected preset and re-edits its description. The role suffix is kept correct "
                "automatically. Click a folder on the left first if you mean to rename the folder." },
        { &deleteButton, foldersActive
              ? "DELETE - the FOLDER highlighted on the left, because that is what you clicked last. It says what is inside "
                "before it goes, and it goes to the Trash, so you can put it back."
              : "DELETE - the selected preset. It goes to the Trash, so you can put it back. Click a folder on the left "
                "first if you mean to delete the folder." },
        { &closeButton, "CLOSE - closes the browser. Nothing is saved or discarded by closing." },
        { &searchBox,
          "SEARCH - type any words: K36 shows the presets whose NAME, FOLDER, DESCRIPTION or TAGS contain EVERY word, "
          "ignoring case and accents. A word starting with # matches tags only, and a bare # means \"has any tag\". "
          "RETURN or DOWN enters the results; ESCAPE clears the box, and again closes the browser." },
        { &tagsButton,
          "TAGS - the bank's tags for the selected preset, ticked. One click adds or removes one. \"Edit description and "
          "tags...\" on the right-click menu is the full editor, and it is where a NEW tag is typed." },
        { &starButton,
          "STARRED ONLY - while lit, search results are restricted to favourites. It stacks with the search box; "
          "nothing else does." },
    };

    // The first visible control containing the point wins, so table order would matter if two
    // controls overlapped. Hidden controls keep their bounds and must be skipped explicitly.
    for (const auto& [control, text] : controls)
        if (control->isVisible() && control->getBounds().contains (position))
            return text;

    return {};
}

// The order of the cases matters: no index yet, more matches than rows, some matches, none so far,
// none at all. "Nothing matches" is reached only when no preset is left unparsed, because a
// pending one might still match.
juce::String VLBankBrowser::defaultStripText() const
{
    if (view != searchView)
        return "hover a preset to read what it does before loading it - click loads, double-click loads and closes.";

    const auto q = searchBox.getText().trim();
    const auto quoted = "\"" + q + "\"";

    if (index == nullptr)
        return "still reading the bank - " + quoted + " will be answered as soon as the first pass finishes.";

    // matchCount goes on counting after runSearch has stopped adding rows, so it can exceed
    // maxSearchRows and give the true total here.
    if (matchCount > maxSearchRows)
        return "showing the first " + juce::String (maxSearchRows) + " of " + juce::String (matchCount)
             + " matches - type another word.";

    const auto unparsed = index->unparsedCount;

    if (matchCount > 0)
    {
        // One match reads "1 match for", three read "3 matches for".
        auto text = juce::String (matchCount) + " match" + (matchCount == 1 ? "" : "es") + " for " + quoted
                  + " - the folder each one lives in is on the right.";

        if (unparsed > 0)
            text << " Still reading " << unparsed << " presets.";

        return text;
    }

    if (unparsed > 0)
        return "no match yet for " + quoted + " - still reading " + juce::String (unparsed) + " of "
             + juce::String ((int) index->entries.size()) + " presets.";

    auto text = "nothing matches " + quoted + ". Descriptions and tags are searched too; type #tag to search tags only.";

    if (starredOnly)
        text << " The star is lit, so only favourites were considered.";

    return text;
}
