/*
 * A hash table with open addressing: add and find start at the same slot and step forward,
 * wrapping at the end, until they meet the entry or an empty slot.
 */
#include "presets/FolderNameIndex.h"

#include <juce_core/juce_core.h>

#include <functional>

FolderNameIndex::FolderNameIndex (size_t maxNames)
{
    // At most half full, so probe runs stay short.
    size_t size = 16;

    // Doubling from 16 keeps the size a power of two, which the mask needs: 9 names give 32 slots.
    while (size < 2 * maxNames)
        size *= 2;

    slots.resize (size);
    mask = size - 1;
}

size_t FolderNameIndex::firstSlot (size_t folder, std::string_view name) const noexcept
{
    return (std::hash<std::string_view>() (name) ^ (folder * (size_t) 0x9e3779b97f4a7c15ull)) & mask;
}

size_t FolderNameIndex::add (size_t folder, std::string_view name, size_t value)
{
    jassert (value != notFound);

    // This ends because the table keeps empty slots as long as no more than maxNames names are
    // added.
    for (auto i = firstSlot (folder, name);; i = (i + 1) & mask)
    {
        auto& slot = slots[i];

        if (slot.value == notFound)
        {
            jassert (2 * (used + 1) <= slots.size());
            slot = { name, folder, value };
            ++used;
            return value;
        }

        if (slot.folder == folder && slot.name == name)
            return slot.value;
    }
}

size_t FolderNameIndex::find (size_t folder, std::string_view name) const noexcept
{
    for (auto i = firstSlot (folder, name);; i = (i + 1) & mask)
    {
        const auto& slot = slots[i];

        if (slot.value == notFound)
            return notFound;

        if (slot.folder == folder && slot.name == name)
            return slot.value;
    }
}
