#pragma once

#include <juce_core/juce_core.h>

// Where mapping files live and how one is read from disk.
namespace k36p
{
    // The extension of every mapping file.
    inline constexpr const char* midiMapFileExtension = ".k36midi";

    // <appdata>/Tervoss MIDI/K36 Orlecant, shared by every instance of the plug-in.
    juce::File getMidiMapFolder();

    // The mapping every instance writes when its map changes and a new one starts from.
    juce::File getCurrentMidiMapFile();

    // The fallback a new instance loads when there is no usable Current mapping.
    juce::File getDefaultMidiMapFile();

    // Mapping files are tiny (a full map is a few kilobytes); anything larger is
    // not one of ours and is refused before it is read.
    constexpr juce::int64 maxMidiMapFileBytes = 64 * 1024;

    // Parses a mapping file's XML with the strict reader (UTF-8, or UTF-16
    // behind a byte-order mark), also through a link to a regular file. Null
    // for an empty path, a folder, a FIFO, a link that leads to no regular
    // file, a missing or unreadable file, one above maxMidiMapFileBytes, or
    // text the reader refuses.
    std::unique_ptr<juce::XmlElement> readMidiMapXml (const juce::File& file);
}
