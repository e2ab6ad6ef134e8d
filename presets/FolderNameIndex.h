#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// The names a list of keys looks for, by folder, each with the key's index:
// one flat table filled once and sized up front, so that matching a folder
// listing of many thousand names costs a hash and a probe each, with no
// allocation per name. The names are views: the bytes they point into must
// outlive the index.
class FolderNameIndex
{
public:
    static constexpr size_t notFound = ~(size_t) 0;

    // Room for at most `maxNames` names.
    explicit FolderNameIndex (size_t maxNames);

    // Adds the name with its value and returns that value, or, when the
    // folder already has the name, leaves it and returns the value it has.
    size_t add (size_t folder, std::string_view name, size_t value);

    // The value added for the name in that folder, or notFound.
    size_t find (size_t folder, std::string_view name) const noexcept;

private:
    struct Slot
    {
        std::string_view name;
        size_t folder = 0;
        size_t value = notFound;
    };

    size_t firstSlot (size_t folder, std::string_view name) const noexcept;

    std::vector<Slot> slots;
    size_t mask = 0, used = 0;
};
