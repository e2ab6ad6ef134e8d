#pragma once

// Where the artwork puts things, in the 1818 x 990 pixel space of the
// background image. The editor places its widgets on these rectangles and the
// generator draws the scales, plates and bezels around them, so both read them
// from here.

namespace k36art
{
    struct ArtRect
    {
        float x, y, w, h;

        constexpr float centreX() const noexcept { return x + w * 0.5f; }
        constexpr float centreY() const noexcept { return y + h * 0.5f; }
        constexpr float right() const noexcept   { return x + w; }
        constexpr float bottom() const noexcept  { return y + h; }
    };

    inline constexpr float artWidth = 1818.0f;
    inline constexpr float artHeight = 990.0f;

    // Knob faces: the film strip's frame lands exactly here at full size.
    inline constexpr ArtRect bassKnobFace    { 110.0f, 719.0f, 123.0f, 123.0f };
    inline constexpr ArtRect trebleKnobFace  { 324.0f, 718.0f, 123.0f, 124.0f };
    inline constexpr ArtRect shelfKnobFace   { 544.0f, 695.0f, 156.0f, 157.0f };
    inline constexpr ArtRect sourceKnobFace  { 1016.0f, 665.0f, 213.0f, 213.0f };
    inline constexpr ArtRect inputKnobFace   { 1371.0f, 719.0f, 123.0f, 123.0f };
    inline constexpr ArtRect outputKnobFace  { 1582.0f, 718.0f, 123.0f, 124.0f };

    // The In/Out switch (logical 381.5, 332.5, 79 x 131, doubled) and the amplifier lamp (logical 737, 342.5, 10 x 10).
    inline constexpr ArtRect powerSwitchArea { 763.0f, 665.0f, 158.0f, 262.0f };
    inline constexpr ArtRect inputLampArea   { 1474.0f, 685.0f, 20.0f, 20.0f };

    // The shelf-type symbol under the Shelf knob and the status line at the bottom.
    inline constexpr ArtRect shelfSymbolArea { 548.0f, 870.0f, 147.0f, 20.0f };
    inline constexpr ArtRect statusStrip     { 107.0f, 923.0f, 1604.0f, 56.0f };

    // The hover zones over the two valves (logical 325, 45 and 425, 47.5, each 90 x 185, doubled).
    inline constexpr ArtRect leftValveZone   { 650.0f, 90.0f, 180.0f, 370.0f };
    inline constexpr ArtRect rightValveZone  { 850.0f, 95.0f, 180.0f, 370.0f };

    // The legends a user has to read, each drawn into its box: at the smallest window (half
    // this size) their capitals stand at least minimumLegendCapHeight pixels tall, with bare
    // panel between them and every other mark. Decoration (the warning over the louvres, the
    // valves' prints) may stay smaller.
    inline constexpr float minimumLegendCapHeight = 7.0f;

    // At full size the legends' capitals stand a pixel over that minimum at half size, so that
    // where they fall on the pixels cannot take them under it; capitals and figures stand
    // 0.626 of the font's height in both DejaVu faces.
    inline constexpr float legendCapHeight = 2.0f * (minimumLegendCapHeight + 1.0f);
    inline constexpr float legendFontHeight = legendCapHeight / 0.626f;

    inline constexpr ArtRect driveLegend     { 1506.0f, 680.0f, 84.0f, 30.0f };   // beside the amplifier lamp
    inline constexpr ArtRect taglineLegend   { 74.0f, 368.0f, 412.0f, 32.0f };    // "VALVE TONE NETWORK" on the nameplate
    inline constexpr ArtRect makerLegend     { 160.0f, 404.0f, 240.0f, 32.0f };   // the maker under it
    inline constexpr ArtRect inLegend        { 868.0f, 771.0f, 40.0f, 30.0f };    // the switch's two positions
    inline constexpr ArtRect outLegend       { 868.0f, 835.0f, 50.0f, 30.0f };

    // The brass tag on the valve bay's floor that names the circuit, centred here.
    inline constexpr float valveTagCentreX = 840.0f, valveTagCentreY = 482.0f;

    // The dark band under the top row of buttons (31 logical units).
    inline constexpr float topBandHeight = 62.0f;

    // Every knob turns through 270 degrees centred on straight up.
    inline constexpr double knobTravelDegrees = 270.0;

    // The valve glows and overlays cover the top 512 rows.
    inline constexpr float valveArtHeight = 512.0f;
}
