/*
 * Checks how a role from 1 to 4 is marked in a preset's name, as a suffix, and in its note, as an
 * opening sentence. Both functions strip the marks already there, even stacked ones, and then add
 * the one for the given role if asked to and if the role exists. Saving again under another role
 * therefore replaces the mark instead of piling up marks.
 */
#include <gtest/gtest.h>

#include "presets/PresetRoles.h"

namespace
{
    // CharPointer_UTF8 is needed because a plain char pointer is taken as ASCII.
    const juce::String dash (juce::CharPointer_UTF8 (" \xe2\x80\x94 "));
}

TEST (PresetRoles, NamesAndSuffixes)
{
    EXPECT_STREQ (roleName (1), "MID");
    EXPECT_STREQ (roleName (2), "SIDE");
    EXPECT_STREQ (roleName (3), "L");
    EXPECT_STREQ (roleName (4), "R");
    EXPECT_STREQ (roleName (0), "NONE");
    EXPECT_STREQ (roleName (5), "NONE");
    EXPECT_STREQ (roleName (-1), "NONE");

    const juce::StringArray expected { dash + "MID", dash + "SIDE", dash + "L", dash + "R" };
    EXPECT_EQ (getRoleSuffixes(), expected);
    // Space, a three-byte dash, space. The longest suffix, SIDE, is therefore 9 bytes.
    EXPECT_EQ (juce::String (dash).getNumBytesAsUTF8(), 5u);
}

TEST (PresetRoles, NameSuffixTable)
{
    struct Case { juce::String name; bool apply; int role; juce::String result; };
    // Spaces after a suffix do not hide it. A mark has to match whole and in exact case, so MIDI
    // stays part of the name. If stripping leaves nothing, no suffix is added either.
    const Case cases[] = {
        { "Warm",                              true,  1, "Warm" + dash + "MID" },
        { "Warm",                              false, 1, "Warm" },
        { "Warm",                              true,  0, "Warm" },
        { "  Warm  ",                          true,  4, "Warm" + dash + "R" },
        { "Warm" + dash + "L" + dash + "MID",  true,  2, "Warm" + dash + "SIDE" },   // stacked suffixes all go
        { "Warm" + dash + "L" + dash + "MID",  false, 2, "Warm" },
        { "Warm" + dash + "R  ",               true,  3, "Warm" + dash + "L" },
        { dash + "MID",                        true,  1, "" },                      // nothing left to name
        { "Warm" + dash + "mid",               true,  1, "Warm" + dash + "mid" + dash + "MID" },   // exact case only
        { "Warm" + dash + "MIDI",              false, 0, "Warm" + dash + "MIDI" },
        { "Warm",                              true,  5, "Warm" },                  // no such role
    };

    for (const auto& c : cases)
        EXPECT_EQ (applyRoleToName (c.name, c.apply, c.role), c.result) << c.name << " " << c.role;
}

TEST (PresetRoles, NotePrefixTable)
{
    struct Case { juce::String note; bool apply; int role; juce::String result; };
    // An empty note takes the sentence without a trailing space, unlike an empty name, which stays
    // empty. Sentences are stripped only from the start of the note.
    const Case cases[] = {
        { "",                                           true,  3, "Saved in L mode." },
        { "Fat",                                        true,  1, "Saved in MID mode. Fat" },
        { " Fat ",                                      false, 1, "Fat" },
        { "Saved in MID mode. Saved in R mode. warm",   true,  0, "warm" },
        { "Saved in MID mode. Saved in R mode. warm",   true,  2, "Saved in SIDE mode. warm" },
        { "Saved in MID mode.",                         false, 0, "" },
        { "saved in MID mode. x",                       false, 0, "saved in MID mode. x" },
        { "x Saved in MID mode.",                       false, 0, "x Saved in MID mode." },
        { "Fat",                                        true,  7, "Fat" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (applyRoleToNote (c.note, c.apply, c.role), c.result) << c.note << " " << c.role;
}
