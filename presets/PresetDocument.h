#pragma once

#include <juce_core/juce_core.h>
#include <memory>

// The XML document inside a preset file and the few edits made to it in place.

// No preset the writer makes comes near this; anything larger is refused
// unread, like an unreadable file.
constexpr juce::int64 maxPresetFileBytes = 1 << 20;

// Loads a preset file and parses its binary XML block with the strict
// reader. Returns the root element only when it is named "K36" (any letter
// case); nothing for a folder, a FIFO, a link that leads to no regular file
// or a missing, empty, oversized or refused file.
std::unique_ptr<juce::XmlElement> readPresetDocument (const juce::File& file);

// A fresh copy of a document's elements and attributes, in order, for
// writing back what was read: nothing but elements and attributes reaches
// the framework's text writer.
std::unique_ptr<juce::XmlElement> rebuildPresetDocument (const juce::XmlElement& root);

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
