#pragma once

#include <juce_core/juce_core.h>

#include <unordered_set>
#include <vector>

// The presets and folders this browser changed itself and that the held bank
// index may still show in their old state. Search hides them until an index
// arrives from a pass that started after the last change. Message thread only.
class BankPendingChanges
{
public:
    // A preset that was written, renamed, moved or deleted.
    void markPendingPath (const juce::String& path);

    // A folder that was deleted, renamed or moved: everything below it is
    // pending.
    void markPendingFolder (const juce::String& path);

    // The exact path, or a path inside a pending folder.
    bool isPending (const juce::String& path) const;

    bool hasPending() const noexcept { return ! paths.empty() || ! folders.empty(); }

    // Raised by every mark; a pass records it when it starts.
    int getGeneration() const noexcept { return generation; }

    // An index from a pass that started at `passGeneration` arrived: when no
    // change was made since that start, the index shows every change and the
    // marks go. An older pass may have read the bank before the change, so
    // its index leaves them.
    void indexArrived (int passGeneration);

private:
    std::unordered_set<juce::String> paths;
    std::vector<juce::String> folders;   // each with a trailing separator
    int generation = 0;
};
