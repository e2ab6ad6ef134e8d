#include "midi/MidiMapFiles.h"

#include "platform/PlatformFolders.h"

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
        if (file == juce::File() || ! file.existsAsFile())
            return {};

        juce::FileInputStream in (file);

        if (! in.openedOk())
            return {};

        // Read one byte past the limit so that a file growing after the size
        // check is refused too, never read whole.
        juce::MemoryBlock bytes;

        if (in.readIntoMemoryBlock (bytes, maxMidiMapFileBytes + 1) > (size_t) maxMidiMapFileBytes)
            return {};

        // Detects UTF-16 byte-order marks as well as UTF-8.
        const auto text = juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize());
        return juce::XmlDocument (text).getDocumentElement();
    }
}
