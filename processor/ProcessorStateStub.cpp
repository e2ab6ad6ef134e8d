#include "processor/PluginProcessor.h"
#include "processor/ParamIDs.h"

#include <array>
#include <cmath>

// Stub: the full plug-in state (loaded-preset attributes, short parameter
// names, A/B reset) replaces this minimal form of it.

void PluginProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    const juce::ScopedLock lock (stateLock);

    // copyState flushes the parameters into the tree and copies it under the tree's lock.
    if (auto xml = apvts.copyState().createXml())
    {
        xml->setAttribute ("isol", isolateOn.load() ? "1" : "0");
        copyXmlToBinary (*xml, destination);
    }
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

    if (sizeInBytes >= 1 && sizeInBytes <= 65536)
    {
        if (auto xml = getXmlFromBinary (data, sizeInBytes);
            xml != nullptr && xml->getTagName().equalsIgnoreCase (apvts.state.getType().toString()))
        {
            for (auto* param : xml->getChildIterator())
            {
                if (! param->getTagName().equalsIgnoreCase ("PARAM"))
                    continue;

                // A damaged value falls back to the parameter's default.
                if (! std::isfinite (param->getDoubleAttribute ("value")))
                    param->removeAttribute ("value");
            }

            if (auto* midiChild = xml->getChildByName ("K36MIDIMAP"))
                xml->removeChildElement (midiChild, true);

            apvts.replaceState (juce::ValueTree::fromXml (*xml));
        }
    }

    isolateOn.store ((bool) apvts.state.getProperty ("isol", false));

    if (before != circuitValues())
        ++recomputeCounter;

    ++stateGeneration;
}
