#include "core/NaturalSort.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
    using juce::CharacterFunctions;
    using juce::juce_wchar;
    using Text = juce::CharPointer_UTF8;

    // The framework's compare classifies characters through the C library,
    // whose answers follow the locale: the ASCII ones are asked of the same
    // functions once per sort, any other character each time, as it does.
    class CharClasses
    {
    public:
        CharClasses() noexcept
        {
            for (size_t c = 0; c < asciiCount; ++c)
            {
                space[c] = CharacterFunctions::isWhitespace ((juce_wchar) c);
                digit[c] = CharacterFunctions::isDigit ((juce_wchar) c);
                letterOrDigit[c] = CharacterFunctions::isLetterOrDigit ((juce_wchar) c);
            }
        }

        bool isSpace (juce_wchar c) const noexcept          { return isAscii (c) ? space[(size_t) c] : CharacterFunctions::isWhitespace (c); }
        bool isDigit (juce_wchar c) const noexcept          { return isAscii (c) ? digit[(size_t) c] : CharacterFunctions::isDigit (c); }
        bool isLetterOrDigit (juce_wchar c) const noexcept  { return isAscii (c) ? letterOrDigit[(size_t) c] : CharacterFunctions::isLetterOrDigit (c); }

        // After such a byte, in a beginning two strings share, the compare
        // stands at the same point in both with nothing pending: the byte
        // was taken on its own, not inside a run of white space or digits.
        bool isResumePoint (char byte) const noexcept
        {
            const auto c = (size_t) (juce::uint8) byte;
            return c != 0 && c < asciiCount && ! space[c] && ! digit[c] && ! (c >= '0' && c <= '9');
        }

    private:
        static constexpr size_t asciiCount = 128;

        static bool isAscii (juce_wchar c) noexcept  { return (juce::uint32) c < (juce::uint32) asciiCount; }

        bool space[asciiCount], digit[asciiCount], letterOrDigit[asciiCount];
    };

    // The framework's natural compare (case-insensitive), step for step.
    int compareDigitsRight (Text s1, Text s2, const CharClasses& classes) noexcept
    {
        for (int bias = 0;;)
        {
            const auto c1 = s1.getAndAdvance();
            const bool isDigit1 = classes.isDigit (c1);
            const auto c2 = s2.getAndAdvance();
            const bool isDigit2 = classes.isDigit (c2);

            if (! (isDigit1 || isDigit2))   return bias;
            if (! isDigit1)                 return -1;
            if (! isDigit2)                 return 1;

            if (c1 != c2 && bias == 0)
                bias = c1 < c2 ? -1 : 1;
        }
    }

    int compareDigitsLeft (Text s1, Text s2, const CharClasses& classes) noexcept
    {
        for (;;)
        {
            const auto c1 = s1.getAndAdvance();
            const bool isDigit1 = classes.isDigit (c1);
            const auto c2 = s2.getAndAdvance();
            const bool isDigit2 = classes.isDigit (c2);

            if (! (isDigit1 || isDigit2))   return 0;
            if (! isDigit1)                 return -1;
            if (! isDigit2)                 return 1;
            if (c1 < c2)                    return -1;
            if (c1 > c2)                    return 1;
        }
    }

    void skipSpace (Text& s, const CharClasses& classes) noexcept
    {
        while (classes.isSpace (*s))
            ++s;
    }

    int compareFrom (Text s1, Text s2, bool firstLoop, const CharClasses& classes) noexcept
    {
        for (;;)
        {
            const bool hasSpace1 = classes.isSpace (*s1);
            const bool hasSpace2 = classes.isSpace (*s2);

            if (! firstLoop && (hasSpace1 ^ hasSpace2))
            {
                if (s1.isEmpty())  return -1;
                if (s2.isEmpty())  return 1;

                return hasSpace2 ? 1 : -1;
            }

            firstLoop = false;

            if (hasSpace1)  skipSpace (s1, classes);
            if (hasSpace2)  skipSpace (s2, classes);

            if (s1.isDigit() && s2.isDigit())
            {
                const auto result = (*s1 == '0' || *s2 == '0') ? compareDigitsLeft (s1, s2, classes)
                                                               : compareDigitsRight (s1, s2, classes);
                if (result != 0)
                    return result;
            }

            auto c1 = s1.getAndAdvance();
            auto c2 = s2.getAndAdvance();

            if (c1 != c2)
            {
                c1 = CharacterFunctions::toUpperCase (c1);
                c2 = CharacterFunctions::toUpperCase (c2);
            }

            if (c1 == c2)
            {
                if (c1 == 0)
                    return 0;
            }
            else
            {
                const bool isAlphaNum1 = classes.isLetterOrDigit (c1);
                const bool isAlphaNum2 = classes.isLetterOrDigit (c2);

                if (isAlphaNum2 && ! isAlphaNum1) return -1;
                if (isAlphaNum1 && ! isAlphaNum2) return 1;

                return c1 < c2 ? -1 : 1;
            }
        }
    }

    // The bytes two strings share are stepped over up to the last resume
    // point in them; equal strings compare equal, as they do in the framework.
    int compareTails (const char* a, const char* b, bool tailsAreWholeStrings, const CharClasses& classes) noexcept
    {
        size_t shared = 0;

        for (; a[shared] == b[shared]; ++shared)
            if (a[shared] == 0)
                return 0;

        while (shared > 0 && ! classes.isResumePoint (a[shared - 1]))
            --shared;

        return compareFrom (Text (a + shared), Text (b + shared), tailsAreWholeStrings && shared == 0, classes);
    }

    size_t sharedBeginning (const juce::StringArray& strings, const CharClasses& classes)
    {
        const auto* first = strings.getReference (0).toRawUTF8();
        auto shared = std::strlen (first);

        for (const auto& s : strings)
        {
            const auto* text = s.toRawUTF8();
            size_t i = 0;

            while (i < shared && text[i] == first[i])
                ++i;

            shared = i;
        }

        while (shared > 0 && ! classes.isResumePoint (first[shared - 1]))
            --shared;

        return shared;
    }

    struct SortEntry
    {
        const char* tail;
        int index;
    };
}

void sortNaturally (juce::StringArray& strings)
{
    const auto count = strings.size();

    if (count < 2)
        return;

    const CharClasses classes;
    const auto shared = sharedBeginning (strings, classes);

    // The parts that differ, copied side by side: the compares of a long
    // sort then read a few small, close blocks instead of a string each.
    std::vector<char> tails;
    std::vector<size_t> offsets;
    offsets.reserve ((size_t) count);

    for (const auto& s : strings)
    {
        const auto* tail = s.toRawUTF8() + shared;
        offsets.push_back (tails.size());
        tails.insert (tails.end(), tail, tail + std::strlen (tail) + 1);
    }

    std::vector<SortEntry> entries;
    entries.reserve ((size_t) count);

    for (int i = 0; i < count; ++i)
        entries.push_back ({ tails.data() + offsets[(size_t) i], i });

    // The very sort the framework runs, so equal-comparing strings end in the same order.
    std::sort (entries.begin(), entries.end(), [&] (const SortEntry& a, const SortEntry& b)
    {
        return compareTails (a.tail, b.tail, shared == 0, classes) < 0;
    });

    juce::StringArray sorted;
    sorted.ensureStorageAllocated (count);

    for (const auto& entry : entries)
        sorted.add (strings.getReference (entry.index));

    strings.swapWith (sorted);
}
