/*
 * Walks the bank's folder tree and either sums up a fingerprint of it or builds a sorted snapshot
 * that can be searched. BankScan does the walk for both, so the fingerprint stored in a snapshot
 * can be compared with one from computeBankFingerprint. When building, each preset is copied from
 * the previous snapshot, read from disk, or, once the read budget is spent, entered by name and
 * folder only. buildBankIndex sorts the entries before it fills byPath, because the map stores
 * positions in the final order. A stopped pass gives no snapshot at all, so a half-built one
 * cannot reach a caller.
 */
#include "browser/BankIndex.h"
#include "platform/FileTimes.h"
#include "presets/PresetFile.h"
#include "presets/SearchFolding.h"
#include "core/PresetData.h"

#include <algorithm>

namespace
{
    // One walk over the folder tree. Without a target index it only sums the
    // fingerprint; with one it also collects the preset entries.
    class BankScan
    {
    public:
        // The stop check is kept by reference and both indexes by plain pointer, so all three must
        // outlive the scan.
        BankScan (const juce::File& bankRoot, const BankScanShouldStop& stopCheck,
                  BankIndex* targetIndex, const BankIndex* previousIndex)
            : root (bankRoot), shouldStop (stopCheck), target (targetIndex), previous (previousIndex)
        {
        }

        // The fingerprint sum of the folder's subtree; 0 once the walk was
        // stopped, which the caller sees through wasStopped.
        juce::uint64 scanFolder (const juce::File& folder)
        {
            // Unsigned addition wraps and does not depend on order, so the order in which the
            // directory iterator delivers entries has no effect on the sum.
            juce::uint64 sum = 0;

            // The iterator itself does not recurse; the method calls itself for subfolders, so
            // that a link is skipped before anything behind it is visited.
            for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*",
                                                                    juce::File::findFilesAndDirectories
                                                                        | juce::File::ignoreHiddenFiles))
            {
                if (stopRequested())
                    return 0;

                const auto file = entry.getFile();

                // A link or junction may lead out of the bank or into a loop.
                if (file.isSymbolicLink())
                    continue;

                const auto path = file.getFullPathName();
                const auto mtimeMs = platform::lastWriteTimeMsOrZero (file);
                // Every entry counts, not just presets. If a file's write time goes from 1000 to
                // 1500, its share of the sum rises by 500; a rename changes the hash instead.
                sum += (juce::uint64) path.hashCode64() + (juce::uint64) mtimeMs;

                if (entry.isDirectory())
                {
                    sum += scanFolder (file);
                }
                else if (target != nullptr)
                {
                    indexFile (file, path, mtimeMs);
                }

                // The stop may have come inside the subfolder or just before a file read, and a
                // partial sum must not be passed up as a result.
                if (stopped)
                    return 0;
            }

            return sum;
        }

        bool wasStopped() const noexcept { return stopped; }

    private:
        bool stopRequested()
        {
            // Once set, the flag stays set and the callback is not asked again, so all levels of
            // the recursion unwind.
            if (! stopped && shouldStop != nullptr && shouldStop())
                stopped = true;

            return stopped;
        }

        // Files turned away here by extension or temporary name have already been counted in the
        // fingerprint; they just get no entry.
        void indexFile (const juce::File& file, const juce::String& path, juce::int64 mtimeMs)
        {
            if (! file.hasFileExtension (presetFileExtension))
                return;

            const auto name = file.getFileNameWithoutExtension();
            if (isTempPresetName (name))
                return;

            if (previous != nullptr)
            {
                // The parsed test matters: an entry skipped for lack of budget has the same write
                // time, and without the test it would be copied unread in every later pass. An
                // unchanged preset that failed to read is copied too, so it is not tried again
                // each time.
                if (const auto* known = previous->find (path); known != nullptr && known->parsed && known->mtimeMs == mtimeMs)
                {
                    target->entries.push_back (*known);
                    return;
                }
            }

            BankIndexEntry entry;
            entry.path = path;
            entry.mtimeMs = mtimeMs;

            const auto parent = file.getParentDirectory();
            // For a preset directly in the root the relative path would be ".", which would end up
            // in the search text.
            const auto folder = parent == root ? juce::String() : parent.getRelativePathFrom (root);

            // With 2500 new presets one pass reads 2000 and leaves 500 unread. If that snapshot is
            // the next pass's previous one, the 2000 are copied at no cost and the 500 are read.
            if (budget < 1)
            {
                ++target->unparsedCount;
                entry.haystack = foldForSearch (name + " " + folder);
                target->entries.push_back (std::move (entry));
                return;
            }

            // Asked again right before the slow part. Leaving without an entry is harmless because
            // the whole pass is then discarded.
            if (stopRequested())
                return;

            --budget;

            PresetData preset;
            // Set even if the read fails: it records that the file was tried, while readable
            // records the outcome.
            entry.parsed = true;
            entry.readable = readPresetFile (file, preset);
            entry.description = preset.note;
            entry.tags = preset.tags;

            // A tag is added even when it folds to nothing, which keeps both arrays the same
            // length for collectTags.
            for (const auto& tag : entry.tags)
                entry.foldedTags.add (foldForSearch (tag));

            entry.haystack = foldForSearch (name + " " + folder + " " + entry.description + " " + entry.tags.joinIntoString (" "));
            target->entries.push_back (std::move (entry));
        }

        const juce::File root;
        const BankScanShouldStop& shouldStop;
        BankIndex* const target;
        const BankIndex* const previous;
        int budget = BankIndex::parseBudget;
        bool stopped = false;
    };
}

