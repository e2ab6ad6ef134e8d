/*
 * Checks the translation between files in the preset bank and the text keys that name them.
 * favouriteKeyForFile gives an empty key when a file cannot be named, and fileForFavouriteKey
 * gives an empty juce::File when a key is refused, so both directions report failure through their
 * result. A key that is accepted has to lead back to the same file.
 */
#include "tests/presets/BankFixture.h"

#include "platform/PlatformFolders.h"

#include <unistd.h>

using PresetBank = k36test::BankFixture;

TEST_F (PresetBank, RootIsThePlatformBankFolderAndExists)
{
    EXPECT_EQ (root.getFullPathName(), platform::presetBankFolder().getFullPathName());
    EXPECT_TRUE (root.isDirectory());
}

TEST_F (PresetBank, KeysAreBankRelativeWithForwardSlashes)
{
    struct Case { juce::File file; juce::String key; };
    // The root itself has no key, since nothing is left of its path below the bank. The row with
    // two parent steps starts under the root but ends beside it, so comparing the start of the
    // unresolved path would not be enough.
    const Case cases[] = {
        { root.getChildFile ("Warm.K36Preset"),             "Warm.K36Preset" },
        { root.getChildFile ("Bass/Sub/Deep.K36Preset"),    "Bass/Sub/Deep.K36Preset" },
        { root.getChildFile ("Bass"),                       "Bass" },
        { root.getChildFile ("Caf\xc3\xa9 #1.K36Preset"),   juce::String::fromUTF8 ("Caf\xc3\xa9 #1.K36Preset") },
        { root,                                             "" },
        { juce::File(),                                     "" },
        { root.getParentDirectory().getChildFile ("X.K36Preset"), "" },
        { juce::File (root.getFullPathName() + "2/X.K36Preset"),  "" },   // a sibling sharing the prefix
        { juce::File (root.getFullPathName() + "/a/../../X.K36Preset"), "" },
        { root.getChildFile ("Back\\slash.K36Preset"),      "" },   // would not come back as the same file
        { root.getChildFile ("Line\nBreak.K36Preset"),      "" },
        { root.getChildFile ("~home/X.K36Preset"),          "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (favouriteKeyForFile (c.file), c.key) << c.file.getFullPathName();
}

TEST_F (PresetBank, KeysTurnBackIntoFilesBelowTheRoot)
{
    EXPECT_EQ (fileForFavouriteKey ("Bass/Warm.K36Preset"), root.getChildFile ("Bass").getChildFile ("Warm.K36Preset"));
    EXPECT_EQ (fileForFavouriteKey ("Warm.K36Preset"), root.getChildFile ("Warm.K36Preset"));

    const auto file = bankFile ("Deep/Warm.K36Preset");
    EXPECT_EQ (fileForFavouriteKey (favouriteKeyForFile (file)), file);
}

// Keys come from host states and the settings file: none may reach outside.
TEST_F (PresetBank, KeysThatTryToLeaveTheBankGiveNoFile)
{
    const auto outside = root.getParentDirectory().getChildFile ("outside");
    // The target really exists, so the keys that lead to it must be refused for where they point
    // and not because there is no file.
    ASSERT_TRUE (outside.getChildFile ("secret.K36Preset").create().wasOk());
    ASSERT_EQ (::symlink (outside.getFullPathName().toRawUTF8(), bankFile ("escape").getFullPathName().toRawUTF8()), 0);

    // Some of these would stay inside the bank, such as the ones with a dot step, a double slash
    // or a slash at the end. They are refused too, which leaves one spelling for each file. The
    // last key looks harmless as text, and only following the link shows that it leaves the bank.
    const juce::String keys[] = {
        "", "..", "../outside/secret.K36Preset", "../../../../etc/passwd", "Bass/../../outside/secret.K36Preset",
        "./Warm.K36Preset", "Bass/./Warm.K36Preset", "Bass//Warm.K36Preset", "Bass/", "/etc/passwd",
        "~/secret.K36Preset", "~root/x", "Bass\\..\\..\\x", "Line\nBreak.K36Preset", "Tab\there",
        keyOf ("escape/secret.K36Preset"),
    };

    for (const auto& key : keys)
        EXPECT_EQ (fileForFavouriteKey (key), juce::File()) << key;

    // This folder lies beside the bank, where the fixture does not clean up.
    outside.deleteRecursively();
}
