#include "core/NaturalSort.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
    using juce::CharacterFunctions;
    using juce::juce_wchar;
    using Text = juce::CharPointer_UTF8;

    // The framework's case-insensitive natural compare reads each string as
    // a row of tokens, compared in turn: the end, then a run of white space,
    // then other characters that are neither letters nor digits, then digit
    // runs, then letters (characters by their upper case code point, digit
    // runs by value, or digit by digit when one of them starts with 0). Each
    // string becomes the bytes of its tokens, so that a plain byte compare of
    // two keys gives the same answer as that compare, ties included.
    namespace keyByte
    {
        constexpr uint8_t space          = 0x01;
        constexpr uint8_t asciiOther     = 0x02; // + code point, up to 0x81
        constexpr uint8_t otherBeyond    = 0x82; // then three bytes of code point
        constexpr uint8_t zeroLedDigits  = 0x83; // then the digits, then endOfDigits
        constexpr uint8_t digitRun       = 0x84; // then the length (appendDigitCount), then the digits
        constexpr uint8_t asciiLetter    = 0x85; // + code point - '0', up to 0xcf
        constexpr uint8_t letterBeyond   = 0xff; // then three bytes of code point
        constexpr uint8_t endOfDigits    = 0x00;
    }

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
                upper[c] = CharacterFunctions::toUpperCase ((juce_wchar) c);
            }
        }

        bool isSpace (juce_wchar c) const noexcept          { return isAscii (c) ? space[(size_t) c] : CharacterFunctions::isWhitespace (c); }
        bool isDigit (juce_wchar c) const noexcept          { return isAscii (c) ? digit[(size_t) c] : CharacterFunctions::isDigit (c); }
        bool isLetterOrDigit (juce_wchar c) const noexcept  { return isAscii (c) ? letterOrDigit[(size_t) c] : CharacterFunctions::isLetterOrDigit (c); }
        juce_wchar toUpper (juce_wchar c) const noexcept    { return isAscii (c) ? upper[(size_t) c] : CharacterFunctions::toUpperCase (c); }

        // After such a byte the key of what follows does not depend on what
        // came before: the byte was taken on its own, not inside a run of
        // white space or digits.
        bool isResumePoint (char byte) const noexcept
        {
            const auto c = (size_t) (juce::uint8) byte;
            return c != 0 && c < asciiCount && ! space[c] && ! digit[c] && ! (c >= '0' && c <= '9');
        }

        static bool isAscii (juce_wchar c) noexcept  { return (juce::uint32) c < (juce::uint32) asciiCount; }

    private:
        static constexpr size_t asciiCount = 128;

        bool space[asciiCount], digit[asciiCount], letterOrDigit[asciiCount];
        juce_wchar upper[asciiCount];
    };

    void appendBigEndian (std::vector<uint8_t>& key, juce::uint32 value, int numBytes)
    {
        for (int shift = 8 * (numBytes - 1); shift >= 0; shift -= 8)
            key.push_back ((uint8_t) (value >> shift));
    }

    void appendCharacter (std::vector<uint8_t>& key, juce_wchar c, const CharClasses& classes)
    {
        const auto upper = classes.toUpper (c);
        const auto isLetter = classes.isLetterOrDigit (upper);

        // Nothing upper-cases to a digit, and the decoder yields no more than 21 bits.
        jassert (! (upper >= '0' && upper <= '9'));
        jassert ((juce::uint32) upper < (1u << 24));

        if (CharClasses::isAscii (upper))
        {
            jassert (! isLetter || upper > '9');
            key.push_back (isLetter ? (uint8_t) (keyByte::asciiLetter + juce::jmax (0, (int) upper - '0'))
                                    : (uint8_t) (keyByte::asciiOther + upper));
            return;
        }

        key.push_back (isLetter ? keyByte::letterBeyond : keyByte::otherBeyond);
        appendBigEndian (key, (juce::uint32) upper, 3);
    }

    // Longer runs order after shorter ones: one byte below 255, else 255 and four more.
    void appendDigitCount (std::vector<uint8_t>& key, juce::uint32 count)
    {
        if (count < 0xff)
        {
            key.push_back ((uint8_t) count);
            return;
        }

        key.push_back (0xff);
        appendBigEndian (key, count, 4);
    }

    // Returns where the digits end.
    Text appendDigits (std::vector<uint8_t>& key, Text start, const CharClasses& classes)
    {
        auto end = start;
        juce::uint32 count = 0;

        while (classes.isDigit (*end))
        {
            ++end;
            ++count;
        }

        // The digits themselves as their UTF-8 bytes, which order as their code points do.
        const auto* first = reinterpret_cast<const uint8_t*> (start.getAddress());
        const auto* last = reinterpret_cast<const uint8_t*> (end.getAddress());

        if (*start == '0')
        {
            key.push_back (keyByte::zeroLedDigits);
            key.insert (key.end(), first, last);
            key.push_back (keyByte::endOfDigits);
        }
        else
        {
            key.push_back (keyByte::digitRun);
            appendDigitCount (key, count);
            key.insert (key.end(), first, last);
        }

        return end;
    }

    // The leading white space the compare skips only at the very beginning.
    void appendKey (std::vector<uint8_t>& key, Text s, bool atBeginning, const CharClasses& classes)
    {
        if (atBeginning)
            while (classes.isSpace (*s))
                ++s;

        for (;;)
        {
            const auto c = *s;

            if (c == 0)
                return;

            if (classes.isSpace (c))
            {
                key.push_back (keyByte::space);

                while (classes.isSpace (*s))
                    ++s;
            }
            else if (classes.isDigit (c))
            {
                s = appendDigits (key, s, classes);
            }
            else
            {
                appendCharacter (key, c, classes);
                ++s;
            }
        }
    }

    size_t sharedBeginning (const juce::StringArray& strings, const CharClasses& classes)
    {
        const auto* first = strings.getReference (0).toRawUTF8();
        auto shared = std::strlen (first);

        for (const auto& s : strings)
        {
            const auto* text = s.toRawUTF8();

            // Most share all of it: checked at the C library's speed first.
            if (std::strncmp (text, first, shared) == 0)
                continue;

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
        const uint8_t* key;
        size_t length;
        int index;
    };

    bool keyIsBefore (const SortEntry& a, const SortEntry& b) noexcept
    {
        const auto order = std::memcmp (a.key, b.key, std::min (a.length, b.length));
        return order != 0 ? order < 0 : a.length < b.length;
    }

    // The keys' bytes from `depth` on, eight at a time: entries are sorted by
    // the next eight bytes as one number, and only those that tie on them
    // are looked at further. A shorter key reads as padded with zeros; the
    // rank (how many of the eight bytes it still has, 9 for more) orders it
    // before the keys it is the beginning of.
    struct ChunkEntry
    {
        juce::uint64 chunk;
        juce::uint32 rank;
        int index;
    };

    constexpr size_t chunkBytes = 8;

    juce::uint64 chunkAt (const SortEntry& entry, size_t depth) noexcept
    {
        if (depth + chunkBytes <= entry.length)
            return juce::ByteOrder::bigEndianInt64 (entry.key + depth);

        juce::uint64 chunk = 0;

        for (size_t i = depth; i < depth + chunkBytes; ++i)
            chunk = (chunk << 8) | (i < entry.length ? entry.key[i] : 0u);

        return chunk;
    }

    // Sorts by key into the only order there is when no two strings of
    // different text have the same key; returns false when two have.
    bool sortByChunks (std::vector<ChunkEntry>& order, const std::vector<SortEntry>& entries, const juce::StringArray& strings)
    {
        struct Run { size_t first, last, depth; };
        std::vector<Run> runs { { 0, order.size(), 0 } };

        const auto isBefore = [] (const ChunkEntry& a, const ChunkEntry& b) noexcept
        {
            return a.chunk != b.chunk ? a.chunk < b.chunk : a.rank < b.rank;
        };

        while (! runs.empty())
        {
            const auto run = runs.back();
            runs.pop_back();

            for (auto i = run.first; i < run.last; ++i)
            {
                const auto& entry = entries[(size_t) order[i].index];
                order[i].chunk = chunkAt (entry, run.depth);
                order[i].rank = (juce::uint32) std::min (entry.length - run.depth, chunkBytes + 1);
            }

            std::sort (order.begin() + (std::ptrdiff_t) run.first, order.begin() + (std::ptrdiff_t) run.last, isBefore);

            for (auto first = run.first; first < run.last;)
            {
                auto last = first + 1;

                while (last < run.last && order[last].chunk == order[first].chunk && order[last].rank == order[first].rank)
                    ++last;

                if (last - first > 1)
                {
                    if (order[first].rank > chunkBytes)
                    {
                        runs.push_back ({ first, last, run.depth + chunkBytes });
                    }
                    else
                    {
                        // Whole keys alike: harmless only when the strings are too.
                        for (auto i = first + 1; i < last; ++i)
                            if (strings.getReference (order[i].index) != strings.getReference (order[first].index))
                                return false;
                    }
                }

                first = last;
            }
        }

        return true;
    }
}

