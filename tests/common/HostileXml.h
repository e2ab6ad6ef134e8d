#pragma once

#include <juce_core/juce_core.h>

namespace k36test
{
    // Puts one of the document pieces that the framework's XML parser
    // mishandles (a processing instruction before text, an unterminated
    // entity, deep nesting, a document type declaration, broken UTF-8, a
    // byte-order mark, stray text, an unknown entity after an error, a
    // mismatched end tag) into the bytes at a random place at or after
    // `from`, often right behind a tag, for seeded fuzz tests.
    void spliceHostileXml (juce::MemoryBlock& bytes, juce::Random& random, size_t from = 0);
}
