#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

// One preset file as the bank index knows it: enough to search the bank and
// list its tags without opening the file again.
struct BankIndexEntry
{
    juce::String path;              // full path of the preset file
    juce::int64 mtimeMs = 0;        // last-write time, ms since 1970 UTC; 0 when unknown
    juce::String haystack;          // folded search text: name, folder, note and tags
    juce::String description;       // the preset's note
    juce::StringArray tags;         // as stored
    juce::StringArray foldedTags;   // each tag folded for search, same order
    bool parsed = false;            // the file was read in some pass
    bool readable = false;          // and that read succeeded

    // Every folded word matches this entry (see searchWordMatches).
    bool matchesAllWords (const juce::StringArray& foldedWords) const;
};

// A tag of the bank with the number of presets carrying it.
struct BankTagCount
{
    juce::String folded;     // the folded form the tag is counted under
    juce::String spelling;   // the first spelling met in index order
    int count = 0;
};

// A snapshot of the whole preset bank, made by one pass of the bank poll.
// Shared by pointer and never changed once built, so the poll thread can
// reuse the previous snapshot while the message thread searches it.
class BankIndex
{
public:
    using Ptr = std::shared_ptr<const BankIndex>;

    // At most this many new or changed presets are read per pass; the rest
    // are indexed by name and folder and read in later passes.
    static constexpr int parseBudget = 2000;

    std::vector<BankIndexEntry> entries;               // natural path order
    std::unordered_map<juce::String, int> byPath;      // exact full path -> position in entries
    int unparsedCount = 0;                             // entries left unread because the budget ran out
    juce::uint64 fingerprint = 0;                      // of the folder tree at this pass

    // The entry of that exact path, or nullptr.
    const BankIndexEntry* find (const juce::String& path) const;

    // Every folded tag with its count, most used first, ties in ascending
    // order ignoring case.
    std::vector<BankTagCount> collectTags() const;
};

// Asked before every directory entry and every file read; true ends the
// pass. May be empty: the pass then always runs to the end.
using BankScanShouldStop = std::function<bool()>;

// The fingerprint of the folder tree below root: a wrapping sum over every
// entry that is not hidden and not a link of the hash of its full path plus
// its last-write time. It changes when a file or folder is added, removed,
// renamed or written, and not otherwise. 0 when root is not a folder.
juce::uint64 computeBankFingerprint (const juce::File& root);

// One pass over the bank: a new snapshot that copies every entry of
// `previous` whose file is unchanged and reads at most parseBudget others.
// Links are neither counted nor entered, hidden files and the preset
// writer's temporaries are left out, and a damaged preset is indexed by name
// and folder. Nothing when root is not a folder or the pass was stopped.
BankIndex::Ptr buildBankIndex (const juce::File& root, const BankIndex* previous, const BankScanShouldStop& shouldStop);

// The natural order of index entries and folder rows: case ignored, digit
// runs compared by value.
bool bankPathComesBefore (const juce::String& a, const juce::String& b);