void sortNaturally (juce::StringArray& strings)
{
    const auto count = strings.size();

    if (count < 2)
        return;

    const CharClasses classes;
    const auto shared = sharedBeginning (strings, classes);

    // The keys of the parts that differ, side by side: the compares of a
    // long sort then read a few small, close blocks instead of a string each.
    std::vector<uint8_t> keys;
    std::vector<size_t> offsets;
    offsets.reserve ((size_t) count + 1);

    size_t textBytes = 0;

    for (const auto& s : strings)
        textBytes += std::strlen (s.toRawUTF8()) - shared;

    // No key takes more than three bytes for each byte of its text.
    keys.reserve (3 * textBytes);

    for (const auto& s : strings)
    {
        offsets.push_back (keys.size());
        appendKey (keys, Text (s.toRawUTF8() + shared), shared == 0, classes);
    }

    offsets.push_back (keys.size());

    std::vector<SortEntry> entries;
    entries.reserve ((size_t) count);

    for (size_t i = 0; i < (size_t) count; ++i)
        entries.push_back ({ keys.data() + offsets[i], offsets[i + 1] - offsets[i], (int) i });

    std::vector<ChunkEntry> order;
    order.reserve ((size_t) count);

    for (int i = 0; i < count; ++i)
        order.push_back ({ 0, 0, i });

    // Strings of different text that compare alike keep the place the
    // framework's own sort gives them: the very sort it runs, with a compare
    // that answers as its compare does for every pair.
    if (! sortByChunks (order, entries, strings))
    {
        std::sort (entries.begin(), entries.end(), keyIsBefore);

        for (size_t i = 0; i < entries.size(); ++i)
            order[i].index = entries[i].index;
    }

    juce::StringArray sorted;
    sorted.ensureStorageAllocated (count);

    for (const auto& entry : order)
        sorted.add (std::move (strings.getReference (entry.index)));

    strings.swapWith (sorted);
}
