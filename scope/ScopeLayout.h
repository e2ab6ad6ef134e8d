#pragma once

// The scope view's fixed layout, in view pixels: the plot with its scale labels
// on the left, and the meter strip on the right.
namespace ScopeLayout
{
    // Plot area: x from plotLeft to width - plotRightMargin, y from plotTop to height - plotBottomMargin.
    constexpr int plotLeft = 40;
    constexpr int plotTop = 12;
    constexpr int plotRightMargin = 104;
    constexpr int plotBottomMargin = 22;

    // Meter strip: the last stripWidth pixels; its scale runs from +6 dB at meterTop
    // down to -48 dB at height - meterBottomMargin.
    constexpr int stripWidth = 92;
    constexpr int meterTop = 30;
    constexpr int meterBottomMargin = 34;
    constexpr int barWidth = 18;
    constexpr float meterTopDb = 6.0f;
    constexpr float meterBottomDb = -48.0f;
}
