/*
 * Paths are built afresh on each call from the platform's mapping folder, without creating it or
 * checking that a file exists; reading leaves both the size limit and the parsing to
 * StrictXmlReader.
 */
#include "midi/MidiMapFiles.h"

#include "platform/PlatformFolders.h"
#include "core/StrictXmlReader.h"

namespace k36p
{
    juce::File getMidiMapFolder()
    {
        return platform::midiMappingFolder();
    }

    juce::File getCurrentMidiMapFile()
    {
        return getMidiMapFolder().getChildFile (juce::String ("Current") + midiMapFileExtension);
    }

    juce::File getDefaultMidiMapFile()
    {
        return getMidiMapFolder().getChildFile (juce::String ("Default") + midiMapFileExtension);
    }

    std::unique_ptr<juce::XmlElement> readMidiMapXml (const juce::File& file)
    {
        return StrictXmlReader (maxMidiMapFileBytes).readTextFile (file);
    }
}
