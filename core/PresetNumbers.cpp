#include "core/PresetNumbers.h"

#include <cstdlib>
#include <limits>
#include <locale.h>

namespace
{
    const char* skipWhitespace (const char* p)
    {
        while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
            ++p;

        return p;
    }
}

double readLeadingDouble (const juce::String& text)
{
    // The C library's reader in the "C" locale, so a host's decimal comma
    // changes nothing; out-of-range numbers become infinity or zero as there.
    static const locale_t cLocale = ::newlocale (LC_NUMERIC_MASK, "C", (locale_t) nullptr);

    const auto* p = skipWhitespace (text.toRawUTF8());
    const auto* digits = (*p == '-' || *p == '+') ? p + 1 : p;

    // Only decimal numbers: "0x10" reads as its leading 0.
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        return 0.0;

    if (cLocale == (locale_t) nullptr)
        return std::strtod (p, nullptr);

    return ::strtod_l (p, nullptr, cLocale);
}

int readLeadingInt (const juce::String& text)
{
    const auto* p = skipWhitespace (text.toRawUTF8());
    const bool negative = *p == '-';

    if (*p == '-' || *p == '+')
        ++p;

    juce::int64 value = 0;
    constexpr juce::int64 limit = (juce::int64) std::numeric_limits<int>::max() + 1;

    for (; *p >= '0' && *p <= '9'; ++p)
        value = juce::jmin (limit, value * 10 + (*p - '0'));

    if (negative)
        return (int) -value;

    return (int) juce::jmin (value, (juce::int64) std::numeric_limits<int>::max());
}
