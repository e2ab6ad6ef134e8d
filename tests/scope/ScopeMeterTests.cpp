// The meter strip: smoothing and peak hold on each tick, stale and damaged
// readings, the DRY/IN switch, and what the bars and the scale draw.

#include "scope/ScopeColours.h"
#include "tests/editor/EditorTestHelpers.h"
#include "tests/scope/ScopeTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace k36test;

namespace
{
    // About 0.895, so each tick closes roughly a tenth of the remaining distance. After 9 ticks
    // about 37 % of it is left.
    const float keep = (float) std::exp (-1.0 / 9.0);   // share of the old level kept per tick

    // Advances the meters directly and not through the timer, so each test knows exactly how many
    // ticks have passed.
    void tick (ScopeView& view, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            view.advanceMeters();
    }

    // Builds a reading from the three levels. The match fields keep their defaults.
    ScopeView::Meters reading (float dry, float in, float out)
    {
        ScopeView::Meters m;
        m.level0 = dry;
        m.level1 = in;
        m.level2 = out;
        return m;
    }

    TEST (ScopeMeters, StartSilentAndStaySoWithoutASource)
    {
        ScopeView view;
        view.setSize (640, 360);
        tick (view, 5);

        // -100 dB is the silent floor, and the bars start there. Ticks without a source leave them
        // exactly on it.
        EXPECT_EQ (view.getInputLevel(), -100.0f);
        EXPECT_EQ (view.getOutputPeak(), -100.0f);
        EXPECT_EQ (view.getLastMeters().level2, -100.0f);
        EXPECT_FALSE (view.getLastMeters().matchOn);
        EXPECT_FALSE (view.isMeterIn());
    }

    TEST (ScopeMeters, LevelsApproachTheReadingByTheSmoothingFactorPerTick)
    {
        WiredScope scope;
        scope.meters = reading (-20.0f, -14.0f, -10.0f);

        float expected = -100.0f;
        for (int n = 1; n <= 30; ++n)
        {
            tick (scope.view);
            // The distance to the reading shrinks by the same factor each tick. The first step
            // goes from -100 to -10 - 90 * 0.895, about -90.5 dB.
            expected = -10.0f + (expected + 10.0f) * keep;
            ASSERT_NEAR (scope.view.getOutputLevel(), expected, 1e-3f) << "tick " << n;
        }

        // The same rule in closed form: after 30 ticks about 3.6 % of the 80 dB distance is left,
        // which gives about -22.9 dB.
        EXPECT_NEAR (scope.view.getInputLevel(), -20.0f - 80.0f * std::pow (keep, 30.0f), 1e-3f);   // DRY reads level0
    }

    TEST (ScopeMeters, PeakHoldsFortyFiveTicksThenFallsThirtyFivePercentPerTick)
    {
        WiredScope scope;
        scope.meters = reading (-6.0f, -6.0f, -6.0f);
        tick (scope.view, 3);
        // The peak takes the raw reading at once. The smoothed bar is still near -73 dB after
        // three ticks, so a peak taken from the bar would fail here.
        EXPECT_EQ (scope.view.getOutputPeak(), -6.0f);

        scope.meters = reading (-30.0f, -30.0f, -30.0f);
        // These ticks use up the hold exactly. The next tick is the first on which the peak may
        // fall.
        tick (scope.view, 45);
        EXPECT_EQ (scope.view.getOutputPeak(), -6.0f);

        float expected = -6.0f;
        for (int n = 0; n < 5; ++n)
        {
            tick (scope.view);
            // The fall is a share of the distance to the current reading: from -6 to -14.4, then
            // to -19.86 dB.
            expected += (-30.0f - expected) * 0.35f;
            EXPECT_NEAR (scope.view.getOutputPeak(), expected, 1e-4f);
        }

        // A reading at or above the falling peak takes it and holds again.
        scope.meters = reading (-12.0f, -12.0f, -12.0f);
        tick (scope.view);
        EXPECT_EQ (scope.view.getOutputPeak(), -12.0f);
        scope.meters = reading (-40.0f, -40.0f, -40.0f);
        tick (scope.view, 45);
        EXPECT_EQ (scope.view.getOutputPeak(), -12.0f);
    }