// All words must match, so an empty word list matches every entry.
bool BankIndexEntry::matchesAllWords (const juce::StringArray& foldedWords) const
{
    for (const auto& word : foldedWords)
        if (! searchWordMatches (word, haystack, foldedTags))
            return false;

    return true;
}

// The pointer leads into entries and is valid only as long as the snapshot is held.
const BankIndexEntry* BankIndex::find (const juce::String& path) const
{
    const auto found = byPath.find (path);
    if (found == byPath.end())
        return nullptr;

    jassert (juce::isPositiveAndBelow (found->second, entries.size()));
    return &entries[(size_t) found->second];
}

// Spellings that fold alike share one row, which keeps the first spelling met. positionOf holds
// positions rather than pointers, since push_back may move the rows, and it is valid only until
// the sort.
std::vector<BankTagCount> BankIndex::collectTags() const
{
    std::vector<BankTagCount> tags;
    std::unordered_map<juce::String, size_t> positionOf;

    for (const auto& entry : entries)
    {
        jassert (entry.tags.size() == entry.foldedTags.size());

        for (int i = 0; i < entry.foldedTags.size(); ++i)
        {
            const auto& folded = entry.foldedTags.getReference (i);
            if (folded.isEmpty())
                continue;

            // tags.size() is taken before the push, so it is exactly the position the new row
            // gets.
            const auto [position, isNew] = positionOf.try_emplace (folded, tags.size());
            if (isNew)
                tags.push_back ({ folded, entry.tags[i], 0 });

            ++tags[position->second].count;
        }
    }

    std::sort (tags.begin(), tags.end(), [] (const BankTagCount& a, const BankTagCount& b)
    {
        if (a.count != b.count)
            return a.count > b.count;

        // The exact comparison settles ties that ignoring case leaves open, so the order is the
        // same on every call although std::sort is not stable.
        const auto order = a.folded.compareIgnoreCase (b.folded);
        return order != 0 ? order < 0 : a.folded.compare (b.folded) < 0;
    });

    return tags;
}

bool bankPathComesBefore (const juce::String& a, const juce::String& b)
{
    // Paths that differ only in letter case are distinct files here; the
    // exact comparison keeps their order the same in every pass.
    const auto order = a.compareNatural (b, false);
    return order != 0 ? order < 0 : a.compare (b) < 0;
}

juce::uint64 computeBankFingerprint (const juce::File& root)
{
    if (! root.isDirectory())
        return 0;

    // A named variable, because BankScan keeps a reference to it.
    const BankScanShouldStop neverStop;
    return BankScan (root, neverStop, nullptr, nullptr).scanFolder (root);
}

// An existing but empty folder gives a snapshot without entries; only a missing root or a stop
// gives a null pointer.
BankIndex::Ptr buildBankIndex (const juce::File& root, const BankIndex* previous, const BankScanShouldStop& shouldStop)
{
    if (! root.isDirectory())
        return {};

    auto index = std::make_shared<BankIndex>();
    BankScan scan (root, shouldStop, index.get(), previous);
    index->fingerprint = scan.scanFolder (root);

    // Asks once more, so a stop requested after the last entry was visited still discards the
    // result.
    if (scan.wasStopped() || (shouldStop != nullptr && shouldStop()))
        return {};

    std::sort (index->entries.begin(), index->entries.end(), [] (const BankIndexEntry& a, const BankIndexEntry& b)
    {
        return bankPathComesBefore (a.path, b.path);
    });

    index->byPath.reserve (index->entries.size());

    // Done after sorting; reordering entries later would make these positions wrong.
    for (size_t i = 0; i < index->entries.size(); ++i)
        index->byPath.emplace (index->entries[i].path, (int) i);

    return index;
}
