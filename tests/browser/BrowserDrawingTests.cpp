// What the browser's texts and glyphs look like when painted with the fonts
// of this system: long help is wrapped at its own size, the panel hint gets a
// second line, the Search row's magnifying glass is a drawn shape.

#include "tests/browser/BrowserFixture.h"
#include "tests/browser/BankTestHelpers.h"
#include "tests/editor/EditorTestHelpers.h"

#include "editor/widgets/UiPalette.h"

namespace
{
    using k36test::BrowserFixture;

    // Whether any pixel of the area is within `tolerance` of the colour.
    bool hasPixelLike (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 40)
    {
        area = area.getIntersection (image.getBounds());

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (k36test::coloursClose (image.getPixelAt (x, y), colour, tolerance))
                    return true;

        return false;
    }

    class BrowserDrawing : public BrowserFixture {};

    TEST_F (BrowserDrawing, LongHelpGrowsTheStripOverTheListsAndShortTextKeepsItsTwoLines)
    {
        addPreset ("Warm");
        showAtDesignSize();
        const auto& p = UiPalette::get();
        const auto folderHelp = access().hoverTextAt (access().folderList().getBounds().getCentre());
        ASSERT_TRUE (folderHelp.startsWith ("FOLDERS - ")) << folderHelp;
        ASSERT_GT (folderHelp.length(), 400);

        const auto stripInBrowser = [this]
        {
            auto& strip = access().helpStrip();
            return strip.stripArea() + strip.getPosition();
        };

        const juce::Rectangle<int> normalStrip { 10, 290, 700, 38 };   // at the design width
        access().setHoverText ({});
        EXPECT_EQ (stripInBrowser(), normalStrip);

        access().setHoverText (folderHelp);
        const auto grown = stripInBrowser();
        EXPECT_EQ (grown.getBottom(), normalStrip.getBottom());
        EXPECT_GE (grown.getHeight(), 4 * 13) << "the help does not fit two lines of 11.5 px";

        const auto image = k36test::paintToImage (*browser);
        k36test::keepPicture (image, "browser-long-help.png");

        // The strip's own colour above where it normally ends, over the lists ...
        EXPECT_TRUE (k36test::coloursClose (k36test::pixelAt (image, 14, grown.getY() + 2), p[8]));
        // ... with text on its first line and on its last.
        EXPECT_TRUE (hasPixelLike (image, { 20, grown.getY() + 4, 500, 12 }, p[27]));
        EXPECT_TRUE (hasPixelLike (image, { 20, grown.getBottom() - 16, 680, 12 }, p[27]));

        // A short text leaves the lists uncovered.
        access().setHoverText ("PRESET - short.");
        const auto image2 = k36test::paintToImage (*browser);
        EXPECT_TRUE (k36test::coloursClose (k36test::pixelAt (image2, 14, grown.getY() + 2), p[5]));
    }

    TEST_F (BrowserDrawing, TheNewFolderHintIsWrappedNotCut)
    {
        showAtDesignSize();
        access().button ("NEW FOLDER").triggerClick();
        ASSERT_TRUE (k36test::runPostedMessages());
        auto& panel = access().savePanel();
        ASSERT_TRUE (panel.isVisible());
        ASSERT_TRUE (panel.hintText.startsWith ("The new folder goes inside the top of the bank.")) << panel.hintText;

        const auto image = k36test::paintToImage (panel);
        k36test::keepPicture (image, "new-folder-panel.png");
        const auto& p = UiPalette::get();
        const auto h = panel.getHeight();

        // Two lines just above the buttons: the hint's last line and the one before it.
        EXPECT_TRUE (hasPixelLike (image, { 12, h - 52, 456, 16 }, p[24], 30));
        EXPECT_TRUE (hasPixelLike (image, { 12, h - 68, 456, 16 }, p[24], 30));
    }

    TEST_F (BrowserDrawing, TheSearchRowsGlyphIsAMagnifyingGlass)
    {
        showAtDesignSize();
        auto& list = access().folderList();
        const auto image = k36test::paintToImage (list);
        const auto& p = UiPalette::get();

        // The glyph's box on the Search row: 0.6 of the row high, from 0.4 of the row in.
        const auto row = list.getRowPosition (1, true);
        const auto h = row.getHeight();
        const auto side = juce::roundToInt (0.6f * (float) h);
        const juce::Rectangle<int> box { juce::roundToInt (0.4f * (float) h), row.getY() + (h - side) / 2, side, side };

        const auto inked = [&] (juce::Rectangle<int> area) { return hasPixelLike (image, area, p[24], 60); };
        const auto corner = juce::jmax (2, side / 5);

        EXPECT_TRUE (inked (box.withTrimmedLeft (side - corner).withTrimmedTop (side - corner))) << "no handle";
        EXPECT_FALSE (inked (box.withTrimmedLeft (side - corner).withHeight (corner))) << "an outline box, not a glass";
        EXPECT_FALSE (inked (box.withSizeKeepingCentre (2, 2).translated (-side / 10, -side / 10))) << "the lens is filled";
        EXPECT_TRUE (inked (box.withWidth (corner).withSizeKeepingCentre (corner, corner))) << "no lens rim";
    }
}
