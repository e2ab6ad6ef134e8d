#pragma once

#include <gtest/gtest.h>

#include "presets/PresetBank.h"
#include "core/PresetData.h"

#include <juce_core/juce_core.h>

namespace k36test
{
    // A fresh folder inside the preset bank, removed with everything in it
    // (and the favourites list) when the test ends.
    class BankFixture : public ::testing::Test
    {
    protected:
        BankFixture();
        ~BankFixture() override;

        juce::File bankFile (const juce::String& relativePath) const;   // below the case folder
        juce::String keyOf (const juce::String& relativePath) const;    // that file's bank key

        const juce::File root;
        const juce::File folder;
    };

    // Writes the binary XML frame around a document text by hand, so tests can
    // build files the writer never would.
    juce::MemoryBlock makeFrame (const juce::String& xmlText, bool withTerminator = true);
    void writeFrame (const juce::File& file, const juce::String& xmlText);
    void writeBytes (const juce::File& file, const juce::MemoryBlock& bytes);

    // The bytes of the file as text, the 8-byte header and the final zero left out.
    juce::String frameText (const juce::File& file);

    PresetData makePreset (std::initializer_list<std::pair<juce::String, float>> values);

    // Every file below the folder whose name looks like a write's temporary.
    juce::Array<juce::File> leftoverTemporaries (const juce::File& folder);
}
