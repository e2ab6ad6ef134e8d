#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Names (byte strings) by group, each with a value: one flat table sized up
// front, for lookups by the hundred thousand. A slot holds a part of the
// name's hash beside its entry, so a probe that meets another name is
// settled without reading either name, and the table is small enough to
// stay in the cache. The names are views: the bytes they point into must
// outlive the index.
class NameIndex
{
public:
    static constexpr uint32_t notFound = ~(uint32_t) 0;

    // Room for at most `maxNames` names.
    explicit NameIndex (size_t maxNames);

    // Adds the name with its value and returns that value, or, when the
    // group already has the name, leaves it and returns the value it has.
    uint32_t add (uint32_t group, std::string_view name, uint32_t value);

    // The value added for the name in that group, or notFound.
    uint32_t find (uint32_t group, std::string_view name) const noexcept;

private:
    struct Slot
    {
        uint32_t tag = 0;
        uint32_t entry = notFound;
    };

    struct Entry
    {
        const char* data;
        uint32_t size, group, value;
    };

    static uint64_t hashOf (uint32_t group, std::string_view name) noexcept;
    bool holds (const Entry&, uint32_t group, std::string_view name) const noexcept;

    std::vector<Slot> slots;
    std::vector<Entry> entries;
    size_t mask = 0;
};
