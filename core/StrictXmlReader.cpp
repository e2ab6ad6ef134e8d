/*
 * Turns bytes from outside into an XmlElement tree, or into nothing: a refused document never
 * yields a partial tree. The entry points check the size and unwrap the container or encoding,
 * then all end in parseUtf8, which proves the text to be strict UTF-8 before a Parser walks it
 * once. The Parser's methods share one pointer that only moves forward, and they return false at
 * the first thing they do not accept, which parse turns into a null result. Elements still open
 * wait on an explicit stack; a finished one joins its parent's list of children or becomes the
 * root.
 */
#include "core/StrictXmlReader.h"
#include "core/StringHash.h"
#include "platform/RegularFileReads.h"

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{
    // No element of these formats has more than a dozen; the cap also keeps
    // the framework's linear attribute lookup from turning quadratic.
    constexpr int maxAttributesPerElement = 256;

    bool isAllowedCodePoint (juce::uint32 c) noexcept
    {
        // Tab, line feed and carriage return are the only control characters
        // allowed raw; surrogate halves never stand alone.
        if (c < 0x20)
            return c == '\t' || c == '\n' || c == '\r';

        return c <= 0x10ffff && (c < 0xd800 || c > 0xdfff);
    }

    // Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF,
    // no sequence cut short, no zero byte or other stray control character.
    bool isCleanUtf8 (const juce::uint8* p, size_t size) noexcept
    {
        const auto* end = p + size;

        while (p < end)
        {
            const juce::uint32 lead = *p++;

            if (lead < 0x80)
            {
                if (! isAllowedCodePoint (lead))
                    return false;

                continue;
            }

            // minimum is the smallest code point that needs this many bytes, so a smaller result
            // betrays an overlong form. For example, 0xc3 0xa9 gives (3 << 6) | 0x29 = 0xe9 and
            // passes, while 0xc0 0x80 gives 0, which is below 0x80, and is refused.
            int extra;
            juce::uint32 c, minimum;

            if ((lead & 0xe0) == 0xc0)       { extra = 1; c = lead & 0x1f; minimum = 0x80; }
            else if ((lead & 0xf0) == 0xe0)  { extra = 2; c = lead & 0x0f; minimum = 0x800; }
            else if ((lead & 0xf8) == 0xf0)  { extra = 3; c = lead & 0x07; minimum = 0x10000; }
            else                             return false;

            // Tested before p[i] is touched, so a sequence cut short by the end of the buffer is
            // refused and never read past.
            if (end - p < extra)
                return false;

            for (int i = 0; i < extra; ++i)
            {
                if ((p[i] & 0xc0) != 0x80)
                    return false;

                c = (c << 6) | (p[i] & 0x3fu);
            }

            p += extra;

            // Lead bytes up to 0xf7 get this far and can decode to as much as 0x1fffff, so the
            // upper bound in isAllowedCodePoint is needed here too.
            if (c < minimum || ! isAllowedCodePoint (c))
                return false;
        }

        return true;
    }

    // Checks nothing itself: callers must pass a code point up to 0x10ffff that is no surrogate
    // half. For example, 0x20ac takes the three-byte branch and becomes 0xe2 0x82 0xac.
    void appendUtf8 (std::string& out, juce::uint32 c)
    {
        if (c < 0x80)
        {
            out += (char) c;
        }
        else if (c < 0x800)
        {
            out += (char) (0xc0 | (c >> 6));
            out += (char) (0x80 | (c & 0x3f));
        }
        else if (c < 0x10000)
        {
            out += (char) (0xe0 | (c >> 12));
            out += (char) (0x80 | ((c >> 6) & 0x3f));
            out += (char) (0x80 | (c & 0x3f));
        }
        else
        {
            out += (char) (0xf0 | (c >> 18));
            out += (char) (0x80 | ((c >> 12) & 0x3f));
            out += (char) (0x80 | ((c >> 6) & 0x3f));
            out += (char) (0x80 | (c & 0x3f));
        }
    }

    // UTF-16 behind its byte-order mark, to UTF-8; false for an odd length
    // or an unpaired surrogate.
    bool utf16ToUtf8 (const juce::uint8* p, size_t size, bool bigEndian, std::string& out)
    {
        if (size % 2 != 0)
            return false;

        // i is a byte offset, not a unit index. The even size guarantees that p[i + 1] exists
        // whenever p[i] does.
        const auto unitAt = [&] (size_t i) -> juce::uint32
        {
            return bigEndian ? (juce::uint32) ((p[i] << 8) | p[i + 1]) : (juce::uint32) ((p[i + 1] << 8) | p[i]);
        };

        // Only a first guess: one two-byte unit can become three bytes of UTF-8, and the string
        // then grows by itself.
        out.reserve (size);

        for (size_t i = 0; i < size; i += 2)
        {
            auto c = unitAt (i);

            if (c >= 0xd800 && c <= 0xdbff)
            {
                if (i + 2 >= size)
                    return false;

                const auto low = unitAt (i + 2);
                if (low < 0xdc00 || low > 0xdfff)
                    return false;

                // Each half carries ten bits. For example, 0xd83d and 0xde00 give 0x10000 + (0x3d
                // << 10) + 0x200 = 0x1f600. The extra step over the low half keeps the loop from
                // meeting it again and refusing it as unpaired.
                c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
                i += 2;
            }
            else if (c >= 0xdc00 && c <= 0xdfff)
            {
                return false;
            }

            appendUtf8 (out, c);
        }

        return true;
    }

    // One pass over clean UTF-8 text. Elements are kept on an explicit
    // stack, so the depth of the document never becomes depth of the call
    // stack; children are collected and linked in once their parent closes,
    // because the framework's append walks the whole child list each time.
    class Parser
    {
    public:
        // The text is not copied, so it must outlive the Parser. It must also have passed
        // isCleanUtf8, because the strings below are built from its bytes without another check.
        Parser (const char* text, size_t size, int depthLimit) noexcept
            : p (text), end (text + size), maxDepth (depthLimit) {}

        std::unique_ptr<juce::XmlElement> parse()
        {
            if (! skipMisc (true) || ! startsWith ("<") || ! readStartTag())
                return {};

            // A root that closes itself leaves the stack empty and skips this loop. Otherwise each
            // successful readContent consumes at least one tag or comment, so the loop ends either
            // with the root's end tag or with a refusal when the input runs out.
            while (! open.empty())
                if (! readContent())
                    return {};

            if (! skipMisc (false) || p != end)
                return {};

            return std::move (root);
        }

    private:
        // Owns the element and its finished children until the end tag arrives, so giving up at
        // any point frees the whole unfinished tree.
        struct OpenElement
        {
            std::unique_ptr<juce::XmlElement> element;
            std::vector<std::unique_ptr<juce::XmlElement>> children;
        };

        // Compares the remaining length first, so at the end of the input the answer is simply
        // false and callers need no bounds test of their own.
        bool startsWith (std::string_view literal) const noexcept
        {
            return (size_t) (end - p) >= literal.size() && std::memcmp (p, literal.data(), literal.size()) == 0;
        }

        static bool isSpace (char c) noexcept    { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

        // Only finds where a name stops; whether the bytes before that point form a valid name is
        // decided in readName.
        static bool endsName (char c) noexcept
        {
            return isSpace (c) || c == '=' || c == '/' || c == '>' || c == '<' || c == '"' || c == '\'' || c == '&' || c == 0;
        }

        // The result says whether anything was skipped, which readStartTag uses to insist on white
        // space before each attribute.
        bool skipSpace() noexcept
        {
            const auto* start = p;
            while (p < end && isSpace (*p))
                ++p;
            return p != start;
        }

        bool skipPast (std::string_view terminator) noexcept
        {
            const std::string_view rest (p, (size_t) (end - p));
            const auto found = rest.find (terminator);

            if (found == std::string_view::npos)
                return false;

            p += found + terminator.size();
            return true;
        }

        // White space and comments, and before the root also processing
        // instructions (the XML declaration among them).
        bool skipMisc (bool beforeRoot) noexcept
        {
            for (;;)
            {
                skipSpace();

                if (startsWith ("<!--"))
                {
                    // The opening is stepped over before the search, so its own dashes cannot
                    // count towards the end: "<!-->" does not close itself.
                    p += 4;
                    if (! skipPast ("-->"))
                        return false;
                }
                else if (beforeRoot && startsWith ("<?"))
                {
                    p += 2;
                    if (! skipPast ("?>"))
                        return false;
                }
                else
                {
                    return true;
                }
            }
        }

        // Names repeat on every element: each distinct one is checked and
        // pooled once per document (up to a limit, beyond which names are
        // checked each time).
        const juce::Identifier* readName()
        {
            // Returns null for an empty or invalid name. Only names that passed the check enter
            // the pool, so a hit needs no second one.
            const auto* start = p;

            while (p < end && ! endsName (*p))
                ++p;

            const std::string_view bytes (start, (size_t) (p - start));

            if (const auto known = knownNames.find (bytes); known != knownNames.end())
                return &known->second;

            const auto text = juce::String::fromUTF8 (start, (int) bytes.size());
            if (! juce::XmlElement::isValidXmlName (text))
                return nullptr;

            if (knownNames.size() >= maxKnownNames)
            {
                // One shared slot, so a pointer to it holds only until the next uncached name is
                // read. The callers finish with each name before they read another.
                uncachedName = juce::Identifier (text);
                return &uncachedName;
            }

            // Elements of an unordered_map keep their address when the table grows, so pointers
            // returned earlier stay good.
            return &knownNames.emplace (std::string (bytes), juce::Identifier (text)).first->second;
        }

        // Starts just after the '&'. On success the decoded character has been appended and p
        // stands after the ';'.
        bool readReference (std::string& out)
        {
            // The semicolon is part of each literal, so "&amp" without one matches nothing here
            // and is then refused for want of a '#'.
            static constexpr std::pair<std::string_view, char> named[] = {
                { "amp;", '&' }, { "lt;", '<' }, { "gt;", '>' }, { "quot;", '"' }, { "apos;", '\'' } };

            for (const auto& [entity, character] : named)
            {
                if (startsWith (entity))
                {
                    p += entity.size();
                    out += character;
                    return true;
                }
            }

            if (! startsWith ("#"))
                return false;

            ++p;
            // Only a small x marks hexadecimal; after "&#X" the X is taken for a decimal digit and
            // refused.
            const bool hex = startsWith ("x");
            if (hex)
                ++p;

            juce::uint32 code = 0;
            int digits = 0;

            for (; p < end && *p != ';'; ++p, ++digits)
            {
                const auto value = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (juce::uint8) *p)
                                       : (*p >= '0' && *p <= '9' ? *p - '0' : -1);

                if (value < 0)
                    return false;

                code = code * (hex ? 16u : 10u) + (juce::uint32) value;

                // Checked after every digit, so code is at most 0x10ffff before the next one and
                // the multiplication cannot overflow 32 bits, however many digits follow. For
                // example, "&#x41;" runs through 4 to 0x41, the letter A.
                if (code > 0x10ffff)
                    return false;
            }

            // Refuses a reference without its ';', one without digits such as "&#;", the zero
            // character and surrogate halves, none of which appendUtf8 would catch.
            if (p == end || digits == 0 || code == 0 || (code >= 0xd800 && code <= 0xdfff))
                return false;

            ++p;
            appendUtf8 (out, code);
            return true;
        }

        bool readAttributeValue (juce::String& value)
        {
            if (p == end || (*p != '"' && *p != '\''))
                return false;

            const char quote = *p++;
            std::string bytes;

            for (;;)
            {
                // Plain text is taken a run at a time; a value without
                // references becomes a string straight from the input.
                const auto* run = p;

                while (p < end && *p != quote && *p != '&' && *p != '<')
                    ++p;

                if (p == end || *p == '<')
                    return false;

                if (*p == quote)
                {
                    // Each accepted reference adds at least one byte, so empty means that none was
                    // met and run still begins right after the opening quote. With a&lt;b, bytes
                    // holds "a<" by now and the last run adds "b".
                    if (bytes.empty())
                    {
                        value = juce::String::fromUTF8 (run, (int) (p - run));
                    }
                    else
                    {
                        bytes.append (run, (size_t) (p - run));
                        value = juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
                    }

                    ++p;
                    return true;
                }

                bytes.append (run, (size_t) (p - run));
                ++p;

                if (! readReference (bytes))
                    return false;
            }
        }

        // At '<' of a start tag.
        bool readStartTag()
        {
            ++p;
            const auto* tag = readName();
            // The new element counts towards the depth even if it closes itself. With a limit of
            // 64, an element inside 63 open ones is accepted and one inside 64 is refused.
            if (tag == nullptr || (int) open.size() + 1 > maxDepth)
                return false;

            auto element = std::make_unique<juce::XmlElement> (*tag);
            int attributes = 0;

            for (;;)
            {
                const bool spaced = skipSpace();

                // A self-closing element has no children to link, so it goes straight to finish
                // without entering the stack.
                if (startsWith ("/>"))
                {
                    p += 2;
                    return finish (std::move (element));
                }

                if (startsWith (">"))
                {
                    ++p;
                    open.push_back ({ std::move (element), {} });
                    return true;
                }

                const juce::Identifier* name = nullptr;
                // White space is required before an attribute but not before the end of the tag,
                // which is why both endings are tested first.
                if (! spaced || (name = readName()) == nullptr)
                    return false;

                skipSpace();
                if (! startsWith ("="))
                    return false;

                ++p;
                skipSpace();

                juce::String value;
                // A repeated name must be caught before setAttribute, which would replace the
                // earlier value without a word.
                if (! readAttributeValue (value) || element->hasAttribute (name->toString()) || ++attributes > maxAttributesPerElement)
                    return false;

                element->setAttribute (*name, value);
            }
        }

        bool readEndTag()
        {
            // Runs only from readContent, and so only while an element is open; open.back() relies
            // on that.
            p += 2;
            const auto* tag = readName();
            if (tag == nullptr)
                return false;

            skipSpace();
            if (! startsWith (">") || tag->toString() != open.back().element->getTagName())
                return false;

            ++p;
            // Taken off the stack before finish runs, so that finish finds the parent at the back,
            // or an empty stack when this was the root.
            auto closed = std::move (open.back());
            open.pop_back();

            // Prepending costs the same however many children there are, and going backwards
            // restores file order: for a, b, c it puts in c, then b, then a. release hands
            // ownership to the parent element.
            for (auto child = closed.children.rbegin(); child != closed.children.rend(); ++child)
                closed.element->prependChildElement (child->release());

            return finish (std::move (closed.element));
        }

        // Both kinds of closing end here. root is set once, because parse reads no more tags when
        // the stack is empty.
        bool finish (std::unique_ptr<juce::XmlElement> element)
        {
            if (open.empty())
                root = std::move (element);
            else
                open.back().children.push_back (std::move (element));

            return true;
        }

        // Inside an element: white space is dropped; a child, a comment or
        // the end tag may follow, and nothing else.
        bool readContent()
        {
            skipSpace();

            if (startsWith ("</"))
                return readEndTag();

            if (startsWith ("<!--"))
            {
                p += 4;
                return skipPast ("-->");
            }

            // Comes after the test for comments, which also begin with "<!". What is left with
            // that opening is CDATA or a declaration, and anything not starting with '<' is
            // character data.
            if (startsWith ("<!") || startsWith ("<?") || ! startsWith ("<"))
                return false;

            return readStartTag();
        }

        const char* p;
        const char* const end;
        const int maxDepth;
        // Innermost element last; empty before the root's start tag and again once the root has
        // closed.
        std::vector<OpenElement> open;
        std::unique_ptr<juce::XmlElement> root;

        static constexpr size_t maxKnownNames = 1024;
        std::unordered_map<std::string, juce::Identifier, BytesHash, std::equal_to<>> knownNames;
        juce::Identifier uncachedName;
    };
}

