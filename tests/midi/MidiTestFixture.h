#pragma once

#include <gtest/gtest.h>

#include "midi/MidiMapFiles.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace k36test
{
    // Every MIDI test starts and ends with no mapping files on disk, so tests
    // run in one process cannot see each other's Current or Default mapping.
    // Constructor and destructor, not SetUp and TearDown: a fixture's processor
    // reads the files when it is built and writes a changed map when it goes.
    class MidiMapTest : public ::testing::Test
    {
    protected:
        MidiMapTest()           { k36p::getMidiMapFolder().deleteRecursively(); }
        ~MidiMapTest() override { k36p::getMidiMapFolder().deleteRecursively(); }

        // A mapping document with one "map" entry per (controller, parameter ID), in order.
        static juce::XmlElement mappingDocument (const std::vector<std::pair<int, juce::String>>& entries)
        {
            juce::XmlElement root ("K36MIDIMAP");

            for (const auto& [cc, paramId] : entries)
            {
                auto* entry = root.createNewChildElement ("map");
                entry->setAttribute ("cc", cc);
                entry->setAttribute ("param", paramId);
            }

            return root;
        }

        static void writeMappingFile (const juce::File& file, const juce::String& text)
        {
            ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
            ASSERT_TRUE (file.replaceWithText (text, false, false, "\r\n"));
        }
    };
}
