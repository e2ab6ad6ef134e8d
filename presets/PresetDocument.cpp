/*
 * Loads a preset's XML tree, copies it, and offers the lookups and edits that the other preset
 * code builds on. A caller that changes a stored preset takes the tree from readPresetDocument,
 * copies it with rebuildPresetDocument, edits the copy and hands it on to be written. Entries are
 * direct children of the root. Their tags match in any letter case, while EXTRA ids must match
 * exactly and PARAM ids go through resolveParamId.
 */
#include "presets/PresetDocument.h"
#include "presets/ParamIdAliases.h"
#include "core/PresetNumbers.h"
#include "core/StrictXmlReader.h"
#include "core/ParamIDs.h"

#include <vector>

std::unique_ptr<juce::XmlElement> readPresetDocument (const juce::File& file)
{
    auto root = StrictXmlReader (maxPresetFileBytes).readBinaryFile (file);

    if (root == nullptr || ! root->getTagName().equalsIgnoreCase ("K36"))
        return {};

    return root;
}

std::unique_ptr<juce::XmlElement> rebuildPresetDocument (const juce::XmlElement& root)
{
    const auto copyOf = [] (const juce::XmlElement& element)
    {
        auto copy = std::make_unique<juce::XmlElement> (element.getTagName());

        for (int i = 0; i < element.getNumAttributes(); ++i)
            copy->setAttribute (element.getAttributeName (i), element.getAttributeValue (i));

        return copy;
    };

    // Walked with an explicit stack; children are prepended in reverse so
    // each link costs nothing.
    auto result = copyOf (root);
    // Each pair is a source element and its copy. The raw pointers stay valid because the copies
    // are owned by the tree under result.
    std::vector<std::pair<const juce::XmlElement*, juce::XmlElement*>> pending { { &root, result.get() } };

    while (! pending.empty())
    {
        const auto [from, to] = pending.back();
        pending.pop_back();

        std::vector<const juce::XmlElement*> children;
        for (auto* child : from->getChildIterator())
            if (! child->isTextElement())
                children.push_back (child);

        // For children A, B, C the copy receives C, then B, then A, and so ends as A, B, C.
        for (auto child = children.rbegin(); child != children.rend(); ++child)
        {
            auto copy = copyOf (**child);
            pending.push_back ({ *child, copy.get() });
            to->prependChildElement (copy.release());
        }
    }

    return result;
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

// Further entries must go because readExtraEntry lets a later one win: a leftover duplicate would
// override the new value on the next read.
void setPresetExtra (juce::XmlElement& root, const char* id, const juce::String& value)
{
    juce::XmlElement* first = nullptr;

    for (auto* child = root.getFirstChildElement(); child != nullptr;)
    {
        // Fetched before the removal, which deletes child and its link to the next element.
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

        // Adding 0.5 and truncating rounds to the nearest role: 2.6 becomes 3.1 and gives 3. A
        // stored 0 becomes 0.5 and counts as no role.
        if (! std::isfinite (rounded) || rounded < 1.0 || rounded >= 5.0)
            return false;

        role = (int) rounded;
        return true;
    }

    return false;
}
