/*
 * Stores the starred presets as text in one global setting and rebuilds the list from it on each
 * call. An edit turns a File into a key, changes the list that loadFavourites returns, and has
 * saveFavourites write it back whole. For folders, the folder's key serves as a prefix of the keys
 * below it.
 */
#include "presets/Favourites.h"
#include "presets/PresetBank.h"
#include "platform/PlatformFolders.h"
#include "core/GlobalSettings.h"
#include "core/NameIndex.h"
#include "core/NaturalSort.h"

#include <string_view>
#include <vector>

namespace
{
    const char* const favouritesKey = "favourites";
    const char* const favouritesSeparator = "\n";

    const char* const notSavedMessage = "PRESET - the favourites list could not be saved (the settings file is not writable, "
                                        "or the disk is full). Nothing was changed; the stars are as they were.";

    bool sameKey (const juce::String& a, const juce::String& b)
    {
        return a == b;
    }

    // The key itself, or anything inside it when it names a folder.
    bool isAtOrInside (const juce::String& entry, const juce::String& key)
    {
        // The added slash keeps siblings apart: "Bass" covers "Bass/Deep" but not "Bass2/Deep".
        return sameKey (entry, key) || entry.startsWith (key + "/");
    }

    // The entries without repeats (as sameKey compares them), the first
    // spelling kept, in one pass however long the list is.
    juce::StringArray withoutRepeats (const juce::StringArray& entries)
    {
        // Views of the entries' own bytes: equal keys are equal bytes.
        NameIndex seen ((size_t) entries.size());
        juce::StringArray unique;
        unique.ensureStorageAllocated (entries.size());

        // The index hands back the number first stored for the same bytes, so it equals i only for
        // a key not seen before. Its views point into `entries`, which must stay unchanged during
        // the loop.
        for (int i = 0; i < entries.size(); ++i)
            if (seen.add (0, std::string_view (entries.getReference (i).toRawUTF8()), (uint32_t) i) == (uint32_t) i)
                unique.add (entries.getReference (i));

        return unique;
    }

    // As juce::String::containsNonWhitespaceChars judges it, without making a string of the line.
    bool hasNonWhitespace (std::string_view line) noexcept
    {
        const auto* end = line.data() + line.size();

        // The view has no terminator of its own, so the end address is what stops the loop.
        for (juce::CharPointer_UTF8 t (line.data()); t.getAddress() < end; ++t)
            if (! t.isWhitespace())
                return true;

        return false;
    }

    // The lines of the stored text (split at LF, CR or CRLF) that are not
    // blank, as views of its bytes.
    std::vector<std::string_view> keyLines (const juce::String& text)
    {
        // The views point into `text`, so the caller must keep that string alive and unchanged
        // while it uses them.
        std::vector<std::string_view> lines;
        const auto* start = text.toRawUTF8();

        for (auto* p = start;; ++p)
        {
            const auto c = *p;

            // The closing zero ends a line too, so a last key without a line break is still found:
            // "a\r\n\r\nb" gives "a" and "b".
            if (c == 0 || c == '\n' || c == '\r')
            {
                if (const std::string_view line (start, (size_t) (p - start)); hasNonWhitespace (line))
                    lines.push_back (line);

                if (c == 0)
                    break;

                // Looking one byte ahead stays inside the string, because c is not the terminator
                // here.
                if (c == '\r' && p[1] == '\n')
                    ++p;

                start = p + 1;
            }
        }

        return lines;
    }

    int countAtOrInside (const juce::StringArray& keys, const juce::String& key)
    {
        int count = 0;

        for (const auto& entry : keys)
            if (isAtOrInside (entry, key))
                ++count;

        return count;
    }
}

juce::StringArray loadFavourites()
{
    const auto text = openGlobalSettings()->getValue (favouritesKey);
    juce::StringArray lines;

    for (const auto line : keyLines (text))
        lines.add (juce::String::fromUTF8 (line.data(), (int) line.size()));

    return withoutRepeats (lines);
}

bool saveFavourites (const juce::StringArray& keys)
{
    const auto settings = openGlobalSettings();
    const auto text = keys.joinIntoString (favouritesSeparator);

    // An unchanged list counts as saved without a write to the settings file.
    if (settings->getValue (favouritesKey) == text)
        return true;

    settings->setValue (favouritesKey, text);

    // The framework writes the file but not its folder.
    return platform::globalSettingsFile().getParentDirectory().createDirectory() && settings->save();
}

