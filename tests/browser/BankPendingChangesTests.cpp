/*
 * Checks how marked paths and folders stay hidden until a fresh enough index arrives. Each mark
 * raises the generation by one, and an arriving index brings the generation its pass started with;
 * older numbers clear nothing.
 */
#include "browser/BankPendingChanges.h"

#include <gtest/gtest.h>

TEST (BankPendingChanges, PathsAndFoldersHideWhatTheyName)
{
    BankPendingChanges pending;
    EXPECT_FALSE (pending.hasPending());

    pending.markPendingPath ("/bank/Warm.K36Preset");
    pending.markPendingFolder ("/bank/Bass");
    EXPECT_EQ (pending.getGeneration(), 2);

    // A folder mark must end at a slash: "/bank/Bass Guitar" begins with "/bank/Bass" but lies
    // outside it.
    const std::pair<const char*, bool> cases[] = {
        { "/bank/Warm.K36Preset", true },
        { "/bank/warm.K36Preset", false },          // another file on this system
        { "/bank/Warm.K36Preset.bak", false },
        { "/bank/Bass/Round.K36Preset", true },
        { "/bank/Bass/Deep/Sub.K36Preset", true },
        { "/bank/Bass Guitar/Round.K36Preset", false },
        { "/bank/bass/Round.K36Preset", false },
        { "/bank/Other.K36Preset", false },
    };

    for (const auto& [path, expected] : cases)
        EXPECT_EQ (pending.isPending (path), expected) << path;
}

TEST (BankPendingChanges, OnlyAnIndexFromAPassStartedAfterTheLastChangeClears)
{
    BankPendingChanges pending;
    const auto before = pending.getGeneration();

    pending.markPendingPath ("/bank/Old.K36Preset");
    const auto afterFirst = pending.getGeneration();
    pending.markPendingFolder ("/bank/Moved");

    // The stale numbers are 0 and 1, the current one is 2. Even the pass that knew of the first
    // mark clears neither: marks go together or not at all.
    for (const auto stale : { before, afterFirst })
    {
        pending.indexArrived (stale);
        EXPECT_TRUE (pending.isPending ("/bank/Old.K36Preset"));
        EXPECT_TRUE (pending.isPending ("/bank/Moved/A.K36Preset"));
    }

    pending.indexArrived (pending.getGeneration());
    EXPECT_FALSE (pending.hasPending());
    EXPECT_FALSE (pending.isPending ("/bank/Old.K36Preset"));
    EXPECT_FALSE (pending.isPending ("/bank/Moved/A.K36Preset"));
}
