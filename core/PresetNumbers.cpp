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

namespace
{
    // Reads the decimal number at the start of the text; end is where it stops
    // (the text's start when there is no number).
    double readDecimal (const char* text, const char*& end)
    {
        // The C library's reader in the "C" locale, so a host's decimal comma
        // changes nothing; out-of-range numbers become infinity or zero as there.
        static const locale_t cLocale = ::newlocale (LC_NUMERIC_MASK, "C", (locale_t) nullptr);

        const auto* p = skipWhitespace (text);
        const auto* digits = (*p == '-' || *p == '+') ? p + 1 : p;
        end = text;

        // Only decimal numbers: "0x10" reads as its leading 0.
        if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        {
            end = digits + 1;
            return 0.0;
        }

        char* stop = nullptr;
        const auto value = cLocale == (locale_t) nullptr ? std::strtod (p, &stop) : ::strtod_l (p, &stop, cLocale);

        if (stop != p)
            end = stop;

        return value;
    }
}

double readLeadingDouble (const juce::String& text)
{
    const char* end = nullptr;
    return readDecimal (text.toRawUTF8(), end);
}

double readWholeDouble (const juce::String& text)
{
    const auto* start = text.toRawUTF8();
    const char* end = nullptr;
    const auto value = readDecimal (start, end);

    if (end == start || *skipWhitespace (end) != 0)
        return std::numeric_limits<double>::quiet_NaN();

    return value;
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
