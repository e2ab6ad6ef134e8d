// The vertical range: ZOOM's cycle in both directions, restored ranges, and the
// level grid that each range draws.

#include "scope/ScopeColours.h"
#include "tests/editor/EditorTestHelpers.h"
#include "tests/scope/ScopeTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace k36test;

namespace
{
    const juce::String plusMinus (juce::CharPointer_UTF8 ("\xc2\xb1"));

    // Builds the expected button text here, so the checks don't lean on the formatter that the
    // view may use.
    juce::String zoomText (int db) { return plusMinus + juce::String (db) + " dB"; }

    TEST (ScopeZoom, StartsAtSixDb)
    {
        ScopeView view;
        EXPECT_EQ (view.getZoomDb(), 6.0f);
        EXPECT_EQ (view.zoomButton.getButtonText(), zoomText (6));
    }

    TEST (ScopeZoom, ClicksCycleDownAndRightClicksCycleUp)
    {
        ScopeView view;
        // A step of +1 narrows the range. From the starting 6 it goes to 3, then wraps to the
        // widest, 24, and comes down again.
        const int forward[] = { 3, 24, 12, 6, 3 };
        for (const auto db : forward)
        {
            view.cycleZoom (+1);
            EXPECT_EQ (view.getZoomDb(), (float) db);
            EXPECT_EQ (view.zoomButton.getButtonText(), zoomText (db));
        }

        // Carries on from the 3 that the forward loop ended on, so the two loops must keep their
        // order. The last step wraps from 24 to 3.
        const int backward[] = { 6, 12, 24, 3 };
        for (const auto db : backward)
        {
            view.cycleZoom (-1);
            EXPECT_EQ (view.getZoomDb(), (float) db);
        }
    }

    TEST (ScopeZoom, RestoredRangeOffTheTableCountsAsTwentyFour)
    {
        ScopeView view;
        // 5 is not one of the cycle's ranges, yet a restored value is kept and shown as it is.
        // Only the next click brings the view back into the cycle: 5 counts as 24, so +1 leads to
        // 12.
        view.setZoom (5.0f);
        EXPECT_EQ (view.getZoomDb(), 5.0f);
        EXPECT_EQ (view.zoomButton.getButtonText(), zoomText (5));

        view.cycleZoom (+1);
        EXPECT_EQ (view.getZoomDb(), 12.0f);

        // 6.004 counts as 6, so the next range down is 3. Were it taken as off the table, the
        // click would give 12.
        view.setZoom (6.004f);   // within the table's tolerance
        view.cycleZoom (+1);
        EXPECT_EQ (view.getZoomDb(), 3.0f);
    }

    TEST (ScopeZoom, DamagedRestoredRangeFallsBackOrIsHeld)
    {
        ScopeView view;
        const float bad[] = { 0.0f, -6.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() };

        for (const auto value : bad)
        {
            // Starting from 12 each time tells a fallback to the default apart from a bad value
            // that was merely ignored.
            view.setZoom (12.0f);
            view.setZoom (value);
            EXPECT_EQ (view.getZoomDb(), ScopeView::defaultZoomDb) << value;
        }

        // A finite value that is too large is held at the maximum, not replaced by the default.
        view.setZoom (1.0e9f);
        EXPECT_EQ (view.getZoomDb(), ScopeView::maxZoomDb);
    }

    TEST (ScopeZoom, LevelScaleSpansTheRangeAndPinsFarPoints)
    {
        WiredScope scope (640, 360);   // plot from y 12 to 338
        auto& view = scope.view;

        // The plot is 326 pixels high and spans 12 dB here, so 0 dB lies 163 pixels below the top,
        // at 175.
        EXPECT_FLOAT_EQ (view.dbToY (6.0f), 12.0f);
        EXPECT_FLOAT_EQ (view.dbToY (-6.0f), 338.0f);
        EXPECT_FLOAT_EQ (view.dbToY (0.0f), 175.0f);
        // Far levels stop three plot heights beyond either edge: at 12 - 978 = -966 above, and at
        // 338 + 978 = 1316 below. The factor 4 counts from the top edge, so it includes the plot
        // itself.
        EXPECT_FLOAT_EQ (view.dbToY (1000.0f), 12.0f - 3.0f * 326.0f);
        EXPECT_FLOAT_EQ (view.dbToY (-1000.0f), 12.0f + 4.0f * 326.0f);

        EXPECT_FLOAT_EQ (view.frequencyToX (10.0), 40.0f);
        EXPECT_FLOAT_EQ (view.frequencyToX (20000.0), 536.0f);
    }

