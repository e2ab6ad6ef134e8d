/*
 * Writes small preset banks to disk, runs index and fingerprint passes over them and compares the
 * results with what was written. Where a test needs two passes, the second gets the first index as
 * its starting point, which is how the copying of unchanged entries and the read budget are
 * checked. The fingerprint test takes one sum before and one after a single change. The tag and
 * search tests fill entries by hand and touch no files.
 */
#include "browser/BankIndex.h"
#include "platform/FileTimes.h"
#include "presets/PresetFile.h"
#include "presets/SearchFolding.h"
#include "core/PresetData.h"
#include "tests/browser/BankTestHelpers.h"
#include "tests/common/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
    using k36test::TestBank;

    // Passes no stop callback, so a null result comes from the root and not from a stopped pass.
    // The previous index is borrowed, and callers hold it in a Ptr during the call.
    BankIndex::Ptr buildAll (const juce::File& root, const BankIndex* previous = nullptr)
    {
        return buildBankIndex (root, previous, nullptr);
    }

    juce::StringArray relativePaths (const BankIndex& index, const juce::File& root)
    {
        juce::StringArray paths;
        for (const auto& entry : index.entries)
            paths.add (juce::File (entry.path).getRelativePathFrom (root));
        return paths;
    }

    // A bank with folders, described and tagged presets, a damaged file,
    // hidden entries, writer temporaries, other files and links.
    class FixtureBank : public ::testing::Test
    {
    protected:
        FixtureBank()
        {
            bank.addPreset ("Warm", "A warm low end.", { "Warm", "Bass" });
            bank.addPreset ("Preset 2");
            bank.addPreset ("Preset 10");
            bank.addPreset ("Bass/Round", {}, { "Round" });
            bank.addPreset ("Bass/Deep/Sub", juce::CharPointer_UTF8 ("Sub bass, caf\xc3\xa9 style"));
            bank.addFile ("Bass/Broken.K36Preset", "not a preset at all");
            bank.addFile ("Loud.K36PRESET", "upper-case extension");
            bank.addFile ("readme.txt");
            bank.addFile (".Secret.K36Preset");
            bank.addFile (".cache/Inside.K36Preset");
            // Of the four names with "_temp" in them, this first one alone is missing from the
            // expected list. The test for a writer's temporary must therefore stay narrower than a
            // search for "_temp", or real presets would vanish from the bank.
            bank.addFile ("Lead_temp1a2b.K36Preset");
            bank.addFile ("Lead_tempo.K36Preset");
            bank.addFile ("_temp12.K36Preset");
            bank.addFile ("x_tempABCD.K36Preset");

            outside.get().getChildFile ("Far.K36Preset").replaceWithText ("x");
            // The link is made at the path given and points to the file the call is made on. The
            // last of the three closes a circle: a walk that followed it would go
            // Bass/Deep/Loop/Deep/Loop without end.
            EXPECT_TRUE (outside.get().createSymbolicLink (bank.file ("Linked"), false));
            EXPECT_TRUE (bank.file ("Warm.K36Preset").createSymbolicLink (bank.file ("Alias.K36Preset"), false));
            EXPECT_TRUE (bank.file ("Bass").createSymbolicLink (bank.file ("Bass/Deep/Loop"), false));
        }

        TestBank bank;
        k36test::ScratchFolder outside;
    };
}

TEST_F (FixtureBank, IndexHoldsEveryPresetOnceInNaturalOrder)
{
    const auto index = buildAll (bank.root());
    ASSERT_NE (index, nullptr);

    auto expected = juce::StringArray { "Warm.K36Preset", "Preset 2.K36Preset", "Preset 10.K36Preset", "Bass/Round.K36Preset",
                                        "Bass/Deep/Sub.K36Preset", "Bass/Broken.K36Preset", "Loud.K36PRESET",
                                        "Lead_tempo.K36Preset", "_temp12.K36Preset", "x_tempABCD.K36Preset" };
    auto found = relativePaths (*index, bank.root());
    // Compared before the lists are sorted, which discards the order of the index. A plain text
    // sort would put "Preset 10" first, as '1' comes before '2'.
    EXPECT_EQ (found.indexOf ("Preset 2.K36Preset") + 1, found.indexOf ("Preset 10.K36Preset"));

    found.sort (false);
    expected.sort (false);
    EXPECT_EQ (found, expected);   // no hidden entry, temporary, other file or anything behind a link

    for (size_t i = 1; i < index->entries.size(); ++i)
        EXPECT_TRUE (bankPathComesBefore (index->entries[i - 1].path, index->entries[i].path));

    // Equal sizes, and a lookup that returns the address of the very same entry, also rule out
    // duplicates: two entries with one path could not both be found at their own address.
    ASSERT_EQ (index->byPath.size(), index->entries.size());
    for (size_t i = 0; i < index->entries.size(); ++i)
        EXPECT_EQ (index->find (index->entries[i].path), &index->entries[i]);

    EXPECT_EQ (index->find (bank.file ("warm.K36Preset").getFullPathName()), nullptr);   // exact paths only
    EXPECT_EQ (index->unparsedCount, 0);
    EXPECT_NE (index->fingerprint, 0u);
    // Both ways of getting the sum must agree, or a fingerprint taken on its own could not be
    // compared with that of an index.
    EXPECT_EQ (index->fingerprint, computeBankFingerprint (bank.root()));
}

