// What the view paints: every size the window allows (and smaller) without
// trouble, the treble hinge where its frequency lies, and the ghost only with FLAT.

#include "scope/ScopeColours.h"
#include "tests/editor/EditorTestHelpers.h"
#include "tests/scope/ScopeTestHelpers.h"

#include <gtest/gtest.h>

using namespace k36test;

namespace
{
    // Strong red with weak green. Blue is not tested.
    bool isHingeRed (juce::Colour c) { return c.getRed() > 0xA0 && c.getGreen() < 0x80; }

    // The ghost is the only light grey in the plot: the decade lines are far darker.
    bool isGhostGrey (juce::Colour c)
    {
        // Grey means nearly equal channels: green within 15 of red, blue within 23. The
        // subtractions are done as int, so a negative difference is handled correctly.
        return c.getRed() > 0x44 && std::abs (c.getRed() - c.getGreen()) < 0x10 && std::abs (c.getRed() - c.getBlue()) < 0x18;
    }

    // Keeps a margin inside the plot, so frames, axis texts and the meter strip are not counted.
    // At 640 by 360 it scans x 60 to 529 and y 40 to 329. In a very small view the loops do not
    // run and the result is 0.
    int countInPlot (const juce::Image& image, const ScopeView& view, bool (*match) (juce::Colour))
    {
        int n = 0;
        for (int y = 40; y < view.getHeight() - 30; ++y)
            for (int x = 60; x < view.getWidth() - 110; ++x)
                n += match (image.getPixelAt (x, y)) ? 1 : 0;
        return n;
    }

    TEST (ScopePaint, PaintsFromNothingToTheLargestWindow)
    {
        // Besides the normal range these include the degenerate cases: no area at all, a single
        // pixel, and a width of 144, where the margins of 40 and 104 leave the plot no width.
        const juce::Point<int> sizes[] = { { 420, 260 }, { 4000, 3000 }, { 0, 0 }, { 1, 1 }, { 100, 40 }, { 144, 34 }, { 200, 900 } };

        for (const auto size : sizes)
        {
            WiredScope scope (size.x, size.y);
            // Treble, FLAT, meters and a hover are all active, so the optional drawing gets a
            // chance to meet each size.
            scope.circuit = circuitSettings (0.9, 0.7, 22000.0, 600.0);
            scope.meters = ScopeView::Meters { -12.0f, -6.0f, 3.0f, -1.5f, true };
            scope.view.flatButton.setToggleState (true, juce::dontSendNotification);
            scope.view.refreshCurves();
            scope.view.advanceMeters();
            scope.view.mouseMove (mouseEvent (scope.view, {}, { (float) size.x / 2.0f, 20.0f }));

            const auto image = paintToImage (scope.view);
            // An image cannot be zero pixels wide, so the empty view is painted into one of width
            // 1. The main point is that painting returns at all.
            EXPECT_EQ (image.getWidth(), juce::jmax (1, size.x));
        }
    }

    TEST (ScopePaint, HingeMarkSitsOnThePlotFloorAtTheHingeFrequency)
    {
        WiredScope scope (640, 360);
        scope.circuit = circuitSettings (0.0, 0.8);
        scope.view.refreshCurves();
        // Without a hinge the frequency would be -1 and the x position below would mean nothing,
        // so the test stops here.
        ASSERT_GT (scope.view.getHingeHz(), 500.0);

        const auto image = paintToImage (scope.view);
        const auto x = (int) scope.view.frequencyToX (scope.view.getHingeHz());
        const auto floorY = 360 - 22;

        EXPECT_TRUE (isHingeRed (image.getPixelAt (x, floorY))) << image.getPixelAt (x, floorY).toString();

        // The dot is 8 pixels wide; nothing else on the floor is red.
        for (int px = 41; px < 536; ++px)
        {
            if (std::abs (px - x) > 5)
            {
                ASSERT_FALSE (isHingeRed (image.getPixelAt (px, floorY))) << px;
            }
        }
    }

    TEST (ScopePaint, NoHingeMarkWithoutTreble)
    {
        WiredScope scope (640, 360);
        scope.circuit = circuitSettings (0.8, 0.0);
        scope.view.refreshCurves();
        const auto image = paintToImage (scope.view);

        // With no mark to skip, the whole floor has to be free of red, even with the bass well up.
        for (int px = 41; px < 536; ++px)
            ASSERT_FALSE (isHingeRed (image.getPixelAt (px, 360 - 22))) << px;
    }

    TEST (ScopePaint, GhostShowsOnlyWhileFlatIsOn)
    {
        WiredScope scope (640, 360);
        scope.circuit = circuitSettings (1.0, 1.0, -1.0, 2000.0);
        scope.view.setZoom (24.0f);
        scope.view.flatButton.setToggleState (true, juce::dontSendNotification);
        scope.view.refreshCurves();
        // The scanned area is 470 columns wide, so a line across the plot gives far more than 100
        // pixels while a few stray ones do not.
        EXPECT_GT (countInPlot (paintToImage (scope.view), scope.view, isGhostGrey), 100);

        // No refresh follows, so the view still holds the computed ghost. The painting itself has
        // to look at the toggle.
        scope.view.flatButton.setToggleState (false, juce::dontSendNotification);
        EXPECT_EQ (countInPlot (paintToImage (scope.view), scope.view, isGhostGrey), 0);
    }
}
