#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <string_view>

// For keying hash containers by juce::String: ordered containers compare
// strings character by character, which dominates large lookups. Equal
// strings hold equal UTF-8 bytes, so the bytes are hashed.
struct StringHash
{
    size_t operator() (const juce::String& text) const noexcept
    {
        return std::hash<std::string_view>() (std::string_view (text.toRawUTF8()));
    }
};

// For hash containers keyed by std::string that are looked up by the bytes
// of a view, without building a string for each lookup.
struct BytesHash
{
    using is_transparent = void;
    size_t operator() (std::string_view bytes) const noexcept { return std::hash<std::string_view>() (bytes); }
};
