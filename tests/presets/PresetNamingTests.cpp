/*
 * Pins down how preset names, tags, tag lists and descriptions are validated, and how display
 * names and tags are cleaned up. The validators answer with a message, and an empty one means the
 * text is accepted, so a changed wording fails here. Where a text breaks several rules, the
 * expected message also fixes which rule is reported. The sanitising, splitting and joining
 * functions refuse nothing: they return a corrected text, which the tests compare.
 */
#include <gtest/gtest.h>

#include "presets/PresetNaming.h"
#include "presets/PresetTags.h"

namespace
{
    const char* const forbidden = "names cannot contain  / \\ : * ? \" < > |";
    const char* const tooLong = "that name is too long (the limit is 232 bytes - a role suffix counts, and accented or emoji "
                                "characters cost 2-4 bytes each).";
    const char* const reserved = "that name is reserved on Windows.";

    // U+00E9 takes two bytes in UTF-8, so the result has 2 * count bytes. That separates limits
    // counted in bytes from limits counted in characters.
    juce::String twoByteLetters (int count)
    {
        return juce::String::repeatedString (juce::String::charToString (0x00e9), count);
    }
}

TEST (PresetNaming, NameTable)
{
    struct Case { juce::String name; juce::String message; };
    // Names are trimmed before the checks, so "  .hidden" still has a leading dot. The byte limit
    // is met exactly by 116 two-byte letters (232 bytes) and passed by 117 (234). Reserved words
    // are compared in any case with the part before the first dot, less trailing spaces: "aux.a.b"
    // gives aux and "lpt9 .txt" gives lpt9. The match is on the whole part, which leaves CONSOLE,
    // COM10 and a bare LPT free.
    const Case cases[] = {
        { "Warm",                               "" },
        { "  Warm Pad  ",                       "" },
        { "   ",                                "the name is empty." },
        { "",                                   "the name is empty." },
        { "a/b",  forbidden }, { "a\\b", forbidden }, { "a:b", forbidden }, { "a*b", forbidden }, { "a?b", forbidden },
        { "a\"b", forbidden }, { "a<b", forbidden }, { "a>b", forbidden }, { "a|b", forbidden },
        { juce::String::repeatedString ("x", 299) + "?", forbidden },   // characters before length
        { juce::String::repeatedString ("x", 232), "" },
        { juce::String::repeatedString ("x", 233), tooLong },
        { twoByteLetters (116),                 "" },
        { twoByteLetters (117),                 tooLong },
        { "tab\there",                          "names cannot contain control characters." },
        { juce::String ("nul") + juce::String::charToString (1), "names cannot contain control characters." },
        { ".hidden",                            "a leading dot makes a hidden file the browser cannot show." },
        { "  .hidden",                          "a leading dot makes a hidden file the browser cannot show." },
        { "ends.",                              "names cannot end with a dot." },
        { "con", reserved }, { "CON", reserved }, { "Nul", reserved }, { "Com1.K36Preset", reserved },
        { "lpt9 .txt", reserved }, { "COM9", reserved }, { "aux.a.b", reserved },
        { "CONSOLE", "" }, { "COM10", "" }, { "COM0", "" }, { "xcon", "" }, { "LPT", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (validatePresetName (c.name), c.message) << c.name;
}

TEST (PresetNaming, TagTable)
{
    struct Case { juce::String tag; juce::String message; };
    // The limit of 24 holds after trimming. Lengths 25 and 26 are both here because the message
    // switches from "character" to "characters".
    const Case cases[] = {
        { "warm",                                  "" },
        { " warm ",                                "" },
        { juce::String::repeatedString ("t", 24),  "" },
        { twoByteLetters (24),                     "" },   // characters, not bytes
        { "  ",                                    "a tag cannot be empty." },
        { "a,b",                                   "a tag cannot contain a comma - the comma is what separates one tag from the next." },
        { "a\nb",                                  "a tag cannot contain control characters." },
        { "#warm",                                 "a tag cannot start with # - typing #warm in the search box means \"the tag warm\", "
                                                   "so a tag that started with one could never be searched for." },
        { juce::String::repeatedString ("t", 25),  "that tag is 1 character too long (the limit is 24)." },
        { juce::String::repeatedString ("t", 26),  "that tag is 2 characters too long (the limit is 24)." },
    };

    for (const auto& c : cases)
        EXPECT_EQ (validateTag (c.tag), c.message) << c.tag;
}

TEST (PresetNaming, TagListTable)
{
    juce::StringArray twelve, thirteen;
    // The first twelve go to one list and only t12 to the other. Adding the twelve afterwards
    // gives thirteen distinct valid tags, so the count is the sole rule broken.
    for (int i = 0; i < 13; ++i)
        (i < 12 ? twelve : thirteen).add ("t" + juce::String (i));
    thirteen.addArray (twelve);

    struct Case { juce::String text; juce::String message; };
    // Empty pieces between commas are skipped, so " , ," is a valid empty list although
    // validateTag refuses a blank tag. In "Warm, warm" the message names the later tag first. For
    // a bad tag the list passes on validateTag's own message.
    const Case cases[] = {
        { "",                                  "" },
        { " , ,",                              "" },
        { "dark, warm",                        "" },
        { twelve.joinIntoString (","),         "" },
        { thirteen.joinIntoString (", "),      "that is 13 tags; the limit is 12." },
        { "Warm, warm",                        "\"warm\" and \"Warm\" are the same tag (case does not make two). Remove one." },
        { "a, #b, b",                          validateTag ("#b") },
        { "a,, " + juce::String::repeatedString ("t", 25), "that tag is 1 character too long (the limit is 24)." },
    };

    for (const auto& c : cases)
        EXPECT_EQ (validateTagList (c.text), c.message) << c.text;
}

TEST (PresetNaming, DescriptionLimit)
{
    EXPECT_EQ (validateDescription (juce::String::repeatedString ("d", 200)), "");
    // Trimmed before counting, so 204 characters pass.
    EXPECT_EQ (validateDescription ("  " + juce::String::repeatedString ("d", 200) + "  "), "");
    EXPECT_EQ (validateDescription (twoByteLetters (200)), "");
    EXPECT_EQ (validateDescription (juce::String::repeatedString ("d", 201)), "description is 1 character over; the strip shows 200.");
    EXPECT_EQ (validateDescription (juce::String::repeatedString ("d", 210)), "description is 10 characters over; the strip shows 200.");
}

TEST (PresetNaming, SanitiseDropsInvisibleAndDirectionCharacters)
{
    juce::String text;
    // 0x9f and 0xa0 are neighbours: the first is a control character and goes, the no-break space
    // after it stays. The casts give the braced list the single element type it needs.
    for (const juce::juce_wchar c : { (juce::juce_wchar) ' ', (juce::juce_wchar) 'A', (juce::juce_wchar) 0x01, (juce::juce_wchar) 0x7f,
                                      (juce::juce_wchar) 0x9f, (juce::juce_wchar) 0x061c, (juce::juce_wchar) 'b',
                                      (juce::juce_wchar) 0x200e, (juce::juce_wchar) 0x200f, (juce::juce_wchar) 0x202a,
                                      (juce::juce_wchar) 0x202e, (juce::juce_wchar) 0x2066, (juce::juce_wchar) 0x2069,
                                      (juce::juce_wchar) 0xfeff, (juce::juce_wchar) 0x00a0, (juce::juce_wchar) 0x00e9,
                                      (juce::juce_wchar) 0x2014, (juce::juce_wchar) 0x1f3b8, (juce::juce_wchar) '\n' })
        text += c;

    juce::String expected ("Ab");
    for (const juce::juce_wchar c : { (juce::juce_wchar) 0x00a0, (juce::juce_wchar) 0x00e9,
                                      (juce::juce_wchar) 0x2014, (juce::juce_wchar) 0x1f3b8 })
        expected += c;

    EXPECT_EQ (sanitiseDisplayName (text), expected);
    EXPECT_EQ (sanitiseDisplayName ("  Warm  "), "Warm");
}

TEST (PresetNaming, SanitiseCutsAtACharacterBoundaryWithin1024Bytes)
{
    // 1023 bytes of ASCII then a two-byte letter: the letter does not fit.
    const auto text = juce::String::repeatedString ("x", 1023) + twoByteLetters (3);
    // The first two-byte letter would fill bytes 1024 and 1025. It is dropped whole, since half a
    // sequence would be invalid UTF-8.
    const auto cut = sanitiseDisplayName (text);
    EXPECT_EQ (cut, juce::String::repeatedString ("x", 1023));

    // 1022 + 2 = 1024 bytes: the limit itself is allowed.
    const auto exact = juce::String::repeatedString ("x", 1022) + twoByteLetters (1);
    EXPECT_EQ (sanitiseDisplayName (exact), exact);

    // 1200 bytes in all, of which 1024 / 4 = 256 whole emoji fit with no remainder.
    const auto emoji = juce::String::repeatedString (juce::String::charToString (0x1f3b8), 300);   // 4 bytes each
    EXPECT_EQ (sanitiseDisplayName (emoji).getNumBytesAsUTF8(), 1024u);
}

TEST (PresetTags, SplitAndJoinNormalise)
{
    // Pieces are trimmed and empty ones dropped, but order and repeats are kept, so the second a
    // survives.
    const juce::StringArray split { "a", "b", "a" };
    EXPECT_EQ (splitTags (" a,, b ,  ,a,"), split);
    EXPECT_TRUE (splitTags ("").isEmpty());
    // A comma inside a tag acts as a separator, so "b,c" comes out as two tags.
    EXPECT_EQ (joinTags ({ " a ", "", "b,c", "  " }), "a, b, c");
    EXPECT_EQ (joinTags ({}), "");
}
