#include "processor/PluginProcessor.h"
#include "presets/ParamIdAliases.h"
#include "presets/PresetBank.h"
#include "presets/PresetNaming.h"

#include <array>
#include <cmath>
#include <cstring>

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

    // Far deeper than any state this plug-in writes (root, entries), far
    // shallower than what the recursive XML parser and tree builder can take
    // on a host thread's stack.
    constexpr int maxElementDepth = 64;

    // True when no element of the text lies deeper than the limit, counted
    // without parsing: start tags that are not self-closing open a level,
    // end tags close one; quoted attribute values are skipped.
    bool nestingStaysWithin (const juce::String& text, int limit)
    {
        int depth = 0;

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            if (p.getAndAdvance() != '<')
                continue;

            const auto first = *p;
            juce::juce_wchar quote = 0, previous = 0;

            while (! p.isEmpty())
            {
                const auto c = p.getAndAdvance();

                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                }
                else if (c == '>')
                {
                    break;
                }

                previous = c;
            }

            if (first == '/')
                depth = juce::jmax (0, depth - 1);
            else if (first != '!' && first != '?' && previous != '/' && ++depth > limit)
                return false;
        }

        return true;
    }

    // The framework's binary XML block, read as getXmlFromBinary does (at
    // most the bytes present, up to a zero byte) but refusing what its
    // parser would mishandle: text that is not UTF-8 (the parser can read
    // past its end), text cut short (a block cut inside the root's start tag
    // parses quietly as an empty tree, which would reset every parameter),
    // nesting deep enough to exhaust the stack, and any parse error.
    std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes)
    {
        constexpr int headerSize = 8;
        const auto* bytes = static_cast<const char*> (data);

        if (bytes == nullptr || sizeInBytes <= headerSize || std::memcmp (bytes, "VC2!", 4) != 0)
            return {};

        const auto* textStart = bytes + headerSize;
        auto length = (int) juce::jmin ((juce::uint32) (sizeInBytes - headerSize),
                                        juce::ByteOrder::littleEndianInt (bytes + 4));

        if (const auto* zero = static_cast<const char*> (std::memchr (textStart, 0, (size_t) juce::jmax (0, length))))
            length = (int) (zero - textStart);

        if (length <= 0 || ! juce::CharPointer_UTF8::isValidString (textStart, length))
            return {};

        const auto text = juce::String::fromUTF8 (textStart, length);
        if (! text.trimEnd().endsWithChar ('>') || ! nestingStaysWithin (text, maxElementDepth))
            return {};

        juce::XmlDocument document (text);
        auto xml = document.getDocumentElement();

        if (document.getLastParseError().isNotEmpty())
            return {};

        return xml;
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
            if (child->hasAttribute ("id") && ! std::isfinite (child->getDoubleAttribute ("value")))
                child->removeAttribute ("value");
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
    auto xml = apvts.copyState().createXml();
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

    if (sizeInBytes >= 1 && sizeInBytes <= maxStateBytes)
    {
        if (auto xml = parseStateBlock (data, sizeInBytes);
            xml != nullptr && xml->getTagName().equalsIgnoreCase (treeType))
        {
            cleanStateXml (*xml, treeType);
            apvts.replaceState (juce::ValueTree::fromXml (*xml));
            writeExactStoredValues (apvts, paramIds);
        }
    }

    // A refused block still re-reads the record from the tree as it stands,
    // so the processor's fields never disagree with what the next save writes.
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
