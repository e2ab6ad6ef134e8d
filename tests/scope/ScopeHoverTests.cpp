// The hover read-out (frequency and level under the mouse, the box that follows
// it) and the help line's choice of text.

#include "tests/editor/EditorTestHelpers.h"
#include "tests/scope/ScopeTestHelpers.h"

#include <gtest/gtest.h>

using namespace k36test;

namespace
{
    constexpr int width = 640, height = 360;
    // The plot ends 104 pixels before the right edge, here at x 536. It starts at x 40.
    constexpr int plotRight = width - 104;

    // Sends a plain move with no button held. The default height suits tests in which the x
    // position alone matters.
    void hoverAt (ScopeView& view, int x, int y = 100)
    {
        view.mouseMove (mouseEvent (view, {}, { (float) x, (float) y }));
    }

    TEST (ScopeHover, EdgesOfThePlotReadTheEndsOfTheAxis)
    {
        WiredScope scope (width, height);

        hoverAt (scope.view, 40);
        EXPECT_EQ (scope.view.getHoverX(), 40);
        EXPECT_NEAR (scope.view.getHoverHz(), 10.0, 1e-9);

        // Both ends belong to the plot: 40 and 536 give a reading, while 39 and 537 already give
        // -1. The tolerance is wider here than at 10 Hz because rounding errors grow with the
        // value.
        hoverAt (scope.view, plotRight);
        EXPECT_EQ (scope.view.getHoverX(), plotRight);
        EXPECT_NEAR (scope.view.getHoverHz(), 20000.0, 1e-6);

        // 620 lies in the meter strip. The first outside move also shows that leaving the plot
        // clears the reading taken at its right edge.
        for (const auto outside : { 39, plotRight + 1, 620 })
        {
            hoverAt (scope.view, outside);
            EXPECT_EQ (scope.view.getHoverX(), -1) << outside;
        }
    }

    TEST (ScopeHover, LevelIsTheResponseAtTheExactFrequency)
    {
        WiredScope scope (width, height);
        scope.circuit = circuitSettings (0.8, -0.5, 22000.0, 300.0);
        scope.era = Era::y1957Alt;
        scope.loadOhms = 1.5;

        hoverAt (scope.view, 301);
        // The expected level uses the frequency the view reports, so this test checks the response
        // and not the mapping from pixel to frequency.
        const auto hz = scope.view.getHoverHz();
        EXPECT_NEAR (scope.view.getHoverDb(), expectedDb (scope.circuit, Era::y1957Alt, 1.5, hz), 1e-4);

        // A changed circuit is read on the next move, without a refresh.
        scope.circuit.bass = -0.8;
        // Same pixel, same frequency, so hz still holds; just the level has to change.
        hoverAt (scope.view, 301);
        EXPECT_NEAR (scope.view.getHoverDb(), expectedDb (scope.circuit, Era::y1957Alt, 1.5, hz), 1e-4);
    }

    TEST (ScopeHover, EnterAndDragReadLikeAMoveAndExitEndsTheReadout)
    {
        WiredScope scope (width, height);
        scope.view.mouseEnter (mouseEvent (scope.view, {}, { 100.0f, 50.0f }));
        EXPECT_EQ (scope.view.getHoverX(), 100);

        scope.view.mouseDrag (mouseEvent (scope.view, Mods::left, { 200.0f, 50.0f }));
        EXPECT_EQ (scope.view.getHoverX(), 200);

        // No further move arrives once the mouse has left, so the exit itself has to end the
        // read-out.
        scope.view.mouseExit (mouseEvent (scope.view, {}, { 700.0f, 50.0f }));
        EXPECT_EQ (scope.view.getHoverX(), -1);
    }

    TEST (ScopeHover, NoReadoutWithoutACircuitSource)
    {
        ScopeView view;
        // The size puts x 200 inside the plot. Without it the hover would be rejected for its
        // position, and the missing source would go untested.
        view.setSize (width, height);
        hoverAt (view, 200);
        EXPECT_EQ (view.getHoverX(), -1);
    }

