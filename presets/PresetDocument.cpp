#include "presets/PresetDocument.h"
#include "presets/ParamIdAliases.h"
#include "presets/PresetNumbers.h"
#include "processor/ParamIDs.h"

#include <cstring>
#include <limits>

// Text that is not valid UTF-8 is refused before parsing: the framework's
// XML parser can step past the end of a string on a broken multi-byte
// sequence.
std::unique_ptr<juce::XmlElement> parseBinaryXml (const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*> (data);

    if (size <= 8 || std::memcmp (bytes, "VC2!", 4) != 0)
        return {};

    const auto declaredLength = (size_t) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (declaredLength == 0)
        return {};

    const auto* text = bytes + 8;
    auto length = juce::jmin (declaredLength, size - 8);

    if (const auto* zero = static_cast<const char*> (std::memchr (text, 0, length)))
        length = (size_t) (zero - text);

    if (length == 0 || length > (size_t) std::numeric_limits<int>::max()
         || ! juce::CharPointer_UTF8::isValidString (text, (int) length))
        return {};

    return juce::parseXML (juce::String::fromUTF8 (text, (int) length));
}

std::unique_ptr<juce::XmlElement> readPresetDocument (const juce::File& file)
{
    // Folders and missing files give nothing; so does anything too large,
    // before a byte of it is read.
    if (! file.existsAsFile())
        return {};

    const auto size = file.getSize();

    if (size <= 0 || size > maxPresetFileBytes)
        return {};

    juce::MemoryBlock data;

    if (! file.loadFileAsData (data) || data.getSize() == 0 || data.getSize() > (size_t) maxPresetFileBytes)
        return {};

    auto root = parseBinaryXml (data.getData(), data.getSize());

    if (root == nullptr || ! root->getTagName().equalsIgnoreCase ("K36"))
        return {};

    return root;
}

bool isParamEntry (const juce::XmlElement& element)
{
    return element.getTagName().equalsIgnoreCase ("PARAM");
}

bool isExtraEntry (const juce::XmlElement& element)
{
    return element.getTagName().equalsIgnoreCase ("EXTRA");
}

double readEntryValue (const juce::XmlElement& entry)
{
    return readLeadingDouble (entry.getStringAttribute ("value"));
}

void setPresetExtra (juce::XmlElement& root, const char* id, const juce::String& value)
{
    juce::XmlElement* first = nullptr;

    for (auto* child = root.getFirstChildElement(); child != nullptr;)
    {
        auto* next = child->getNextElement();

        if (isExtraEntry (*child) && child->getStringAttribute ("id") == id)
        {
            if (first == nullptr)
                first = child;
            else
                root.removeChildElement (child, true);
        }

        child = next;
    }

    if (first != nullptr)
    {
        first->setAttribute ("value", value);
        return;
    }

    auto* entry = root.createNewChildElement ("EXTRA");
    entry->setAttribute ("id", id);
    entry->setAttribute ("value", value);
}

bool readRoleFromPresetXml (const juce::XmlElement& root, int& role)
{
    role = 0;

    for (auto* child : root.getChildIterator())
    {
        if (! isParamEntry (*child) || resolveParamId (child->getStringAttribute ("id")) != ParamIDs::chanmode)
            continue;

        // Only the first Channel Mode entry counts; the range test comes
        // before the cast so that a huge value cannot overflow it.
        const auto rounded = readEntryValue (*child) + 0.5;

        if (! std::isfinite (rounded) || rounded < 1.0 || rounded >= 5.0)
            return false;

        role = (int) rounded;
        return true;
    }

    return false;
}
