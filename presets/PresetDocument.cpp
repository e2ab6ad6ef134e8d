#include "presets/PresetDocument.h"
#include "presets/ParamIdAliases.h"
#include "presets/PresetNumbers.h"
#include "processor/ParamIDs.h"

#include <juce_audio_processors/juce_audio_processors.h>

std::unique_ptr<juce::XmlElement> readPresetDocument (const juce::File& file)
{
    const auto size = file.getSize();

    if (size <= 0 || size > maxPresetFileBytes)
        return {};

    juce::MemoryBlock data;

    if (! file.loadFileAsData (data) || data.getSize() == 0 || data.getSize() > (size_t) maxPresetFileBytes)
        return {};

    auto root = juce::AudioProcessor::getXmlFromBinary (data.getData(), (int) data.getSize());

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
