/*
 * Fills one table of colours that widgets read by index, and builds the lamp colour sets from it.
 * get() creates the single palette on first use, and the constructor writes entries 0 to 74, some
 * of them derived from earlier entries by a change of alpha or by brighter and darker. Those two
 * run the red, green and blue bytes through the helpers at the top and keep the alpha. Code
 * elsewhere refers to entries by bare number, so moving one changes the colours of whoever reads
 * it.
 */
#include "editor/widgets/UiPalette.h"

namespace
{
    // Divides the distance to 255 by 1 + k, so k 0 changes nothing and larger values approach
    // white without passing it. The cast drops the fraction: c 63 with k 0.03 gives 255 - 192 /
    // 1.03 = 68.59, stored as 68.
    juce::uint8 towardsWhite (juce::uint8 c, float k) noexcept
    {
        return (juce::uint8) (255.0f - (255.0f - (float) c) / (1.0f + k));
    }

    // Divides the channel itself by 1 + k, again dropping the fraction: c 63 with k 0.25 gives
    // 50.4, stored as 50.
    juce::uint8 towardsBlack (juce::uint8 c, float k) noexcept
    {
        return (juce::uint8) ((float) c / (1.0f + k));
    }

    juce::Colour white (juce::uint8 alpha) noexcept { return juce::Colour ((juce::uint8) 255, 255, 255, alpha); }
    juce::Colour black (juce::uint8 alpha) noexcept { return juce::Colour ((juce::uint8) 0, 0, 0, alpha); }
}

const UiPalette& UiPalette::get()
{
    // A function-local static is built on the first call, which lets initialisers in other source
    // files use the palette whatever order they run in.
    static const UiPalette palette;
    return palette;
}

juce::Colour UiPalette::brighter (juce::Colour c, float k) noexcept
{
    return juce::Colour (towardsWhite (c.getRed(), k), towardsWhite (c.getGreen(), k), towardsWhite (c.getBlue(), k), c.getAlpha());
}

juce::Colour UiPalette::darker (juce::Colour c, float k) noexcept
{
    return juce::Colour (towardsBlack (c.getRed(), k), towardsBlack (c.getGreen(), k), towardsBlack (c.getBlue(), k), c.getAlpha());
}

UiPalette::UiPalette()
{
    auto& c = colours;
    using juce::Colour;

    // withAlpha (float) rounds a × 255 the framework's way: ties go to even, so 0.3 gives 0x4C.
    c[0]  = Colour (0xFF1B1B1D);
    c[1]  = Colour (0xFF3A3029);
    c[2]  = Colour (0xFF2A231D);
    c[3]  = Colour (0xFF342B25);
    c[4]  = Colour (0xFF2E2620);
    c[5]  = Colour (0xFF3F352C);
    // Copies the value as it stands now, so an entry must be assigned before others derive from
    // it: 25 needs 24, 48 and 65 need 5, and 63 needs 62.
    c[6]  = c[3];
    c[7]  = Colour (0xFF453A31);
    c[8]  = Colour (0xFF16160F);
    c[9]  = black (0x9E);
    c[10] = white (0x0F);
    c[11] = Colour (0xFF332A24);
    c[12] = Colour (0xFF1E1813);
    c[13] = Colour (0xFF453A31);
    c[14] = Colour (0xFF54473C);
    c[15] = juce::Colours::black;
    c[16] = white (0x14);
    c[17] = white (0x1C);
    c[18] = white (0x2B);
    c[19] = white (0x3D);
    c[20] = white (0x0D);
    c[21] = Colour (0xFFC9C9C9);
    c[22] = Colour (0xFF797979);
    c[23] = Colour (0xFFE4DCCF);
    c[24] = Colour (0xFFA2968A);
    c[25] = c[24].withAlpha (0.55f);
    c[26] = c[24].withAlpha (0.8f);
    c[27] = Colour (0xFFD9B36A);
    c[28] = Colour (0xFFE4DCCF);
    c[29] = Colour (0xFF1A1A16);
    c[30] = Colour (0xFF8A8A82);
    c[31] = juce::Colours::white;
    c[32] = white (0xBF);
    c[33] = white (0x8C);
    c[34] = juce::Colours::white;
    c[35] = juce::Colours::white;
    c[36] = juce::Colours::white;
    c[37] = juce::Colours::white;
    c[38] = white (0x66);
    c[39] = juce::Colours::black;
    c[40] = juce::Colours::black;
    c[41] = juce::Colours::white;
    c[42] = Colour (0xFFA05A14);
    c[43] = Colour (0xFFE8A83C);
    c[44] = c[43];
    c[45] = juce::Colours::orange;
    c[46] = c[42].withAlpha (0.22f);
    c[47] = c[42].withAlpha (0.3f);
    c[48] = brighter (c[5], 0.03f);
    c[49] = c[46];
    c[50] = c[42].withAlpha (0.4f);
    c[51] = Colour (0xFF55524A);
    c[52] = black (0x33);
    c[53] = c[15].withAlpha (0.2f);
    c[54] = c[15].withAlpha (0.55f);
    c[55] = white (0x4C);
    c[56] = c[45].withAlpha (0.35f);
    c[57] = juce::Colours::red;
    c[58] = juce::Colours::green;
    c[59] = juce::Colours::greenyellow;
    c[60] = juce::Colours::darkgreen;
    c[61] = juce::Colours::darkred;
    c[62] = Colour (0xFF6B5A4B);
    c[63] = c[62].withAlpha (0.45f);
    c[64] = brighter (c[62], 0.15f);
    c[65] = darker (c[5], 0.25f);
    c[66] = Colour (0xFF655547);
    c[67] = Colour (0xFF3F3F3A);
    c[68] = white (0x40);
    c[69] = white (0x8C);
    c[70] = white (0x66);
    c[71] = white (0x29);
    c[72] = white (0x73);
    c[73] = juce::Colours::black;
    c[74] = juce::Colours::red;
}

// Built while the library loads, after the palette (which get() builds on demand).
const std::array<juce::Colour, 3> vintageLampColours { UiPalette::get()[43], juce::Colour (0xFFDFE9F2), juce::Colour (0xFF56B4E9) };
// The last two colours are in the opposite order to vintageLampColours, so an index meant for one
// array picks a different colour in the other.
const std::array<juce::Colour, 3> modeLampColours    { UiPalette::get()[43], juce::Colour (0xFF56B4E9), juce::Colour (0xFFDFE9F2) };