TEST_F (FixtureBank, EntriesCarryDescriptionTagsAndFoldedSearchText)
{
    const auto index = buildAll (bank.root());
    ASSERT_NE (index, nullptr);

    struct Case
    {
        const char* path;
        bool readable;
        juce::String description;
        juce::StringArray tags;
        juce::StringArray haystackHas;
    };

    // For Bass/Deep/Sub the search text holds the name followed by the folder, "sub bass/deep",
    // and "café" turns up as "cafe". The two unreadable files can still be found by name.
    const Case cases[] = {
        { "Warm.K36Preset", true, "A warm low end.", { "Warm", "Bass" }, { "warm", "a warm low end.", "warm bass" } },
        { "Bass/Round.K36Preset", true, "", { "Round" }, { "round bass", "round" } },
        { "Bass/Deep/Sub.K36Preset", true, juce::CharPointer_UTF8 ("Sub bass, caf\xc3\xa9 style"), {}, { "sub bass/deep", "cafe style" } },
        { "Bass/Broken.K36Preset", false, "", {}, { "broken bass" } },
        { "Lead_tempo.K36Preset", false, "", {}, { "lead_tempo" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        const auto* entry = index->find (bank.file (c.path).getFullPathName());
        ASSERT_NE (entry, nullptr);

        // True for the damaged files as well: parsed says that a read was tried, readable that it
        // succeeded.
        EXPECT_TRUE (entry->parsed);
        EXPECT_EQ (entry->readable, c.readable);
        EXPECT_EQ (entry->description, c.description);
        EXPECT_EQ (entry->tags, c.tags);
        ASSERT_EQ (entry->foldedTags.size(), c.tags.size());
        for (int i = 0; i < c.tags.size(); ++i)
            EXPECT_EQ (entry->foldedTags[i], foldForSearch (c.tags[i]));
        for (const auto& text : c.haystackHas)
            EXPECT_TRUE (entry->haystack.contains (text)) << entry->haystack;
        EXPECT_EQ (entry->mtimeMs, platform::lastWriteTimeMsOrZero (juce::File (entry->path)));
    }
}

// An absent root and a plain file are treated alike. An empty folder also has fingerprint 0, so
// that value alone cannot tell the cases apart, while the null index does.
TEST (BankIndex, MissingRootGivesNoIndexAndFingerprintZero)
{
    k36test::ScratchFolder scratch;
    const auto missing = scratch.get().getChildFile ("gone");
    const auto plainFile = scratch.get().getChildFile ("file");
    ASSERT_TRUE (plainFile.replaceWithText ("x"));

    for (const auto& root : { missing, plainFile })
    {
        EXPECT_EQ (buildAll (root), nullptr);
        EXPECT_EQ (computeBankFingerprint (root), 0u);
    }

    const auto empty = scratch.get().getChildFile ("empty");
    ASSERT_TRUE (empty.createDirectory());
    EXPECT_EQ (computeBankFingerprint (empty), 0u) << "an empty folder sums nothing";
    ASSERT_NE (buildAll (empty), nullptr);
    EXPECT_TRUE (buildAll (empty)->entries.empty());
}

TEST (BankIndex, StoppedPassGivesNoIndex)
{
    TestBank bank;
    bank.addPreset ("A");
    bank.addPreset ("Sub/B");

    // Asked before each of the three entries and the two reads, and once
    // after the walk.
    for (int stopAt = 1; stopAt <= 7; ++stopAt)
    {
        int checks = 0;
        // Stays true from the stopAt-th call on. With stopAt 3 the pass ends at its third
        // question, with checks at 3 and no index; with 7 all six questions are answered false and
        // the index is delivered.
        const auto index = buildBankIndex (bank.root(), nullptr, [&] { return ++checks >= stopAt; });
        EXPECT_EQ (index == nullptr, stopAt <= 6) << stopAt;
        EXPECT_EQ (checks, std::min (stopAt, 6)) << "nothing is asked after the stop";
    }
}

TEST (BankFingerprint, ChangesOnAddRemoveAndNewTimeOnly)
{
    struct Case
    {
        const char* what;
        bool changes;
        std::function<void (TestBank&, const juce::File& outside)> change;
    };

    // The fingerprint covers more than the index: a text file or an empty folder changes it,
    // though neither becomes an entry. The hidden file and the link go into the root itself, whose
    // own folder time moves with them and so cannot be part of the sum.
    const Case cases[] = {
        { "a preset added in the root", true, [] (TestBank& b, const juce::File&) { b.addPreset ("C"); } },
        { "a preset added in a subfolder", true, [] (TestBank& b, const juce::File&) { b.addPreset ("Sub/C"); } },
        { "another kind of file added", true, [] (TestBank& b, const juce::File&) { b.addFile ("notes.txt"); } },
        { "an empty folder added", true, [] (TestBank& b, const juce::File&) { b.file ("Empty").createDirectory(); } },
        { "a preset removed", true, [] (TestBank& b, const juce::File&) { b.file ("A.K36Preset").deleteFile(); } },
        { "a preset renamed", true, [] (TestBank& b, const juce::File&) { b.file ("A.K36Preset").moveFileTo (b.file ("Z.K36Preset")); } },
        { "a new last-write time", true, [] (TestBank& b, const juce::File&)
          {
              const auto file = b.file ("Sub/B.K36Preset");
              k36test::setLastWriteTimeMs (file, platform::lastWriteTimeMsOrZero (file) + 1);
          } },
        { "nothing", false, [] (TestBank&, const juce::File&) {} },
        { "every preset read", false, [] (TestBank& b, const juce::File&)
          {
              // An index pass reads the presets itself, so if reading changed the sum, a pass
              // would make the bank look altered.
              PresetData preset;
              EXPECT_TRUE (readPresetFile (b.file ("A.K36Preset"), preset));
              EXPECT_TRUE (readPresetFile (b.file ("Sub/B.K36Preset"), preset));
          } },
        { "a hidden file added in the root", false, [] (TestBank& b, const juce::File&) { b.addFile (".hidden"); } },
        { "a link added in the root", false, [] (TestBank& b, const juce::File& outside)
          { EXPECT_TRUE (outside.createSymbolicLink (b.file ("Link"), false)); } },
        { "a file added behind a link", false, [] (TestBank&, const juce::File& outside)
          { EXPECT_TRUE (outside.getChildFile ("New.K36Preset").replaceWithText ("x")); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TestBank bank;
        k36test::ScratchFolder outside;
        bank.addPreset ("A");
        bank.addPreset ("Sub/B");
        // Made before the first sum, so that the case that adds a file behind a link finds a link
        // that already belongs to the bank.
        ASSERT_TRUE (outside.get().createSymbolicLink (bank.file ("Sub/Outside"), false));

        const auto before = computeBankFingerprint (bank.root());
        c.change (bank, outside.get());
        const auto after = computeBankFingerprint (bank.root());

        // Without this, the cases that expect no change could pass by comparing zero with zero.
        EXPECT_NE (before, 0u);
        EXPECT_EQ (before != after, c.changes);
    }
}

// The write time decides whether an entry is copied from the previous index or read again; the
// content is not compared. Warm gets new content under its old time, Broken gets new content under
// a new one.
TEST (BankIndex, UnchangedEntriesAreCopiedAndChangedOnesReadAgain)
{
    TestBank bank;
    const auto warm = bank.addPreset ("Warm", "first");
    bank.addPreset ("Other", "other");
    const auto broken = bank.addFile ("Broken.K36Preset", "damaged");

    const auto first = buildAll (bank.root());
    ASSERT_NE (first, nullptr);

    // New content under the old time: a later pass must not read the file.
    const auto time = platform::lastWriteTimeMsOrZero (warm);
    bank.addPreset ("Warm", "second");
    k36test::setLastWriteTimeMs (warm, time);
    bank.addPreset ("Broken", "repaired");
    // One more than the time of the rewrite differs from the recorded time even if both writes
    // fell into the same clock tick.
    k36test::setLastWriteTimeMs (broken, platform::lastWriteTimeMsOrZero (broken) + 1);

    const auto second = buildAll (bank.root(), first.get());
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->find (warm.getFullPathName())->description, "first");
    EXPECT_EQ (second->find (broken.getFullPathName())->description, "repaired");
    EXPECT_TRUE (second->find (broken.getFullPathName())->readable);

    // Touched without a change of content: read again.
    k36test::setLastWriteTimeMs (warm, time + 1000);
    const auto third = buildAll (bank.root(), second.get());
    ASSERT_NE (third, nullptr);
    EXPECT_EQ (third->find (warm.getFullPathName())->description, "second");
    EXPECT_EQ (third->find (bank.file ("Other.K36Preset").getFullPathName())->description, "other");
}

// A pass lists all the files but reads no more than parseBudget of them. The rest wait with parsed
// false and are counted in unparsedCount.
TEST (BankIndex, ReadBudgetLeavesTheRestForLaterPasses)
{
    TestBank bank;
    constexpr int extra = 3;
    bank.addManyPresets ("Many", BankIndex::parseBudget + extra);

    const auto first = buildAll (bank.root());
    ASSERT_NE (first, nullptr);
    ASSERT_EQ ((int) first->entries.size(), BankIndex::parseBudget + extra);
    EXPECT_EQ (first->unparsedCount, extra);

    int parsed = 0;
    for (const auto& entry : first->entries)
    {
        if (entry.parsed)
        {
            ++parsed;
            EXPECT_TRUE (entry.readable);
            EXPECT_EQ (entry.description, "generated");
        }
        else
        {
            EXPECT_FALSE (entry.readable);
            EXPECT_TRUE (entry.description.isEmpty());
            // Name and folder are known without a read, so an unread preset can already be found
            // by them.
            EXPECT_EQ (entry.haystack, foldForSearch (juce::File (entry.path).getFileNameWithoutExtension() + " Many"));
        }
    }
    EXPECT_EQ (parsed, BankIndex::parseBudget);

    const auto second = buildAll (bank.root(), first.get());
    ASSERT_NE (second, nullptr);
    // Copied entries do not use up the budget. If they did, the three left over would stay unread
    // in this pass as well.
    EXPECT_EQ (second->unparsedCount, 0);
    for (const auto& entry : second->entries)
        EXPECT_TRUE (entry.parsed && entry.readable) << entry.path;
}

TEST (BankIndex, TagsCountedUnderTheirFoldedFormMostUsedFirst)
{
    BankIndex index;
    // Counted by folded form, "Warm" and "warm" make 2, "Dark" and "dark" make 2, "Bass" comes
    // twice and "Air" once. The empty tag gives nothing.
    for (const auto& tags : { juce::StringArray { "Warm", "Bass" }, juce::StringArray { "warm", "Dark" },
                              juce::StringArray { "Bass", "dark", "Air" }, juce::StringArray { "" } })
    {
        BankIndexEntry entry;
        entry.tags = tags;
        for (const auto& tag : tags)
            entry.foldedTags.add (foldForSearch (tag));
        index.entries.push_back (entry);
    }

    const auto tags = index.collectTags();
    ASSERT_EQ (tags.size(), 4u);

    // Equal counts are ordered by folded form, so bass, dark and warm stand in that order ahead of
    // air with its 1.
    const std::tuple<const char*, const char*, int> expected[] = {
        { "bass", "Bass", 2 }, { "dark", "Dark", 2 }, { "warm", "Warm", 2 }, { "air", "Air", 1 }
    };
    for (size_t i = 0; i < tags.size(); ++i)
    {
        EXPECT_EQ (tags[i].folded, std::get<0> (expected[i]));
        EXPECT_EQ (tags[i].spelling, std::get<1> (expected[i]));
        EXPECT_EQ (tags[i].count, std::get<2> (expected[i]));
    }
}

TEST (BankIndex, EveryWordMustMatch)
{
    BankIndexEntry tagged;
    tagged.haystack = "round bass/deep a soft low end warm";
    tagged.foldedTags = { "warm" };

    BankIndexEntry untagged;
    untagged.haystack = "round bass/deep";

    // A plain word is looked up in the search text, a word after # in the tags, where "#war" is
    // enough for "warm". In "# bass" the lone # asks for some tag, so the untagged entry fails
    // although its text has "bass". An empty query has no words to fail on.
    const std::tuple<const char*, bool, bool> cases[] = {
        { "round", true, true },
        { "round deep", true, true },
        { "round treble", false, false },
        { "#war", true, false },
        { "# bass", true, false },
        { "", true, true },
    };

    for (const auto& [query, taggedMatches, untaggedMatches] : cases)
    {
        const auto words = splitSearchWords (query);
        EXPECT_EQ (tagged.matchesAllWords (words), taggedMatches) << query;
        EXPECT_EQ (untagged.matchesAllWords (words), untaggedMatches) << query;
    }
}
