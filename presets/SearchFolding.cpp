/*
 * Folds text to a plain lower-case form and tests query words against it. foldForSearch tries
 * foldToLetters for a two-letter spelling, then foldCharacter. splitSearchWords folds a query
 * before cutting it, so a no-break space separates words too. searchWordMatches folds nothing: its
 * word, text and tags must arrive folded.
 */
#include "presets/SearchFolding.h"
#include "platform/TextCase.h"

namespace
{
    // U+00C0 to U+017F: the base letter of each accented Latin letter, lower
    // case. '*' marks the few that fold to two letters or stay as they are.
    constexpr const char latinBaseLetters[] =
        "aaaaaa*ceeeeiiiidnooooo*ouuuuyt*"    // U+00C0
        "aaaaaa*ceeeeiiiidnooooo*ouuuuyty"    // U+00E0
        "aaaaaaccccccccddddeeeeeeeeeegggg"    // U+0100
        "gggghhhhiiiiiiiiiijjjjkkklllllll"    // U+0120
        "lllnnnnnnnnnoooooo**rrrrrrssssss"    // U+0140
        "ssttttttuuuuuuuuuuuuwwyyyzzzzzzs";   // U+0160

    // Six rows of 32 letters cover U+00C0 to U+017F; a dropped letter would shift every base
    // letter after it.
    static_assert (sizeof (latinBaseLetters) == 192 + 1);

    const char* foldToLetters (juce::juce_wchar c)
    {
        switch (c)
        {
            case 0x00df: return "ss";
            case 0x00c6: case 0x00e6: return "ae";
            case 0x0152: case 0x0153: return "oe";
            default: return nullptr;
        }
    }

    juce::juce_wchar foldCharacter (juce::juce_wchar c)
    {
        if (c < 0x80)
            return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;

        if (c >= 0xc0 && c <= 0x17f)
        {
            // U+00E9 gives index 0xe9 - 0xc0 = 41, the tenth letter of the second row, 'e'.
            // U+00D7, the multiplication sign, hits '*' and stays.
            const auto letter = latinBaseLetters[c - 0xc0];
            return letter == '*' ? c : (juce::juce_wchar) letter;
        }

        switch (c)
        {
            case 0x2018: case 0x2019: case 0x201b: return '\'';
            case 0x201c: case 0x201d: case 0x201e: return '"';
            case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212: return '-';
            case 0x00a0: case 0x2007: case 0x202f: return ' ';
            default: break;
        }

        return c < 0x10000 ? platform::toLowerWide (c) : c;
    }
}

juce::String foldForSearch (const juce::String& text)
{
    // A stream, not a string: the framework's string append measures the
    // whole text again for every character.
    juce::MemoryOutputStream folded;
    folded.preallocate (text.getNumBytesAsUTF8() + 1);

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        // Has to come before foldCharacter, which returns the characters marked '*' unchanged, so
        // U+00C6 would keep its case.
        if (const auto* letters = foldToLetters (*p))
            folded << letters;
        else
            folded.appendUTF8Char (foldCharacter (*p));
    }

    return folded.toUTF8();
}

juce::StringArray splitSearchWords (const juce::String& query)
{
    juce::StringArray words;

    for (const auto& piece : juce::StringArray::fromTokens (foldForSearch (query), " \t\r\n", {}))
        if (const auto word = piece.trim(); word.isNotEmpty())
            words.add (word);

    return words;
}

bool searchWordMatches (const juce::String& word, const juce::String& text, const juce::StringArray& tags)
{
    if (! word.startsWithChar ('#'))
        return word.isEmpty() || text.contains (word);

    // Tested before the bare "#", so that a preset without tags fails it.
    if (tags.isEmpty())
        return false;

    const auto tagPart = word.substring (1);
    if (tagPart.isEmpty())
        return true;

    for (const auto& tag : tags)
        if (tag.contains (tagPart))
            return true;

    return false;
}
