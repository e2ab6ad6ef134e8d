/*
 * An open-addressing hash table with linear probing. The low bits of a hash choose the first slot
 * and the high 32 bits become its tag; add and find must walk the same path from there. Names are
 * never removed, so an empty slot proves that a name is absent.
 */
#include "core/NameIndex.h"

#include <juce_core/juce_core.h>

#include <cstring>
#include <functional>

NameIndex::NameIndex (size_t maxNames)
{
    jassert (maxNames < (size_t) notFound);

    // At most half full, so probe runs stay short.
    size_t size = 16;

    // Doubling keeps the size a power of two, which the mask needs. For 100 names it stops at 256
    // slots.
    while (size < 2 * maxNames)
        size *= 2;

    slots.resize (size);
    entries.reserve (maxNames);
    mask = size - 1;
}

uint64_t NameIndex::hashOf (uint32_t group, std::string_view name) noexcept
{
    return (uint64_t) std::hash<std::string_view>() (name) ^ ((uint64_t) group * 0x9e3779b97f4a7c15ull);
}

bool NameIndex::holds (const Entry& entry, uint32_t group, std::string_view name) const noexcept
{
    // An empty view may point nowhere, which memcmp must not be handed.
    return entry.group == group && entry.size == name.size()
        && (name.empty() || std::memcmp (entry.data, name.data(), name.size()) == 0);
}

uint32_t NameIndex::add (uint32_t group, std::string_view name, uint32_t value)
{
    jassert (value != notFound && name.size() < (size_t) notFound);

    const auto hash = hashOf (group, name);
    const auto tag = (uint32_t) (hash >> 32);

    // Nothing but an empty slot or a match ends this loop, so the constructor's limit on names
    // must be respected.
    for (auto i = (size_t) hash & mask;; i = (i + 1) & mask)
    {
        auto& slot = slots[i];

        if (slot.entry == notFound)
        {
            jassert (2 * (entries.size() + 1) <= slots.size());
            // The entry's index is its place after the push_back below, so the size is read first.
            slot = { tag, (uint32_t) entries.size() };
            entries.push_back ({ name.data(), (uint32_t) name.size(), group, value });
            return value;
        }

        if (slot.tag == tag && holds (entries[slot.entry], group, name))
            return entries[slot.entry].value;
    }
}

uint32_t NameIndex::find (uint32_t group, std::string_view name) const noexcept
{
    const auto hash = hashOf (group, name);
    const auto tag = (uint32_t) (hash >> 32);

    for (auto i = (size_t) hash & mask;; i = (i + 1) & mask)
    {
        const auto& slot = slots[i];

        if (slot.entry == notFound)
            return notFound;

        if (slot.tag == tag && holds (entries[slot.entry], group, name))
            return entries[slot.entry].value;
    }
}
