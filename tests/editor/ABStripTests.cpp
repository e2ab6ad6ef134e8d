// The A/B strip's cells, clicks, hover, copy flash and what it paints.

#include "editor/widgets/ABStrip.h"
#include "editor/widgets/UiPalette.h"
#include "tests/editor/EditorTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
    using k36test::Mods::left;

    // Mouse events take float positions, while the cells are integer rectangles.
    juce::Point<float> centreOf (juce::Rectangle<int> r)  { return r.getCentre().toFloat(); }

    // Widths are handed out from left to right: A first, then B, then the gap and the copy cell.
    // At 96 wide, A and B take 26 each, the gap covers 52 to 56, and the copy cell gets 96 - 57 =
    // 39. At 30 wide, B keeps only 30 - 26 = 4 and the copy cell shrinks to zero width at the
    // right edge, never to a negative one.
    TEST (ABStrip, CellsShareTheWidthDownToNothing)
    {
        struct Case { int w, h; juce::Rectangle<int> a, b, copy; };
        const Case cases[] = {
            { 96, 21, { 0, 0, 26, 21 }, { 26, 0, 26, 21 }, { 57, 0, 39, 21 } },   // the editor's size at 909
            { 192, 42, { 0, 0, 52, 42 }, { 52, 0, 52, 42 }, { 114, 0, 78, 42 } },
            { 30, 21, { 0, 0, 26, 21 }, { 26, 0, 4, 21 }, { 30, 0, 0, 21 } },      // narrower than two cells
            { 10, 21, { 0, 0, 10, 21 }, { 10, 0, 0, 21 }, { 10, 0, 0, 21 } },
        };

        for (const auto& c : cases)
        {
            ABStrip strip;
            strip.setSize (c.w, c.h);
            EXPECT_EQ (strip.getCellA(), c.a) << c.w << " x " << c.h;
            EXPECT_EQ (strip.getCellB(), c.b) << c.w << " x " << c.h;
            EXPECT_EQ (strip.getCopyCell(), c.copy) << c.w << " x " << c.h;
        }
    }

    // The two cells work as one toggle: a click on the lit cell asks for the other slot as well.
    // With slot 0 current, clicks on A and on B both request 1.
    TEST (ABStrip, EitherCellSwitchesToTheSlotThatIsNotCurrent)
    {
        ABStrip strip;
        strip.setSize (96, 21);
        std::vector<int> requested;
        strip.onSwitch = [&] (int slot) { requested.push_back (slot); };

        struct Case { int current; bool onA; int expected; };
        for (const auto& c : { Case { 0, true, 1 }, Case { 0, false, 1 }, Case { 1, true, 0 }, Case { 1, false, 0 } })
        {
            requested.clear();
            strip.setCurrent (c.current);
            k36test::click (strip, left, centreOf (c.onA ? strip.getCellA() : strip.getCellB()));
            ASSERT_EQ (requested.size(), 1u);
            EXPECT_EQ (requested[0], c.expected) << "current " << c.current << (c.onA ? " click A" : " click B");
            // The click only raises onSwitch; the current slot changes through setCurrent, so a
            // switch that is turned down leaves the display right.
            EXPECT_EQ (strip.getCurrent(), c.current) << "the strip waits for the editor to confirm the switch";
        }
    }

    TEST (ABStrip, CopyCellFlashesAndCallsOnceOutsideCellsNothing)
    {
        ABStrip strip;
        strip.setSize (96, 21);
        int copies = 0, switches = 0;
        strip.onCopy = [&] { ++copies; };
        strip.onSwitch = [&] (int) { ++switches; };

        // 54 lies between B's end at 52 and the copy cell's start at 57.
        k36test::click (strip, left, { 54.0f, 10.0f });   // in the gap
        EXPECT_EQ (copies + switches, 0);

        k36test::click (strip, left, centreOf (strip.getCopyCell()));
        EXPECT_EQ (copies, 1);
        EXPECT_EQ (switches, 0);
        EXPECT_TRUE (strip.isCopyFlashing());

        // The flash ends through the message loop, so the loop has to run for it to go out; 400 ms
        // is long enough for that.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (400);
        EXPECT_FALSE (strip.isCopyFlashing());
    }

    // getHovered() numbers the cells 0 for A, 1 for B and 2 for copy, with -1 for none; the gap
    // counts as none.
    TEST (ABStrip, HoverFollowsThePointer)
    {
        ABStrip strip;
        strip.setSize (96, 21);

        struct Case { juce::Point<float> at; int hovered; };
        for (const auto& c : { Case { centreOf (strip.getCellA()), 0 }, Case { centreOf (strip.getCellB()), 1 },
                               Case { centreOf (strip.getCopyCell()), 2 }, Case { { 54.0f, 10.0f }, -1 } })
        {
            strip.mouseMove (k36test::mouseEvent (strip, {}, c.at));
            EXPECT_EQ (strip.getHovered(), c.hovered);
        }

        // The loop ended in the gap with -1 already, so the pointer goes back over B first;
        // otherwise the exit would prove nothing.
        strip.mouseMove (k36test::mouseEvent (strip, {}, centreOf (strip.getCellB())));
        strip.mouseExit (k36test::mouseEvent (strip, {}, { -5.0f, -5.0f }));
        EXPECT_EQ (strip.getHovered(), -1);
    }

    TEST (ABStrip, CurrentCellIsLitAndTheCopyTextFollowsIt)
    {
        const auto& palette = UiPalette::get();
        // The lit cell is the plain cell colour with an accent at alpha 0xD9 (217 of 255, about 85
        // %) laid over it. Rounding in the blend is why the comparisons below allow a difference
        // of 3.
        const auto lit = palette[13].overlaidWith (palette[43].withAlpha ((juce::uint8) 0xD9));
        ABStrip strip;

        for (int current : { 0, 1 })
        {
            strip.setCurrent (current);
            const auto image = k36test::paintToImage (strip, 96, 21);
            // Left edge of each cell, clear of its letter and of the rounded corners.
            const auto onA = k36test::pixelAt (image, 4, 10);
            // B starts at 26, so x = 30 is 4 pixels into it, the same offset as the sample in A.
            const auto onB = k36test::pixelAt (image, 30, 10);
            EXPECT_TRUE (k36test::coloursClose (current == 0 ? onA : onB, lit, 3)) << "current " << current;
            EXPECT_TRUE (k36test::coloursClose (current == 0 ? onB : onA, palette[13], 3)) << "current " << current;
        }

        // CharPointer_UTF8 is needed because the text between the letters is not ASCII, which a
        // juce::String built from a plain char pointer expects.
        EXPECT_EQ (ABStrip::copyText (0), juce::String (juce::CharPointer_UTF8 ("A \xe2\x96\xb8 B")));
        EXPECT_EQ (ABStrip::copyText (1), juce::String (juce::CharPointer_UTF8 ("B \xe2\x96\xb8 A")));
    }
}
