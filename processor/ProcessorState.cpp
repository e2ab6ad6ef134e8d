#include "processor/PluginProcessor.h"
#include "presets/ParamIdAliases.h"
#include "presets/PresetBank.h"
#include "presets/PresetNaming.h"
#include "core/PresetNumbers.h"
#include "core/StrictXmlReader.h"

#include <array>
#include <cmath>

namespace
{
    constexpr int maxStateBytes = 65536;

    const juce::Identifier isolateKey ("isol");
    const juce::Identifier loadedNameKey ("k36_loadedname");
    const juce::Identifier loadedPathKey ("k36_loadedpath");
    const juce::Identifier loadedTimeKey ("k36_loadedmtime");
    const juce::Identifier formatKey ("k36fmt");

    // The key of a loaded preset inside the bank; a file elsewhere is not remembered.
    juce::String bankKeyForPath (const juce::String& path)
    {
        if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
            return {};

        return favouriteKeyForFile (juce::File (path));
    }

    // A key from a host state is outside input: one that is absolute, climbs
    // out of the bank or names no existing preset file gives no path.
    juce::String existingPresetPathForKey (const juce::String& key)
    {
        const auto file = fileForFavouriteKey (key);

        if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
            return {};

        return file.getFullPathName();
    }

    // A parameter holding NaN or infinity (a host can set one) is saved as
    // its default, any other such number is left out: the framework's
    // number writer must never see one.
    void replaceNonFiniteNumbers (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& apvts)
    {
        const auto clean = [&apvts] (juce::ValueTree node)
        {
            for (int i = node.getNumProperties(); --i >= 0;)
            {
                const auto name = node.getPropertyName (i);
                const auto& value = node.getProperty (name);

                if (! value.isDouble() || std::isfinite ((double) value))
                    continue;

                auto* parameter = name == juce::Identifier ("value") ? apvts.getParameter (node.getProperty ("id").toString()) : nullptr;

                if (parameter != nullptr)
                    node.setProperty (name, parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
                else
                    node.removeProperty (name, nullptr);
            }
        };

        clean (tree);
        for (auto child : tree)
            clean (child);
    }

    // A number attribute the framework will read (parameter values, the
    // scope's zoom) is removed when it is no finite number or not a number at
    // all (the framework would read "abc" as 0 and write the text back), and
    // one with an exponent is rewritten in the framework's own form: its
    // reader overflows on an exponent of many digits.
    void keepOnlyFiniteNumber (juce::XmlElement& element, const juce::Identifier& attribute)
    {
        if (! element.hasAttribute (attribute))
            return;

        const auto text = element.getStringAttribute (attribute);
        const auto value = readWholeDouble (text);

        if (! std::isfinite (value))
            element.removeAttribute (attribute);
        else if (text.containsAnyOf ("eE"))
            element.setAttribute (attribute, value);
    }

    // The parameter state sends a restored value only when it differs after
    // snapping, so a switch a host left at 0.745 (which reads as on) would
    // keep that raw value under a stored 1. Every parameter whose raw value
    // is not exactly the stored one gets the stored one.
    void writeExactStoredValues (juce::AudioProcessorValueTreeState& apvts, const juce::StringArray& ids)
    {
        for (const auto& id : ids)
        {
            auto* param = apvts.getParameter (id);
            const auto child = apvts.state.getChildWithProperty ("id", id);

            if (param == nullptr || ! child.hasProperty ("value"))
                continue;

            const float stored = param->convertTo0to1 ((float) child.getProperty ("value"));
            if (param->getValue() != stored)
                param->setValueNotifyingHost (stored);
        }
    }

    // Makes a parsed state safe to hand to the parameter state: full
    // parameter IDs, no unusable numbers (those parameters take their
    // defaults), no MIDI mappings (they live only in their own files).
    void cleanStateXml (juce::XmlElement& xml, const juce::String& treeType)
    {
        xml.setTagName (treeType);

        for (auto* child : xml.getChildIterator())
        {
            if (child->getTagName().equalsIgnoreCase ("PARAM"))
            {
                child->setTagName ("PARAM");
                child->setAttribute ("id", resolveParamId (child->getStringAttribute ("id")));
            }

            // The parameter state binds any child by its "id", whatever its tag.
            if (child->hasAttribute ("id"))
                keepOnlyFiniteNumber (*child, "value");

            if (child->getTagName() == "scopeUI")
                keepOnlyFiniteNumber (*child, "zoom");
        }

        for (auto* child : xml.getChildIterator())
        {
            if (child->getTagName().equalsIgnoreCase ("K36MIDIMAP"))
            {
                xml.removeChildElement (child, true);
                break;
            }
        }
    }
}

void PluginProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    const juce::ScopedLock lock (stateLock);

    // copyState flushes the parameters into the tree and copies it under the tree's lock.
    auto tree = apvts.copyState();
    replaceNonFiniteNumbers (tree, apvts);

    auto xml = tree.createXml();
    if (xml == nullptr)
        return;

    xml->setAttribute (isolateKey, isolateOn.load() ? "1" : "0");
    xml->setAttribute (loadedNameKey, loadedPresetName);
    xml->setAttribute (loadedPathKey, bankKeyForPath (loadedPresetPath));
    xml->setAttribute (loadedTimeKey, juce::String (loadedPresetModTimeMs));
    xml->setAttribute (formatKey, "1");

    copyXmlToBinary (*xml, destination);
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const juce::ScopedLock lock (stateLock);

    const auto circuitValues = [this]
    {
        return std::array<float, 5> { bassMirror.load(), trebleMirror.load(), shelfMirror.load(),
                                      sourceMirror.load(), circuitMirror.load() };
    };
    const auto before = circuitValues();
    const auto treeType = apvts.state.getType().toString();

    // A refused block changes nothing at all: parameters, the loaded-preset
    // record, A/B and the rescue snapshot stay as they are.
    if (sizeInBytes < 1 || sizeInBytes > maxStateBytes)
        return;

    auto xml = StrictXmlReader (maxStateBytes).parseBinaryBlock (data, (size_t) sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (treeType))
        return;

    cleanStateXml (*xml, treeType);
    apvts.replaceState (juce::ValueTree::fromXml (*xml));
    writeExactStoredValues (apvts, paramIds);

    const auto& tree = apvts.state;
    isolateOn.store ((bool) tree.getProperty (isolateKey, false));
    loadedPresetName = sanitiseDisplayName (tree.getProperty (loadedNameKey).toString());
    loadedPresetPath = existingPresetPathForKey (tree.getProperty (loadedPathKey).toString());
    loadedPresetModTimeMs = tree.getProperty (loadedTimeKey).toString().getLargeIntValue();

    abCompare.resetBoth (loadedPresetName.isNotEmpty() ? loadedPresetName : juce::String ("INIT"));

    // std::array compares with ==, so a NaN on either side counts as a change.
    if (before != circuitValues())
        ++recomputeCounter;

    clearRescueSnapshot();
    ++stateGeneration;
}
