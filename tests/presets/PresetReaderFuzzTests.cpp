/*
 * Feeds 3000 damaged copies of one valid preset file to readPresetFile and checks what comes out.
 * validPresetBytes lets the real writer produce the starting bytes, mutate damages a copy of them,
 * and writeUnsynced puts the result at the same path for the reader. A frame is the four bytes
 * VC2!, a four-byte little-endian length, the XML text and a zero byte; the offsets 4, 8 and size
 * - 9 come from that layout.
 */
#include "tests/presets/BankFixture.h"

#include "presets/PresetFile.h"
#include "tests/common/HostileXml.h"
#include "core/ParamIDs.h"

#include <cmath>
#include <cstdio>

using PresetReaderFuzz = k36test::BankFixture;

namespace
{
    juce::MemoryBlock validPresetBytes (const juce::File& scratchFile)
    {
        auto preset = k36test::makePreset ({ { ParamIDs::bass, 2.5f }, { ParamIDs::chanmode, 3.0f }, { "amp", 1.0f } });
        preset.note = "note";
        preset.tags = { "a", "b" };
        preset.isolate = true;
        // ASSERT macros contain a plain return, so a function that returns a block has to use
        // EXPECT.
        EXPECT_TRUE (writePresetFile (scratchFile, preset));

        juce::MemoryBlock bytes;
        scratchFile.loadFileAsData (bytes);
        return bytes;
    }

    // The framework's file writes sync to disk, which would dominate here.
    bool writeUnsynced (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        auto* stream = std::fopen (file.getFullPathName().toRawUTF8(), "wb");
        if (stream == nullptr)
            return false;

        // An empty block skips fwrite, so its data pointer, which may be null, is not passed on.
        const bool written = bytes.getSize() == 0
                          || std::fwrite (bytes.getData(), 1, bytes.getSize(), stream) == bytes.getSize();
        // fclose stands first so the stream is closed even after a short write; it also flushes,
        // so its result counts too.
        return std::fclose (stream) == 0 && written;
    }

    // Draws one of nine kinds of damage. No label covers 6, so it falls to the default, while 7
    // and 8 share a branch that comes up twice as often as the others. The size must exceed 9 for
    // the index draws, and the data pointer holds only until a branch resizes the block.
    juce::MemoryBlock mutate (const juce::MemoryBlock& original, juce::Random& random)
    {
        juce::MemoryBlock bytes (original);
        auto* data = static_cast<juce::uint8*> (bytes.getData());
        const auto size = (int) bytes.getSize();

        switch (random.nextInt (9))
        {
            case 0:   // a few flipped bits anywhere, the header included
                for (int i = random.nextInt (4) + 1; --i >= 0;)
                    data[random.nextInt (size)] ^= (juce::uint8) (1 << random.nextInt (8));
                break;

            case 1:   // random bytes over a stretch of the text
            {
                const auto start = random.nextInt (size);
                for (int i = start; i < juce::jmin (size, start + random.nextInt (16) + 1); ++i)
                    data[i] = (juce::uint8) random.nextInt (256);
                break;
            }

            case 2:   // cut short
                bytes.setSize ((size_t) random.nextInt (size));
                break;

            case 3:   // a new length word
            {
                const juce::uint32 length = random.nextBool() ? (juce::uint32) random.nextInt (size * 2)
                                                              : (juce::uint32) random.nextInt();
                for (int i = 0; i < 4; ++i)
                    data[4 + i] = (juce::uint8) (length >> (8 * i));
                break;
            }

            case 4:   // bytes pasted in
            {
                juce::MemoryBlock noise ((size_t) random.nextInt (32) + 1);
                random.fillBitsRandomly (noise.getData(), noise.getSize());
                bytes.insert (noise.getData(), noise.getSize(), (size_t) random.nextInt (size));
                break;
            }

            case 5:   // one text character swapped for XML punctuation
            {
                static const char punctuation[] = "<>/\"=&;!?- \0";
                // Indexes run from 8 to size - 2, which spares the header and the last byte. The
                // literal holds 12 characters with its written zero; taking one off sizeof leaves
                // out just the implicit terminator, so about one draw in twelve plants a zero byte
                // in the text.
                data[8 + random.nextInt (size - 9)] = (juce::uint8) punctuation[random.nextInt ((int) sizeof (punctuation) - 1)];
                break;
            }

            case 7:   // a piece the framework's parser mishandles, usually with a length word to match
            case 8:
            {
                k36test::spliceHostileXml (bytes, random, 8);
                if (random.nextInt (4) != 0)
                {
                    // Everything but magic, length word and terminator. The data pointer is
                    // fetched again below because the splice may have moved the block.
                    const auto length = (juce::uint32) (bytes.getSize() - 9);
                    for (int i = 0; i < 4; ++i)
                        static_cast<juce::uint8*> (bytes.getData())[4 + i] = (juce::uint8) (length >> (8 * i));
                }
                break;
            }

            default:   // pure noise, sometimes behind a valid magic
            {
                bytes.setSize ((size_t) random.nextInt (600));
                random.fillBitsRandomly (bytes.getData(), bytes.getSize());
                if (bytes.getSize() >= 4 && random.nextBool())
                    bytes.copyFrom ("VC2!", 0, 4);
                break;
            }
        }

        return bytes;
    }
}

// Whatever the bytes, the reader returns either a whole, consistent record
// or false with the record untouched.
TEST_F (PresetReaderFuzz, RandomAndMutatedBytesNeverCrashOrLeaveAPartialRecord)
{
    const auto file = bankFile ("Fuzz.K36Preset");
    const auto original = validPresetBytes (file);
    ASSERT_GT (original.getSize(), 16u);

    // A fixed seed makes runs repeat, so the index printed with a failure leads back to the same
    // bytes.
    juce::Random random (0x4b3650);
    int accepted = 0;
    constexpr int cases = 3000;

    for (int i = 0; i < cases; ++i)
    {
        const auto bytes = mutate (original, random);
        ASSERT_TRUE (writeUnsynced (file, bytes)) << i;

        // Prefilled so that both outcomes show: a refusal must keep these entries, a success must
        // replace the map rather than add to it.
        PresetData record;
        record.name = "untouched";
        record.values["sentinel"] = 1.0f;
        const auto before = record.values;

        if (! readPresetFile (file, record))
        {
            ASSERT_EQ (record.name, "untouched") << i;
            ASSERT_EQ (record.values, before) << i;
            continue;
        }

        ++accepted;
        ASSERT_EQ (record.name, "Fuzz") << i;
        ASSERT_EQ (record.values.count ("sentinel"), 0u) << i;
        ASSERT_EQ (record.hasRole, record.role >= 1 && record.role <= 4) << i;
        if (! record.hasRole)
        {
            ASSERT_EQ (record.role, 0) << i;
        }

        for (const auto& [id, value] : record.values)
        {
            ASSERT_FALSE (id.isEmpty()) << i;
            ASSERT_TRUE (std::isfinite (value)) << i;
        }

        for (const auto& tag : record.tags)
            ASSERT_TRUE (tag.isNotEmpty() && tag == tag.trim()) << i;
    }

    // The mutations must exercise both outcomes to mean anything.
    EXPECT_GT (accepted, cases / 20);
    // 3000 / 20 is 150, so 151 to 2849 accepted files pass.
    EXPECT_LT (accepted, cases - cases / 20);
}
