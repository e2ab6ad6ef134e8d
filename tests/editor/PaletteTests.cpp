/*
 * Holds the palette to a fixed table of ARGB values, then checks the rounding behind computed
 * entries, that get() hands out one shared object, and which colours the lamp triples use. The
 * table spells out results, so a changed colour or a change in the arithmetic fails at the entry
 * concerned.
 */
#include "editor/widgets/UiPalette.h"

#include <gtest/gtest.h>

namespace
{
    // The palette as published: entry number to ARGB.
    constexpr juce::uint32 expectedArgb[UiPalette::numEntries] = {
        0xFF1B1B1D, 0xFF3A3029, 0xFF2A231D, 0xFF342B25, 0xFF2E2620, 0xFF3F352C, 0xFF342B25, 0xFF453A31, 0xFF16160F, 0x9E000000,
        0x0FFFFFFF, 0xFF332A24, 0xFF1E1813, 0xFF453A31, 0xFF54473C, 0xFF000000, 0x14FFFFFF, 0x1CFFFFFF, 0x2BFFFFFF, 0x3DFFFFFF,
        0x0DFFFFFF, 0xFFC9C9C9, 0xFF797979, 0xFFE4DCCF, 0xFFA2968A, 0x8CA2968A, 0xCCA2968A, 0xFFD9B36A, 0xFFE4DCCF, 0xFF1A1A16,
        0xFF8A8A82, 0xFFFFFFFF, 0xBFFFFFFF, 0x8CFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x66FFFFFF, 0xFF000000,
        0xFF000000, 0xFFFFFFFF, 0xFFA05A14, 0xFFE8A83C, 0xFFE8A83C, 0xFFFFA500, 0x38A05A14, 0x4CA05A14, 0xFF443A32, 0x38A05A14,
        0x66A05A14, 0xFF55524A, 0x33000000, 0x33000000, 0x8C000000, 0x4CFFFFFF, 0x59FFA500, 0xFFFF0000, 0xFF008000, 0xFFADFF2F,
        0xFF006400, 0xFF8B0000, 0xFF6B5A4B, 0x736B5A4B, 0xFF7E6F62, 0xFF322A23, 0xFF655547, 0xFF3F3F3A, 0x40FFFFFF, 0x8CFFFFFF,
        0x66FFFFFF, 0x29FFFFFF, 0x73FFFFFF, 0xFF000000, 0xFFFF0000,
    };

    TEST (UiPalette, EveryEntryHasItsPublishedValue)
    {
        const auto& palette = UiPalette::get();

        // The table is sized by numEntries, so an entry added without a value here is compared
        // with 0.
        for (int i = 0; i < UiPalette::numEntries; ++i)
            EXPECT_EQ (palette[i].getARGB(), expectedArgb[i]) << "entry " << i;
    }

    TEST (UiPalette, DerivedEntriesRoundAsPublished)
    {
        const auto& palette = UiPalette::get();

        // 0.3 × 255 = 76.5 is a tie that goes to even: 0x4C, not 0x4D.
        EXPECT_EQ (palette[47].getAlpha(), 0x4C);
        // brighter 0.03, brighter 0.15 and darker 0.25 truncate each channel.
        EXPECT_EQ (palette[48].getARGB(), 0xFF443A32u);
        // Truncation shows in green: 0x5A brightened by 0.15 is 255 - 165 / 1.15 = 111.5, kept as
        // 0x6F where rounding would give 0x70.
        EXPECT_EQ (palette[64].getARGB(), 0xFF7E6F62u);
        EXPECT_EQ (palette[65].getARGB(), 0xFF322A23u);
        // Alpha is kept by brighter and darker.
        EXPECT_EQ (UiPalette::brighter (juce::Colour (0x80102030), 1.0f).getAlpha(), 0x80);
        // Darker divides by 1 + amount: at 1.0 the channels 0x10, 0x20 and 0x30 halve to 0x08,
        // 0x10 and 0x18.
        EXPECT_EQ (UiPalette::darker (juce::Colour (0x80102030), 1.0f).getARGB(), 0x80081018u);
    }

    TEST (UiPalette, IsOneSharedInstance)
    {
        EXPECT_EQ (&UiPalette::get(), &UiPalette::get());
    }

    TEST (UiPalette, LampTriples)
    {
        EXPECT_EQ (vintageLampColours[0], UiPalette::get()[43]);
        EXPECT_EQ (vintageLampColours[1].getARGB(), 0xFFDFE9F2u);
        EXPECT_EQ (vintageLampColours[2].getARGB(), 0xFF56B4E9u);
        // Both triples start with entry 43 but hold the other two colours in opposite order, so
        // they are not interchangeable.
        EXPECT_EQ (modeLampColours[0], UiPalette::get()[43]);
        EXPECT_EQ (modeLampColours[1].getARGB(), 0xFF56B4E9u);
        EXPECT_EQ (modeLampColours[2].getARGB(), 0xFFDFE9F2u);
    }
}
