#include <gtest/gtest.h>

#include "core/NaturalSort.h"

namespace
{
    // Pieces that meet every branch of the natural compare: runs of white
    // space (also non-ASCII), digit runs with and without leading zeros and
    // longer than any machine number, letters in both cases (also beyond
    // ASCII, and ones whose upper case is ASCII), control characters, and
    // punctuation on both sides of the digits and letters (also beyond ASCII).
    const char* const pieces[] = {
        " ", "  ", "\t", "0", "00", "1", "7", "10", "09", "98765432109876543210", "a", "A", "b", "B", "z", "s", "i",
        "\xc3\xa9", "\xc3\x89", "\xc3\x9f", "\xc5\xbf", "\xc4\xb1", "\xe2\x80\x83", "\xef\xbc\x91", "\xe2\x80\x94",
        "\x01", "\x1f", "!", "/", ".", "-", ":", "@", "[", "_", "`", "{", "~", "\x7f",
    };

    juce::String randomText (juce::Random& random, int maxPieces)
    {
        juce::String text;

        for (int n = random.nextInt (maxPieces + 1); --n >= 0;)
            text += juce::String::fromUTF8 (pieces[random.nextInt ((int) std::size (pieces))]);

        return text;
    }

    void expectFrameworkOrder (const juce::StringArray& strings)
    {
        auto expected = strings;
        expected.sortNatural();

        auto sorted = strings;
        sortNaturally (sorted);

        ASSERT_EQ (sorted, expected);
    }
}

// The lists shown in the browser must keep the framework's order exactly,
// including where strings tie (case, white space) and where all of them
// share a beginning that ends inside a run of digits or white space.
TEST (NaturalSort, GivesTheFrameworksOrderTiesIncluded)
{
    const char* const sharedBeginnings[] = {
        "", "/home/user/Presets/", "/home/user/Presets/Folder ", "/home/user/Presets/Folder 1", "Folder 00", " ", "a\xc3\xa9",
    };

    juce::Random random (20270105);

    // Short texts tie and repeat often; long ones share long stretches
    // beyond the beginning all of them share.
    for (const auto maxPieces : { 6, 40 })
    {
        for (const auto* beginning : sharedBeginnings)
        {
            for (int round = 0; round < 20; ++round)
            {
                juce::StringArray strings;

                for (int i = 0; i < 300; ++i)
                    strings.add (juce::String::fromUTF8 (beginning) + randomText (random, maxPieces));

                expectFrameworkOrder (strings);
            }
        }
    }
}

TEST (NaturalSort, OrderTable)
{
    const juce::StringArray cases[] = {
        {},
        { "only" },
        { "b", "a" },
        { "Preset 10", "Preset 9", "Preset 009", "preset 9", "Preset9", "Preset  9", "Preset 9 " },
        { "x/ a", "x/a", "x/\ta", "x/", "x/ ", "x" },
        { "a1b", "a01b", "a001b", "a1", "a10", "a1 0", "a" },
        { "same", "same", "Same", "same" },
        // Differences far past the first few bytes, some after zero-led digits.
        { "Bank/A long shared name 0001 x", "Bank/A long shared name 0001", "Bank/A long shared name 001",
          "Bank/A long shared name 0001 x", "Bank/A long shared name 00010", "Bank/A long shared name 0001 y",
          "Bank/A long shared name 1", "Bank/A long shared name 0001 xy", "Bank/A long shared name 0001 x " },
        // Numbers of hundreds of digits, around what one byte can count.
        { juce::String::repeatedString ("9", 300), "2", "1" + juce::String::repeatedString ("0", 256), "10",
          juce::String::repeatedString ("9", 255), juce::String::repeatedString ("9", 254), "1" + juce::String::repeatedString ("0", 254) },
    };

    for (const auto& strings : cases)
        expectFrameworkOrder (strings);
}
