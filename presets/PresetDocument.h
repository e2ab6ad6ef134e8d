#pragma once

#include <juce_core/juce_core.h>
#include <memory>

// The XML document inside a preset file and the few edits made to it in place.

// No preset the writer makes comes near this; anything larger is refused
// unread, like an unreadable file.
constexpr juce::int64 maxPresetFileBytes = 1 << 20;

// Parses the framework's binary XML block ("VC2!", a little-endian text
// length, the UTF-8 text, a zero byte) as juce::AudioProcessor's
// getXmlFromBinary does: at most the bytes present are read, the closing
// zero is not required, a length of 0 is refused. Unlike it, text that is
// not valid UTF-8 is refused, because the framework's parser can read past
// the end of such text. Use it for every block from outside (files, host
// states).
std::unique_ptr<juce::XmlElement> parseBinaryXml (const void* data, size_t size);

// Loads a preset file and parses its binary XML block. Returns the root
// element only when it is named "K36" (any letter case); nothing for a
// folder or a missing, empty, oversized or unparsable file.
std::unique_ptr<juce::XmlElement> readPresetDocument (const juce::File& file);

// Sets the value of the first EXTRA entry with this id (exact match),
// removes any further ones, or appends a new entry as the last child.
void setPresetExtra (juce::XmlElement& root, const char* id, const juce::String& value);

// Reads the role (1 MID, 2 SIDE, 3 L, 4 R) from the first Channel Mode
// PARAM entry. Returns false, with role 0, when the document stores none.
bool readRoleFromPresetXml (const juce::XmlElement& root, int& role);

// True when the element is a PARAM or EXTRA entry (tag in any letter case).
bool isParamEntry (const juce::XmlElement& element);
bool isExtraEntry (const juce::XmlElement& element);

// The "value" attribute of an entry as a number; 0 when absent.
double readEntryValue (const juce::XmlElement& entry);