bool toggleFavourite (const juce::File& preset, juce::String& error)
{
    error.clear();
    const auto key = favouriteKeyForFile (preset);

    if (key.isEmpty())
    {
        error = "PRESET - that preset cannot be starred: its name or its folder's name holds a character the favourites "
                "list cannot store (a line break or a backslash), or it is not inside the preset bank. Rename it to star it.";
        return false;
    }

    auto keys = loadFavourites();
    int found = -1;

    // The loop ends at the first match; loadFavourites has removed repeats, so there is no second
    // one to look for.
    for (int i = 0; i < keys.size() && found < 0; ++i)
        if (sameKey (keys[i], key))
            found = i;

    if (found >= 0)
        keys.remove (found);
    else
        keys.add (key);

    if (! saveFavourites (keys))
    {
        error = notSavedMessage;
        // After a failed save the answer is the state before the click: starred if the key was
        // found, unstarred if not.
        return found >= 0;
    }

    return found < 0;
}

int removeFavouritesUnder (const juce::File& presetOrFolder, juce::String& error)
{
    error.clear();
    const auto key = favouriteKeyForFile (presetOrFolder);

    if (key.isEmpty())
        return 0;

    juce::StringArray kept;
    int removed = 0;

    for (const auto& entry : loadFavourites())
    {
        if (isAtOrInside (entry, key))
            ++removed;
        else
            kept.add (entry);
    }

    if (removed > 0 && ! saveFavourites (kept))
        error = notSavedMessage;

    return removed;
}

int moveFavourites (const juce::File& from, const juce::File& to, juce::String& error)
{
    error.clear();
    const auto oldKey = favouriteKeyForFile (from);
    const auto newKey = favouriteKeyForFile (to);

    if (oldKey.isEmpty())
        return 0;

    // The negative count tells the caller how many stars would be left behind, and the stored list
    // is not touched.
    if (newKey.isEmpty())
        return -countAtOrInside (loadFavourites(), oldKey);

    if (oldKey == newKey)
        return 0;

    auto keys = loadFavourites();
    int moved = 0;

    for (auto& entry : keys)
    {
        if (isAtOrInside (entry, oldKey))
        {
            // With "Bass" renamed to "Low", "Bass/Deep" keeps its tail "/Deep" and becomes
            // "Low/Deep". An entry equal to the old key has an empty tail and becomes the new key
            // itself.
            entry = newKey + entry.substring (oldKey.length());
            ++moved;
        }
    }

    if (moved == 0)
        return 0;

    // A rewritten key can match one already in the list, so repeats are removed before saving. The
    // returned count still includes such an entry.
    if (! saveFavourites (withoutRepeats (keys)))
        error = notSavedMessage;

    return moved;
}

int pruneMissingFavourites (bool allowed)
{
    if (! allowed)
        return 0;

    const auto keys = loadFavourites();
    // The result runs parallel to `keys`, with an empty File at the index of each key that was not
    // found.
    const auto files = findExistingFavouriteFiles (keys);
    juce::StringArray kept;

    for (int i = 0; i < keys.size(); ++i)
        if (files[(size_t) i] != juce::File())
            kept.add (keys[i]);

    const auto missing = keys.size() - kept.size();

    // A single missing preset is dropped even when it is the whole list; the half rule starts at
    // two. With 2 of 4 missing, 4 >= 4 keeps everything, while with 2 of 5, 4 < 5 lets both go.
    if (missing == 0 || (missing >= 2 && missing * 2 >= keys.size()))
        return 0;

    // A failed save reports 0, as no star was dropped from the stored list.
    return saveFavourites (kept) ? missing : 0;
}

juce::StringArray getFavouriteFiles()
{
    // The keys as views of the setting's text: only the paths found become
    // strings, and the lookup answers a repeated key once.
    const auto text = openGlobalSettings()->getValue (favouritesKey);
    // The views reach into `text`, which therefore has to be a named local that outlives this
    // call.
    auto paths = findExistingFavouritePaths (keyLines (text));
    sortNaturally (paths);
    return paths;
}
