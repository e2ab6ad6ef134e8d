#pragma once

#include <juce_core/juce_core.h>

namespace platform
{
    // Moves a file or folder into a trash the way desktop file managers do:
    // the item goes into files/ under a free name and gets a matching
    // .trashinfo in info/ with its original path and the deletion time, so it
    // can be put back. An item on the file system of the user's trash
    // (platform::trashFolder) goes there; one on another file system goes to
    // that file system's own trash in its top folder ($topdir/.Trash/$uid
    // when an administrator prepared $topdir/.Trash, else $topdir/.Trash-$uid).
    // Nothing is ever copied or deleted instead. Returns true only when the
    // item is in a trash; otherwise problem says why, in a few lower-case words.
    bool moveToTrash (const juce::File& item, juce::String& problem);
    bool moveToTrash (const juce::File& item);

    // The .trashinfo text for an item deleted at the given local time.
    juce::String makeTrashInfo (const juce::File& item, juce::Time deletionTime);
}
