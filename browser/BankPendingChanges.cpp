/*
 * Collects changed paths and folders, and drops them all together once an index is new enough to
 * show them.
 */
#include "browser/BankPendingChanges.h"

void BankPendingChanges::markPendingPath (const juce::String& path)
{
    paths.insert (path);
    ++generation;
}

void BankPendingChanges::markPendingFolder (const juce::String& path)
{
    // The separator keeps "Bass" from hiding the presets of "Bass Guitar".
    folders.push_back (juce::File::addTrailingSeparator (path));
    ++generation;
}

bool BankPendingChanges::isPending (const juce::String& path) const
{
    if (paths.count (path) != 0)
        return true;

    for (const auto& folder : folders)
        if (path.startsWith (folder))
            return true;

    return false;
}

void BankPendingChanges::indexArrived (int passGeneration)
{
    // If a pass starts at 4 and a mark then raises the generation to 5, its index clears nothing.
    if (passGeneration != generation)
        return;

    paths.clear();
    folders.clear();
}