StrictXmlReader::StrictXmlReader (juce::int64 maxBytesToAccept, int maxDepthToAccept) noexcept
    : maxBytes (maxBytesToAccept), maxDepth (maxDepthToAccept)
{
    // The assertion acts in debug builds only. Without it, a limit of zero or less simply refuses
    // every document.
    jassert (maxBytes > 0 && maxDepth > 0);
}

std::unique_ptr<juce::XmlElement> StrictXmlReader::parseUtf8 (const char* text, size_t size) const
{
    if (size == 0 || (juce::int64) size > maxBytes || ! isCleanUtf8 (reinterpret_cast<const juce::uint8*> (text), size))
        return {};

    return Parser (text, size, maxDepth).parse();
}

std::unique_ptr<juce::XmlElement> StrictXmlReader::parseText (const void* data, size_t size) const
{
    const auto* bytes = static_cast<const juce::uint8*> (data);

    if (bytes == nullptr || size == 0 || (juce::int64) size > maxBytes)
        return {};

    // Only the mark selects UTF-16. Input that is nothing but a mark, of either encoding, leaves a
    // size of 0, which parseUtf8 refuses.
    if (size >= 2 && ((bytes[0] == 0xff && bytes[1] == 0xfe) || (bytes[0] == 0xfe && bytes[1] == 0xff)))
    {
        std::string converted;
        if (! utf16ToUtf8 (bytes + 2, size - 2, bytes[0] == 0xfe, converted))
            return {};

        // The size limit applies again to the converted text, which can be up to half as long
        // again as the input.
        return parseUtf8 (converted.data(), converted.size());
    }

    if (size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
        return parseUtf8 (reinterpret_cast<const char*> (bytes + 3), size - 3);

    return parseUtf8 (reinterpret_cast<const char*> (bytes), size);
}

std::unique_ptr<juce::XmlElement> StrictXmlReader::parseBinaryBlock (const void* data, size_t size) const
{
    constexpr size_t headerSize = 8;
    const auto* bytes = static_cast<const char*> (data);

    // The size test also guards the reads of the signature and the length field that follow it.
    if (bytes == nullptr || size <= headerSize || (juce::int64) size > maxBytes || std::memcmp (bytes, "VC2!", 4) != 0)
        return {};

    const auto declaredLength = (size_t) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (declaredLength == 0)
        return {};

    const auto* text = bytes + headerSize;
    // With a declared length of 100 in a block of 58 bytes, 50 bytes are taken; a zero byte at
    // offset 49 then shortens the text to 49.
    auto length = juce::jmin (declaredLength, size - headerSize);

    if (const auto* zero = static_cast<const char*> (std::memchr (text, 0, length)))
        length = (size_t) (zero - text);

    return parseUtf8 (text, length);
}

std::unique_ptr<juce::XmlElement> StrictXmlReader::readTextFile (const juce::File& file) const
{
    juce::MemoryBlock contents;
    if (! platform::readRegularFile (file, maxBytes, contents, platform::Links::follow))
        return {};

    return parseText (contents.getData(), contents.getSize());
}

// Differs from readTextFile only in the container it expects: a plain XML file is refused here for
// want of the "VC2!" signature.
std::unique_ptr<juce::XmlElement> StrictXmlReader::readBinaryFile (const juce::File& file) const
{
    juce::MemoryBlock contents;
    if (! platform::readRegularFile (file, maxBytes, contents, platform::Links::follow))
        return {};

    return parseBinaryBlock (contents.getData(), contents.getSize());
}
