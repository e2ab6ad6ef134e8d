#pragma once

#include <gtest/gtest.h>

#include "midi/MidiMapFiles.h"

namespace k36test
{
    // Every MIDI test starts and ends with no mapping files on disk, so tests
    // run in one process cannot see each other's Current or Default mapping.
    class MidiMapTest : public ::testing::Test
    {
    protected:
        void SetUp() override    { k36p::getMidiMapFolder().deleteRecursively(); }
        void TearDown() override { k36p::getMidiMapFolder().deleteRecursively(); }

        static void writeMappingFile (const juce::File& file, const juce::String& text)
        {
            ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
            ASSERT_TRUE (file.replaceWithText (text, false, false, "\r\n"));
        }
    };
}
