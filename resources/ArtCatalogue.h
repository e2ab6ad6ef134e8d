#pragma once

// Every embedded picture: its file name (which is also its resource name, with
// the dot as an underscore), its pixel size and how many frames it stacks
// vertically. The generator in tools/artgen renders exactly these images and
// the runtime looks them up from the same table, so the two cannot drift apart.
// Header-only and free of JUCE so that the generator can include it too.

#include <array>
#include <cstddef>

namespace k36art
{
    enum class Art
    {
        background,
        shelfSymbols,
        valveOverlay1957,
        valveOverlay1957Alt,
        glow1952LeftA, glow1952LeftB, glow1952RightA, glow1952RightB,
        glow1957LeftA, glow1957LeftB, glow1957RightA, glow1957RightB,
        glow1957AltLeftA, glow1957AltLeftB, glow1957AltRightA, glow1957AltRightB,
        knobBass,
        knobTreble,
        knobShelf,
        knobSource,
        knobInput,
        knobOutput,
        powerSwitch,
        aboutLogo,
        count
    };

    struct ArtEntry
    {
        Art art;
        const char* fileName;
        int imageId;      // the number the look-and-feels are built with, 0 when none
        int width;
        int height;       // of the whole image, all frames
        int frames;
        bool hasAlpha;
    };

    inline constexpr int knobFrameCount = 141;

    inline constexpr std::array<ArtEntry, (std::size_t) Art::count> catalogue {{
        { Art::background,          "background.png",            0, 1818,   990, 1, false },
        { Art::shelfSymbols,        "shelf_symbols.png",         0,  147,    40, 2, true },
        { Art::valveOverlay1957,    "valve_overlay_1957.png",    0, 1818,   512, 1, true },
        { Art::valveOverlay1957Alt, "valve_overlay_1957alt.png", 0, 1818,   512, 1, true },
        { Art::glow1952LeftA,       "glow_1952_left_a.png",      0,  854,   512, 1, true },
        { Art::glow1952LeftB,       "glow_1952_left_b.png",      0,  854,   512, 1, true },
        { Art::glow1952RightA,      "glow_1952_right_a.png",     0, 1818,   512, 1, true },
        { Art::glow1952RightB,      "glow_1952_right_b.png",     0, 1818,   512, 1, true },
        { Art::glow1957LeftA,       "glow_1957_left_a.png",      0,  854,   512, 1, true },
        { Art::glow1957LeftB,       "glow_1957_left_b.png",      0,  854,   512, 1, true },
        { Art::glow1957RightA,      "glow_1957_right_a.png",     0, 1818,   512, 1, true },
        { Art::glow1957RightB,      "glow_1957_right_b.png",     0, 1818,   512, 1, true },
        { Art::glow1957AltLeftA,    "glow_1957alt_left_a.png",   0,  854,   512, 1, true },
        { Art::glow1957AltLeftB,    "glow_1957alt_left_b.png",   0,  854,   512, 1, true },
        { Art::glow1957AltRightA,   "glow_1957alt_right_a.png",  0, 1818,   512, 1, true },
        { Art::glow1957AltRightB,   "glow_1957alt_right_b.png",  0, 1818,   512, 1, true },
        { Art::knobBass,            "knob_bass.png",            15,  123, 17343, knobFrameCount, true },
        { Art::knobTreble,          "knob_treble.png",          16,  123, 17484, knobFrameCount, true },
        { Art::knobShelf,           "knob_shelf.png",           17,  156, 22137, knobFrameCount, true },
        { Art::knobSource,          "knob_source.png",          18,  213, 30033, knobFrameCount, true },
        { Art::knobInput,           "knob_input.png",           19,  123, 17343, knobFrameCount, true },
        { Art::knobOutput,          "knob_output.png",          20,  123, 17484, knobFrameCount, true },
        { Art::powerSwitch,         "power_switch.png",         48,  158,   524, 2, true },
        { Art::aboutLogo,           "about_logo.png",            0,  348,   400, 1, true },
    }};

    constexpr const ArtEntry& entry (Art art) noexcept
    {
        return catalogue[(std::size_t) art];
    }

    // The entry built with a look-and-feel image id, or nullptr for an unknown id.
    constexpr const ArtEntry* entryForImageId (int imageId) noexcept
    {
        for (const auto& e : catalogue)
            if (e.imageId != 0 && e.imageId == imageId)
                return &e;

        return nullptr;
    }

    // Circuit vintages 0 "1952", 1 "1957", 2 "1957 ALT"; slots 0 left A, 1 left B, 2 right A, 3 right B.
    constexpr Art valveGlow (int vintage, int slot) noexcept
    {
        return (Art) ((int) Art::glow1952LeftA + 4 * vintage + slot);
    }

    constexpr bool catalogueIsInEnumOrder() noexcept
    {
        for (std::size_t i = 0; i < catalogue.size(); ++i)
            if ((std::size_t) catalogue[i].art != i || catalogue[i].height % catalogue[i].frames != 0)
                return false;

        return true;
    }

    static_assert (catalogueIsInEnumOrder(), "entry (art) indexes the table by the enum; every strip divides into whole frames");
    static_assert (entry (valveGlow (2, 3)).art == Art::glow1957AltRightB);
}