    TEST (ScopeHover, BoxFlipsLeftNearTheRightEdgeAndStaysInsideVertically)
    {
        WiredScope scope (width, height);

        hoverAt (scope.view, 200);
        EXPECT_EQ (scope.view.readoutBox().getX(), 210);

        // The last position with the box on the right: hover 422 puts it at 432. One pixel
        // further, hover 423 puts it at 423 - 114 = 309, left of the mouse.
        hoverAt (scope.view, plotRight - 114);
        EXPECT_EQ (scope.view.readoutBox().getX(), plotRight - 114 + 10);
        hoverAt (scope.view, plotRight - 113);
        EXPECT_EQ (scope.view.readoutBox().getX(), plotRight - 113 - 114);

        // A big boost at the top: the box is held at y 30. A deep cut: at h - 40.
        scope.circuit = circuitSettings (1.0, 1.0);
        // A small scale makes the full boost run off the top. The zoom and the circuit are set
        // before the move, because the level is taken when the mouse moves.
        scope.view.setZoom (3.0f);
        hoverAt (scope.view, plotRight);
        // Confirms that the level really is beyond the scale; otherwise the box could be at its
        // limit by chance.
        ASSERT_GT (scope.view.getHoverDb(), 3.0f);
        EXPECT_EQ (scope.view.readoutBox().getY(), 30);

        scope.circuit = circuitSettings (-1.0, -1.0);
        hoverAt (scope.view, plotRight);
        ASSERT_LT (scope.view.getHoverDb(), -3.0f);
        // 360 - 40 = 320, the lowest position the box may take.
        EXPECT_EQ (scope.view.readoutBox().getY(), height - 40);
    }

    //==============================================================================
    TEST (ScopeHelp, ButtonsAndHotAreasChooseTheirTexts)
    {
        WiredScope scope (width, height);
        auto& view = scope.view;
        paintToImage (view);   // records the hot areas

        // The checks compare just the opening words, so the rest of a help text can be edited
        // without touching this test. The empty point plays no part when a button is given.
        EXPECT_TRUE (view.chooseHelpText (&view.flatButton, {}).startsWith ("FLAT - a ghost curve"));
        EXPECT_TRUE (view.chooseHelpText (&view.pinButton, {}).startsWith ("PIN - keeps this window above"));
        EXPECT_TRUE (view.chooseHelpText (&view.zoomButton, {}).startsWith ("ZOOM - vertical scale."));

        EXPECT_TRUE (view.chooseHelpText (nullptr, view.getDryInRect().getCentre()).startsWith ("DRY / IN - switches"));
        EXPECT_TRUE (view.chooseHelpText (nullptr, view.getMetersRect().getCentre()).startsWith ("METERS - both bars read RMS."));
        // A point in the open plot belongs to no hot area, and the answer is an empty text.
        EXPECT_EQ (view.chooseHelpText (nullptr, { 300, 150 }), "");

        // Left and top edges belong to an area, right and bottom edges do not.
        const auto dryIn = view.getDryInRect();
        EXPECT_NE (view.chooseHelpText (nullptr, dryIn.getTopLeft()), "");
        EXPECT_EQ (view.chooseHelpText (nullptr, dryIn.getBottomRight()), "");
    }

    TEST (ScopeHelp, ZeroDbLabelExplainsTheInsertionLossOfTheEra)
    {
        WiredScope scope (width, height);
        auto& view = scope.view;
        paintToImage (view);
        // Taken once, before the era changes. The text is chosen at the time of the call, so no
        // repaint is needed between the cases.
        const auto zeroLabel = view.getZeroDbLabelRect().getCentre();

        const std::pair<Era, const char*> cases[] = {
            { Era::y1952,    "0 dB - unity. Flat sits a shade under it: the 1952 circuit" },
            { Era::y1957,    "0 dB - unity. Flat runs under it and drops away at the bottom: 1957's" },
            { Era::y1957Alt, "0 dB - unity. Flat runs under it and drops away at the bottom: 1957's" },
        };

        for (const auto& [era, start] : cases)
        {
            scope.era = era;
            EXPECT_TRUE (view.chooseHelpText (nullptr, zeroLabel).startsWith (start)) << (int) era;
        }

        // The scope's era is still 1957 ALT at this point, so the 1952 text can come only from the
        // default for a missing source.
        view.eraSource = nullptr;
        EXPECT_TRUE (view.chooseHelpText (nullptr, zeroLabel).startsWith (cases[0].second));
    }

    TEST (ScopeHelp, AButtonUnderTheMouseWinsOverTheHotAreas)
    {
        WiredScope scope (width, height);
        paintToImage (scope.view);
        // The point lies inside the DRY/IN area, so both answers are possible and the order of the
        // checks decides.
        EXPECT_TRUE (scope.view.chooseHelpText (&scope.view.pinButton, scope.view.getDryInRect().getCentre()).startsWith ("PIN"));
    }
}
