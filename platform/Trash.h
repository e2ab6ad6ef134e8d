#pragma once

#include <juce_core/juce_core.h>

namespace platform
{
    // Moves a file or folder into the user's trash (platform::trashFolder)
    // the way desktop file managers do: the item goes into files/ under a
    // free name and gets a matching .trashinfo in info/ with its original
    // path and the deletion time, so it can be put back. An item on another
    // file system than the trash is refused rather than copied or deleted.
    // Returns true only when the item is in the trash.
    bool moveToTrash (const juce::File& item);

    // The .trashinfo text for an item deleted at the given local time.
    juce::String makeTrashInfo (const juce::File& item, juce::Time deletionTime);
}
