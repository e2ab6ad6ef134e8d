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
