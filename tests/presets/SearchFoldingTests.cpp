/*
 * Pins how search text is normalised, split and matched. foldForSearch lower-cases, removes
 * accents and straightens quotes, dashes and special spaces; splitSearchWords cuts a query at
 * whitespace and folds the words; searchWordMatches tests one word against a text or, after a #,
 * against the tags. Query and searched text must both be folded, or equal words in different
 * spelling would miss each other.
 */
#include <gtest/gtest.h>

#include "presets/SearchFolding.h"

namespace
{
    // Takes numeric code points so that the accented test characters do not depend on the source
    // file's encoding.
    juce::String fromCodePoints (std::initializer_list<juce::juce_wchar> codePoints)
    {
        juce::String text;
        for (auto c : codePoints)
            text += c;
        return text;
    }
}

TEST (SearchFolding, FoldTable)
{
    struct Case { juce::String text; juce::String folded; };
    // Folding can lengthen a text: 0xc6 becomes the two letters ae, so positions in the folded
    // string do not map back to the original. The multiplication and division signs in the
    // accented range stay as they are.
    const Case cases[] = {
        { "Warm PAD 12",                                 "warm pad 12" },
        { fromCodePoints ({ 0xc6, 'r', 0xf8 }),          "aero" },
        { fromCodePoints ({ 0xdf }),                     "ss" },
        { fromCodePoints ({ 0x152, 0x153, 0xe6 }),       "oeoeae" },
        { fromCodePoints ({ 0xc9, 0x106, 0x179 }),       "ecz" },
        { fromCodePoints ({ 0x130, 0x131 }),             "ii" },
        { fromCodePoints ({ 0xd0, 0xf0, 0x110, 0x111 }), "dddd" },
        { fromCodePoints ({ 0xd8, 0xde, 0xfe, 0x126 }),  "otth" },
        { fromCodePoints ({ 0x132, 0x138, 0x13f, 0x142, 0x149, 0x14a, 0x166, 0x17f }), "jkllnnts" },
        { fromCodePoints ({ 0xd7, 0xf7 }),               fromCodePoints ({ 0xd7, 0xf7 }) },
        { fromCodePoints ({ 0xff, 0x178, 0x17e }),       "yyz" },
        { fromCodePoints ({ 0x2018, 0x2019, 0x201b }),   "'''" },
        { fromCodePoints ({ 0x201c, 0x201d, 0x201e }),   "\"\"\"" },
        { fromCodePoints ({ 0x2010, 0x2013, 0x2015, 0x2212 }), "----" },
        { fromCodePoints ({ 0xa0, 0x2007, 0x202f }),     "   " },
        { fromCodePoints ({ 0x3a9, 0x416 }),             fromCodePoints ({ 0x3c9, 0x436 }) },   // beyond the table
        { fromCodePoints ({ 0x1d400, 0x1f3b8 }),         fromCodePoints ({ 0x1d400, 0x1f3b8 }) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (foldForSearch (c.text), c.folded) << c.text;
}

TEST (SearchFolding, EveryLatinLetterFoldsToOneLowerCaseAsciiLetter)
{
    for (juce::juce_wchar c = 0xc0; c <= 0x17f; ++c)
    {
        // Two of these are signs and the other five fold to two letters; the table above covers
        // them.
        if (c == 0xd7 || c == 0xf7 || c == 0xc6 || c == 0xe6 || c == 0xdf || c == 0x152 || c == 0x153)
            continue;

        const auto folded = foldForSearch (juce::String::charToString (c));
        ASSERT_EQ (folded.length(), 1) << std::hex << (int) c;
        EXPECT_TRUE (folded[0] >= 'a' && folded[0] <= 'z') << std::hex << (int) c;
    }
}

TEST (SearchFolding, SplitsQueriesIntoFoldedWords)
{
    const juce::StringArray expected { "cafe", "#warm", "o'neil" };
    // Runs of blanks, tabs and line ends give no empty words, and the # stays because matching
    // depends on it.
    EXPECT_EQ (splitSearchWords (fromCodePoints ({ ' ', 'C', 'a', 'f', 0xe9, '\t', '#', 'W', 'a', 'r', 'm', '\r', '\n',
                                                   'O', 0x2019, 'N', 'e', 'i', 'l', ' ', ' ' })),
               expected);
    EXPECT_TRUE (splitSearchWords (" \t ").isEmpty());
}

TEST (SearchFolding, WordMatchTable)
{
    const juce::StringArray tags { "dark", "bass" };

    struct Case { const char* word; const char* text; bool withTags; bool matches; };
    // Tags match on any part, so #ass finds bass whatever the text says. A lone # asks whether
    // there are tags at all: true with the list, false without.
    const Case cases[] = {
        { "",      "anything",      true,  true },
        { "warm",  "a warm pad",    true,  true },
        { "warm",  "a cold pad",    true,  false },
        { "#dar",  "no such text",  true,  true },
        { "#ass",  "",              true,  true },
        { "#warm", "warm",          true,  false },   // a tag word looks only at tags
        { "#",     "",              true,  true },
        { "#",     "",              false, false },
        { "#dark", "dark",          false, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (searchWordMatches (c.word, c.text, c.withTags ? tags : juce::StringArray()), c.matches)
            << c.word << " in " << c.text;

    // A query typed with either apostrophe finds both spellings.
    const auto typed = foldForSearch ("o'neil");
    EXPECT_TRUE (searchWordMatches (typed, foldForSearch (fromCodePoints ({ 'O', 0x2019, 'N', 'e', 'i', 'l' })), {}));
}
