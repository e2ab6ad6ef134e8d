#pragma once

#include <juce_core/juce_core.h>
#include <memory>

// The one reader for XML documents that come from outside: host states,
// preset files, mapping files and the settings file. It builds the tree
// itself, without the framework's XML parser (which can loop forever, read
// past its input or run out of stack on hostile text), and accepts only
// well-formed documents of the shape these formats have: elements with
// attributes, white space and comments between them, and an XML declaration
// or other processing instructions before the root. Everything else refuses
// the whole document: a document type declaration, CDATA or character data,
// a processing instruction after the root has begun, an unknown or malformed
// entity, a missing or mismatched end tag, a repeated attribute, anything
// but white space and comments after the root, text that is not valid
// Unicode, and nesting deeper than the limit. The tree never holds text
// elements, so it is safe to write out again.
class StrictXmlReader
{
public:
    // Deeper than any of the formats go, far shallower than what the
    // framework's recursive tree code can take on a small thread stack.
    static constexpr int defaultMaxDepth = 64;

    StrictXmlReader (juce::int64 maxBytes, int maxDepth = defaultMaxDepth) noexcept;

    // Text: UTF-8 (a byte-order mark is skipped), or UTF-16 behind its byte-order mark.
    std::unique_ptr<juce::XmlElement> parseText (const void* data, size_t size) const;

    // The framework's binary XML block: "VC2!", a little-endian 32-bit text
    // length, the UTF-8 text, a zero byte. As the framework reads it, at most
    // the bytes present are taken, the text ends at a zero byte and the
    // closing zero is not required; a length of 0 is refused.
    std::unique_ptr<juce::XmlElement> parseBinaryBlock (const void* data, size_t size) const;

    // The same for a whole file, which must be a regular file of at most
    // maxBytes, or a link to one (platform::readRegularFile): nothing for a
    // missing, empty, oversized or unreadable file, a folder, a FIFO or a
    // link that leads to none of these.
    std::unique_ptr<juce::XmlElement> readTextFile (const juce::File& file) const;
    std::unique_ptr<juce::XmlElement> readBinaryFile (const juce::File& file) const;

private:
    std::unique_ptr<juce::XmlElement> parseUtf8 (const char* text, size_t size) const;

    juce::int64 maxBytes;
    int maxDepth;
};
