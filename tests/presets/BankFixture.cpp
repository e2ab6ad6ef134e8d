/*
 * Gives preset tests a folder of their own in the bank and helpers that build and read preset
 * files byte by byte. The fixture makes the folder before each test and cleans up after it,
 * including the Default preset and the favourites, which live outside that folder. makeFrame
 * builds the bytes, writeFrame stores them through writeBytes, and frameText takes the text out
 * again.
 */
#include "tests/presets/BankFixture.h"
#include "presets/DefaultPreset.h"
#include "presets/PresetFile.h"
#include "core/GlobalSettings.h"

namespace k36test
{
    // root must be declared before folder, because folder's initial value is computed from it.
    BankFixture::BankFixture()
        : root (getPresetBankRoot()),
          folder (root.getNonexistentChildFile ("case", {}, false))
    {
        folder.createDirectory();
    }

    BankFixture::~BankFixture()
    {
        folder.deleteRecursively();
        // Recursive because some tests put a folder where the Default preset belongs.
        getDefaultPresetFile().deleteRecursively();

        const auto settings = openGlobalSettings();
        settings->removeValue ("favourites");
        settings->saveIfNeeded();
    }

    juce::File BankFixture::bankFile (const juce::String& relativePath) const
    {
        return folder.getChildFile (relativePath);
    }

    // Keys are relative to the bank root, so the case folder's name comes first: for a folder
    // named case, A/X.K36Preset becomes case/A/X.K36Preset.
    juce::String BankFixture::keyOf (const juce::String& relativePath) const
    {
        return folder.getFileName() + "/" + relativePath;
    }

    juce::MemoryBlock makeFrame (const juce::String& xmlText, bool withTerminator)
    {
        juce::MemoryOutputStream out;
        out.write ("VC2!", 4);
        // The length counts UTF-8 bytes, not characters, and leaves out the final zero. For <K36/>
        // it is 6, and the whole frame is 4 + 4 + 6 + 1 = 15 bytes.
        out.writeInt ((int) xmlText.getNumBytesAsUTF8());
        out.write (xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8());
        if (withTerminator)
            out.writeByte (0);
        return out.getMemoryBlock();
    }

    void writeBytes (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    }

    void writeFrame (const juce::File& file, const juce::String& xmlText)
    {
        writeBytes (file, makeFrame (xmlText));
    }

    juce::String frameText (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        // Nine bytes are the header and the zero with no text between. The last byte is dropped
        // unseen, so a frame made without a terminator would lose its last character.
        if (data.getSize() < 9)
            return {};

        return juce::String::fromUTF8 (static_cast<const char*> (data.getData()) + 8, (int) data.getSize() - 9);
    }

    PresetData makePreset (std::initializer_list<std::pair<juce::String, float>> values)
    {
        PresetData preset;
        for (const auto& [id, value] : values)
            preset.values[id] = value;
        return preset;
    }

    juce::Array<juce::File> leftoverTemporaries (const juce::File& folder)
    {
        juce::Array<juce::File> found;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
            if (isTempPresetName (entry.getFile().getFileNameWithoutExtension()))
                found.add (entry.getFile());

        return found;
    }
}