    TEST (ScopeMeters, StaleReadingsLetTheBarsFallToTheFloor)
    {
        WiredScope scope;
        scope.meters = reading (-3.0f, -3.0f, -3.0f);
        // Long enough to bring the bars close to -3 dB, so that they have a real distance to fall.
        tick (scope.view, 60);

        // The producer marks a processor that stopped as -100 dB.
        scope.meters = ScopeView::Meters();
        // The first 45 ticks go to the peak hold. The remaining 155 are ample for the peak to
        // reach the floor.
        tick (scope.view, 200);
        EXPECT_NEAR (scope.view.getInputLevel(), -100.0f, 0.01f);
        EXPECT_NEAR (scope.view.getOutputLevel(), -100.0f, 0.01f);
        EXPECT_NEAR (scope.view.getOutputPeak(), -100.0f, 0.01f);
    }

    TEST (ScopeMeters, NonFiniteReadingsCountAsSilence)
    {
        WiredScope scope;
        const auto nan = std::numeric_limits<float>::quiet_NaN();
        // The smoothing mixes the old level into the new one, so a single NaN let through would
        // stay in the bar on every later tick. Readings are therefore replaced before they are
        // used.
        scope.meters = reading (nan, std::numeric_limits<float>::infinity(), nan);
        scope.meters.matchDb = nan;
        scope.meters.matchOn = true;
        tick (scope.view, 3);

        EXPECT_EQ (scope.view.getInputLevel(), -100.0f);
        EXPECT_EQ (scope.view.getOutputPeak(), -100.0f);
        // The match value falls back to 0 dB, which means no change in level, and not to the -100
        // dB used for silence.
        EXPECT_EQ (scope.view.getLastMeters().matchDb, 0.0f);

        // And they leave nothing behind once real readings return.
        scope.meters = reading (-10.0f, -10.0f, -10.0f);
        tick (scope.view);
        EXPECT_TRUE (std::isfinite (scope.view.getOutputLevel()));
    }

    TEST (ScopeMeters, TimerLeavesAHiddenViewAlone)
    {
        WiredScope scope;
        // Running the message loop gives timer callbacks a chance to arrive. Without it the read
        // count would be 0 whatever the timer did.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (120);
        EXPECT_EQ (scope.meterReads, 0);
    }

    //==============================================================================
    TEST (ScopeMeters, DryInSwitchJumpsTheInputBarToTheOtherSource)
    {
        WiredScope scope;
        paintToImage (scope.view);   // records the DRY/IN area
        scope.meters = reading (-18.0f, -12.0f, -9.0f);
        // Four ticks leave the input bar at about -70.6 dB, far from its reading. The exact -12
        // after the click therefore shows a jump and not a glide.
        tick (scope.view, 4);
        const auto outputBefore = scope.view.getOutputLevel();

        const auto dryIn = scope.view.getDryInRect().getCentre().toFloat();
        scope.view.mouseDown (mouseEvent (scope.view, Mods::left, dryIn));

        EXPECT_TRUE (scope.view.isMeterIn());
        EXPECT_EQ (scope.view.getInputLevel(), -12.0f);
        EXPECT_EQ (scope.view.getInputPeak(), -12.0f);
        // The switch concerns the input bar alone; the output bar keeps its level in the middle of
        // its rise.
        EXPECT_EQ (scope.view.getOutputLevel(), outputBefore);
        EXPECT_EQ (scope.stateChanges, 1);

        // IN now follows level1; back to DRY restarts from level0.
        scope.meters = reading (-18.0f, -12.0f, -9.0f);
        // A bar already at -12 stays exactly there while it follows level1. If it still followed
        // level0 it would start to sink towards -18.
        tick (scope.view);
        EXPECT_EQ (scope.view.getInputLevel(), -12.0f);

        scope.view.mouseDown (mouseEvent (scope.view, Mods::left, dryIn));
        EXPECT_FALSE (scope.view.isMeterIn());
        EXPECT_EQ (scope.view.getInputLevel(), -18.0f);
        EXPECT_EQ (scope.stateChanges, 2);
    }

    TEST (ScopeMeters, PressesOutsideTheDryInLabelChangeNothing)
    {
        WiredScope scope;
        paintToImage (scope.view);
        const auto area = scope.view.getDryInRect();

        // One point just past the bottom right corner, one a pixel left of the area, and one in
        // the plot.
        for (const auto p : { area.getBottomRight(), area.getTopLeft().translated (-1, 0), juce::Point<int> (300, 200) })
            scope.view.mouseDown (mouseEvent (scope.view, Mods::left, p.toFloat()));

        EXPECT_FALSE (scope.view.isMeterIn());
        // An even number of unwanted switches would leave the meter on DRY, so the change count is
        // checked as well.
        EXPECT_EQ (scope.stateChanges, 0);
    }

    //==============================================================================
    // The bars' pixels, 18 wide from x0 + 14 (input) and x0 + 56 (output).
    juce::Colour barPixel (const juce::Image& image, int barX, int y) { return image.getPixelAt (barX + 9, y); }

