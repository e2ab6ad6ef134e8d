/*
 * Inserts one malformed or awkward XML piece into a byte block, which grows without losing any of
 * its bytes. All choices come from the given Random, so the same seed and input give the same
 * result.
 */
#include "tests/common/HostileXml.h"

#include <cstring>
#include <vector>

namespace k36test
{
    void spliceHostileXml (juce::MemoryBlock& bytes, juce::Random& random, size_t from)
    {
        static const char* const pieces[] = {
            "<?x?>b", "<?x?>", "&#x", "&#x41", "&#", "&bogus;", "&#0;", "&#xd800;", "<!DOCTYPE K36 [<!ENTITY e \"1\">]>",
            "<![CDATA[x]]>", "\xe7", "\xf0\x9f", "\xc0\xaf", "\xef\xbb\xbf", "b", " %", "</other>", "<!--", "-->",
            "\"", "='", "<", ">", "/>",
        };

        juce::MemoryBlock piece;

        // One call in six inserts nesting instead of a listed piece: half of those 0 to 99 levels,
        // the rest 1000 to 20999. The tags are never closed, and zero levels leaves the bytes
        // unchanged.
        if (random.nextInt (6) == 0)
        {
            // Nesting, sometimes far deeper than any reader's limit.
            const auto levels = random.nextBool() ? random.nextInt (100) : 1000 + random.nextInt (20000);
            for (int i = 0; i < levels; ++i)
                piece.append ("<a>", 3);
        }
        else
        {
            const auto* text = pieces[random.nextInt ((int) std::size (pieces))];
            piece.append (text, std::strlen (text));
        }

        // Often right behind a tag, where the parser reads element content.
        const auto size = bytes.getSize();
        const auto* data = static_cast<const char*> (bytes.getData());
        std::vector<size_t> tagEnds;

        for (auto i = from; i < size; ++i)
            if (data[i] == '>')
                tagEnds.push_back (i + 1);

        // The + 1 lets the very end be chosen: with from = 4 and size = 10 the place is 4 to 10.
        // If from is not below size, the piece is appended.
        auto at = size > from ? from + (size_t) random.nextInt ((int) (size - from + 1)) : size;

        if (! tagEnds.empty() && random.nextBool())
            at = tagEnds[(size_t) random.nextInt ((int) tagEnds.size())];

        bytes.insert (piece.getData(), piece.getSize(), at);
    }
}
