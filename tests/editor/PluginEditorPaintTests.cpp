// The whole window painted headless: the artwork, the valve bay of the chosen
// circuit and the status line. The PNGs land in the temporary folder for a look.

#include "tests/editor/EditorTestHelpers.h"
#include "tests/editor/PluginEditorTestFixture.h"
#include "processor/ParamIDs.h"

namespace
{
    using EditorPaint = k36test::EditorFixture;

    void writePng (const juce::Image& image, const juce::String& name)
    {
        const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name);
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    // The mean difference of two equal-sized images over an area, 0..255.
    float meanDifference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        double sum = 0.0;
        for (int y = area.getY(); y < area.getBottom(); y += 2)
            for (int x = area.getX(); x < area.getRight(); x += 2)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                sum += std::abs ((int) p.getRed() - (int) q.getRed()) + std::abs ((int) p.getGreen() - (int) q.getGreen())
                     + std::abs ((int) p.getBlue() - (int) q.getBlue());
            }

        return (float) (sum / (3.0 * (area.getWidth() / 2) * (area.getHeight() / 2)));
    }

    TEST_F (EditorPaint, MessageDarkensTheStatusStrip)
    {
        const auto before = k36test::paintToImage (*editor);
        editor->showMessage ("PRESET - a test message.", PluginEditor::messageHoldMs);
        const auto image = k36test::paintToImage (*editor);
        writePng (image, "k36_editor_909.png");

        const auto strip = editor->getStatusStripArea().toNearestInt();
        const juce::Point<int> probe { strip.getRight() - 20, strip.getCentreY() };
        EXPECT_LT (k36test::pixelAt (image, probe.x, probe.y).getBrightness(), 0.2f);
        EXPECT_GT (meanDifference (before, image, strip.reduced (20, 4)), 0.5f);
    }

    TEST_F (EditorPaint, CircuitChangeRedrawsTheValveBay)
    {
        const auto bay = juce::Rectangle<int> (325, 45, 190, 185);   // logical, at 909 x 495
        const auto as1952 = k36test::paintToImage (*editor);

        setPlain (ParamIDs::version, 1.0f);   // "1957": the triode overlay
        tick();
        const auto as1957 = k36test::paintToImage (*editor);
        writePng (as1957, "k36_editor_1957.png");

        EXPECT_EQ (editor->shownVintage, 1);
        EXPECT_GT (meanDifference (as1952, as1957, bay), 2.0f);

        setPlain (ParamIDs::version, 0.0f);
        tick();
        EXPECT_LT (meanDifference (as1952, k36test::paintToImage (*editor), bay), 0.5f);
    }

    TEST_F (EditorPaint, LargestSizePaintsAtArtworkResolution)
    {
        editor->setResizeLimits (909, 495, 1818, 990);
        editor->setSize (1818, 990);
        setPlain (ParamIDs::load, 3.0f);
        setPlain (ParamIDs::chanmode, 2.0f);
        tick();
        editor->showMessage (editor->hoverTexts[&editor->trebleKnob], PluginEditor::messageHoldMs);
        const auto image = k36test::paintToImage (*editor);
        writePng (image, "k36_editor_1818.png");
        EXPECT_EQ (image.getWidth(), 1818);
        EXPECT_EQ (image.getHeight(), 990);
    }
}