    TEST (ScopeMeters, LevelsAboveTheScaleFillTheBarAndBelowItLeaveItEmpty)
    {
        WiredScope scope (640, 360);
        scope.meters = reading (10.0f, 10.0f, -60.0f);
        // Enough ticks to settle: the input bar ends at +10, above the scale's top of +6, and the
        // output bar at -60, below its bottom of -48.
        tick (scope.view, 200);

        const auto image = paintToImage (scope.view);
        // The left edge of the meter strip, 548 here. The input bar is sampled at x 571 and the
        // output bar at x 613.
        const auto x0 = 640 - 92;
        const auto well = ScopeColours::meterWell();
        // Blends the bar colour over the well, so the expected value holds even if that colour is
        // partly transparent.
        const auto filled = well.overlaidWith (juce::Colour (ScopeColours::meterBar));

        // The scale runs from y 30 to y 326 at this height. The samples at 32 and 324 lie just
        // inside its two ends.
        EXPECT_TRUE (coloursClose (barPixel (image, x0 + 14, 32), filled)) << barPixel (image, x0 + 14, 32).toString();
        EXPECT_TRUE (coloursClose (barPixel (image, x0 + 14, 360 - 36), filled));
        EXPECT_TRUE (coloursClose (barPixel (image, x0 + 56, 360 - 36), well)) << barPixel (image, x0 + 56, 360 - 36).toString();
        EXPECT_TRUE (coloursClose (barPixel (image, x0 + 56, 32), well));
    }

    TEST (ScopeMeters, MeterScaleRunsFromPlusSixToMinusFortyEight)
    {
        WiredScope scope (640, 360);
        EXPECT_FLOAT_EQ (scope.view.meterY (6.0f), 30.0f);
        EXPECT_FLOAT_EQ (scope.view.meterY (-48.0f), 326.0f);
        // -21 is halfway between +6 and -48, so it lands halfway down: 30 + 296 / 2 = 178. Levels
        // beyond either end are held at that end, as the next two checks show.
        EXPECT_FLOAT_EQ (scope.view.meterY (-21.0f), 178.0f);
        EXPECT_FLOAT_EQ (scope.view.meterY (40.0f), 30.0f);
        EXPECT_FLOAT_EQ (scope.view.meterY (-200.0f), 326.0f);
    }

    // Ink of the label text just above a tick line, between the two bars.
    int labelInkAbove (const juce::Image& image, int x0, float y)
    {
        const auto background = ScopeColours::stripBackground();
        int ink = 0;

        for (int row = (int) y - 5; row <= (int) y - 2; ++row)
            for (int x = x0 + 36; x < x0 + 52; ++x)
                ink += juce::jmax (0, image.getPixelAt (x, row).getGreen() - background.getGreen());

        return ink;
    }

    TEST (ScopeMeters, MinorTickLabelsAppearFromThreeHundredSixteenPixels)
    {
        // 315 and 316 sit on either side of the limit; 300 and 600 check well away from it. -9 is
        // a minor tick and -12 a major one.
        for (const auto height : { 300, 315, 316, 600 })
        {
            WiredScope scope (640, height);
            const auto image = paintToImage (scope.view);
            const auto x0 = 640 - 92;
            const auto minorShown = labelInkAbove (image, x0, scope.view.meterY (-9.0f)) > 0;

            EXPECT_EQ (minorShown, height >= 316) << height;
            EXPECT_GT (labelInkAbove (image, x0, scope.view.meterY (-12.0f)), 0) << height;   // major labels always
        }
    }
}

namespace
{
    TEST (ScopeMeters, TickLinesLeaveRoomForTheirLabels)
    {
        // 400 pixels is above the limit for minor labels, so ticks such as -9 have a label to make
        // room for too.
        WiredScope scope (640, 400);
        const auto image = paintToImage (scope.view);
        const auto x0 = 640 - 92;
        const auto strip = ScopeColours::stripBackground();

        for (const auto db : { 6, 0, -6, -24, -48, 3, -9 })
        {
            // Finds the pixel row whose centre is nearest to the line. A position of 100.3 gives
            // 99.8 and so row 100, whose centre is at 100.5.
            const auto y = juce::roundToInt (scope.view.meterY ((float) db) - 0.5f);

            // Beside the label, inside its box but clear of the digits, the strip shows through;
            // away from it, the line is there.
            EXPECT_TRUE (coloursClose (pixelAt (image, x0 + 34, y), strip, 3)) << db << " dB";
            EXPECT_FALSE (coloursClose (pixelAt (image, x0 + 12, y), strip, 3)) << db << " dB";
        }
    }
}