    //==============================================================================
    // The grid is read back from a painted column between the ZOOM button and the
    // 20 Hz line, where only the horizontal lines and the (flat, 0 dB) curves cross.
    constexpr int probeX = 76;

    // How much brighter than the background the rows around y are, summed.
    int inkAround (const juce::Image& image, float y)
    {
        const auto background = juce::Colour (ScopeColours::background);
        // Summing three rows catches a line whose ink is spread over neighbouring rows. At ±6 dB,
        // +4 dB lies at y 66.3, so rows 65 to 67 are read.
        int ink = 0;

        // Clamping at zero keeps a row darker than the background from cancelling the ink of
        // another.
        for (int row = (int) std::floor (y) - 1; row <= (int) std::floor (y) + 1; ++row)
            ink += juce::jmax (0, image.getPixelAt (probeX, row).getGreen() - background.getGreen());

        return ink;
    }

    // One range with the levels expected to carry a line. The labelled list must not be empty,
    // since the minor lines are compared with its last entry.
    struct GridCase
    {
        float zoomDb;
        std::vector<int> labelled;
        std::vector<float> minor;
    };

    TEST (ScopeZoom, EachRangeDrawsItsLabelledAndMinorLevelLines)
    {
        // Minor lines fall halfway between labelled ones: steps of 2, 6 and 1 dB give minors at
        // odd multiples of 1, 3 and 0.5 dB. The closest pair, 0.5 dB apart at ±5, is still about
        // 16 pixels apart, so a three-row probe meets one line at a time. 0 dB is left out because
        // the curves cover it.
        const GridCase cases[] = {
            { 6.0f,  { -4, -2, 2, 4 },                 { -5, -3, -1, 1, 3, 5 } },
            { 24.0f, { -18, -12, -6, 6, 12, 18 },      { -21, -15, -9, -3, 3, 9, 15, 21 } },
            { 5.0f,  { -4, -3, -2, -1, 1, 2, 3, 4 },   { -4.5f, -3.5f, -2.5f, -1.5f, -0.5f, 0.5f, 1.5f, 2.5f, 3.5f, 4.5f } },
        };

        for (const auto& c : cases)
        {
            WiredScope scope (640, 360);
            scope.view.circuitSource = nullptr;   // flat curves at 0 dB, which hide the 0 dB line
            scope.view.setZoom (c.zoomDb);
            const auto image = paintToImage (scope.view);
            SCOPED_TRACE (c.zoomDb);

            int labelledInk = 0, minorInk = 0;

            for (const auto db : c.labelled)
            {
                // Overwritten on each pass, so after the loop it holds the ink of the last
                // labelled line, the yardstick for the minor lines below.
                labelledInk = inkAround (image, scope.view.dbToY ((float) db));
                EXPECT_GE (labelledInk, 15) << "labelled line at " << db;
            }

            for (const auto db : c.minor)
            {
                minorInk = inkAround (image, scope.view.dbToY (db));
                EXPECT_GE (minorInk, 5) << "minor line at " << db;
                EXPECT_LT (minorInk, labelledInk) << "minor line at " << db;
            }

            // The edges of the range carry no line.
            EXPECT_EQ (inkAround (image, scope.view.dbToY (c.zoomDb) + 1.0f), 0);
            // Both edge probes are shifted one pixel into the plot. At the top of the ±6 range
            // that means y 13, so rows 12 to 14 must equal the background.
            EXPECT_EQ (inkAround (image, scope.view.dbToY (-c.zoomDb) - 1.0f), 0);
        }
    }

    TEST (ScopeZoom, ZeroDbLabelAreaFollowsTheZeroLine)
    {
        WiredScope scope (640, 360);
        paintToImage (scope.view);
        // At y 175 the area starts at 168 and is 14 high, which centres it on the line.
        const auto zeroY = scope.view.dbToY (0.0f);
        EXPECT_EQ (scope.view.getZeroDbLabelRect(), juce::Rectangle<int> (2, (int) (zeroY - 7.0f), 32, 14));

        scope.view.setZoom (24.0f);
        paintToImage (scope.view);
        // Zero is the middle of any symmetric range, so the position taken at ±6 dB must still
        // hold at ±24 dB.
        EXPECT_EQ (scope.view.getZeroDbLabelRect().getCentreY(), (int) (zeroY - 7.0f) + 7);
    }
}
