// The whole window painted headless: the artwork, the valve bay of the chosen
// circuit and the status line. The PNGs land in the temporary folder for a look.

#include "tests/editor/EditorTestHelpers.h"
#include "tests/editor/PluginEditorTestFixture.h"
#include "tests/common/RepaintRecorder.h"
#include "core/ParamIDs.h"

namespace
{
    using EditorPaint = k36test::EditorFixture;

    void writePng (const juce::Image& image, const juce::String& name)
    {
        const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name);
        // A FileOutputStream continues at the end of an existing file, so without the delete a new
        // PNG would be appended to the one from the last run.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    // The mean difference of two equal-sized images over an area, 0..255.
    float meanDifference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        // The area must be at least 2 px wide and high, or the divisor at the end is zero.
        double sum = 0.0;
        for (int y = area.getY(); y < area.getBottom(); y += 2)
            for (int x = area.getX(); x < area.getRight(); x += 2)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                sum += std::abs ((int) p.getRed() - (int) q.getRed()) + std::abs ((int) p.getGreen() - (int) q.getGreen())
                     + std::abs ((int) p.getBlue() - (int) q.getBlue());
            }

        // Three channels for each sample of a grid with step 2: an area of 40 x 20 gives 3 * 20 *
        // 10 = 600 values, which keeps the mean on the scale of a single channel.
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
        // The strip could have been dark before the message; the difference from the earlier
        // picture shows that the message changed it.
        EXPECT_GT (meanDifference (before, image, strip.reduced (20, 4)), 0.5f);
    }

    TEST_F (EditorPaint, CircuitChangeRedrawsTheValveBay)
    {
        const auto bay = juce::Rectangle<int> (325, 45, 190, 185);   // logical, at 909 x 495
        const auto as1952 = k36test::paintToImage (*editor);

        setPlain (ParamIDs::version, 1.0f);   // "1957": the triode overlay
        // The editor takes up a changed parameter on its tick, so the picture must be painted
        // after it.
        tick();
        const auto as1957 = k36test::paintToImage (*editor);
        writePng (as1957, "k36_editor_1957.png");

        EXPECT_EQ (editor->shownVintage, 1);
        EXPECT_GT (meanDifference (as1952, as1957, bay), 2.0f);

        setPlain (ParamIDs::version, 0.0f);
        tick();
        // Switching back must bring the first picture back almost exactly, so nothing of the
        // overlay may stay behind.
        EXPECT_LT (meanDifference (as1952, k36test::paintToImage (*editor), bay), 0.5f);
    }

    TEST_F (EditorPaint, LargestSizePaintsAtArtworkResolution)
    {
        // The upper limit is exactly twice the smallest size in both directions.
        editor->setResizeLimits (909, 495, 1818, 990);
        editor->setSize (1818, 990);
        setPlain (ParamIDs::load, 3.0f);
        setPlain (ParamIDs::chanmode, 2.0f);
        tick();
        // Puts the treble knob's hover text on the status line, so the written picture shows the
        // strip in use at this size too.
        editor->showMessage (editor->hoverTexts[&editor->trebleKnob], PluginEditor::messageHoldMs);
        const auto image = k36test::paintToImage (*editor);
        writePng (image, "k36_editor_1818.png");
        EXPECT_EQ (image.getWidth(), 1818);
        EXPECT_EQ (image.getHeight(), 990);
    }
}

namespace
{
    // What a tick asks to repaint, recorded as a window would receive it.
    struct EditorRepaints : k36test::EditorWithTooltipsFixture
    {
        std::unique_ptr<k36test::RepaintRecorder> window;

        void SetUp() override
        {
            EditorWithTooltipsFixture::SetUp();
            // The recorder takes the editor by reference, so it can be made only once the base
            // SetUp has run.
            window = std::make_unique<k36test::RepaintRecorder> (*editor);
        }

        void TearDown() override
        {
            // Released before the base TearDown, so the recorder cannot outlive the editor it was
            // made on.
            window.reset();
            EditorWithTooltipsFixture::TearDown();
        }

        // The valves glow with a level that changes at every tick.
        void tickWithGlow (float left, float right)
        {
            // The block time and both levels must be stored before tick() runs, since the tick
            // works from what it finds there. The time is set one interval ahead of the clock.
            processor.lastBlockTimeMs.store (clock + PluginEditor::tickIntervalMs);
            processor.headroomLamps[0].store (left);
            processor.headroomLamps[1].store (right);
            tick();
        }

        // One rectangle round all dirty areas. This makes the checks stricter: two small repaints
        // far apart count with everything between them.
        juce::Rectangle<int> dirtyBounds() { return window->dirtyAreas().getBounds(); }
    };

    TEST_F (EditorRepaints, RestingOnTheShelfOrCircuitRepaintsNothingOnceShown)
    {
        // The casts give the list a single element type, as the two controls are of different
        // classes.
        for (auto* control : { (juce::Component*) &editor->shelfKnob, (juce::Component*) &editor->circuitSelector })
        {
            hover (*control);
            tick();
            // The first tick after the hover may repaint to show the text. Forgetting it leaves
            // only the five ticks at rest to be judged.
            window->forget();

            for (int i = 0; i < 5; ++i)
                tick();

            EXPECT_TRUE (window->dirtyAreas().isEmpty()) << control->getName() << ": " << dirtyBounds().toString();
        }
    }

    TEST_F (EditorRepaints, NewStatusTextRepaintsOnlyTheStrip)
    {
        // Lets the editor settle first, so that the recorder holds only what the message causes.
        tick();
        window->forget();
        editor->showMessage ("PRESET - saved.", PluginEditor::messageHoldMs);
        // One extra pixel on each side leaves room for the rounding of the strip's fractional
        // edges.
        EXPECT_TRUE (editor->getStatusStripArea().getSmallestIntegerContainer().expanded (1).contains (dirtyBounds()))
            << dirtyBounds().toString();
        EXPECT_FALSE (window->dirtyAreas().isEmpty());
    }

    TEST_F (EditorRepaints, GlowRepaintsOnlyWhereTheValvesLight)
    {
        for (const auto width : { 909, 1719 })
        {
            // Keeps the 909 : 495 shape: a width of 1719 gives 936.09, so a height of 936.
            editor->setSize (width, juce::roundToInt ((double) width * 495.0 / 909.0));
            // Starts from dark valves. The forget that follows drops the repaints of the resize
            // and of this tick, so only the step to 0.9 and 0.7 is measured.
            tickWithGlow (0.0f, 0.0f);
            window->forget();

            tickWithGlow (0.9f, 0.7f);
            const auto dirty = dirtyBounds();
            EXPECT_FALSE (dirty.isEmpty());
            EXPECT_TRUE (editor->getValveGlowArea().contains (dirty)) << width << ": " << dirty.toString();

            // A fraction of the top half the glow used to repaint, and clear of the controls' row.
            EXPECT_LT (dirty.getWidth() * dirty.getHeight(), editor->getWidth() * editor->getHeight() / 6) << width;
            // The knob's bounds are converted to the editor's coordinates, the ones the dirty
            // areas are recorded in.
            EXPECT_FALSE (dirty.intersects (editor->getLocalArea (&editor->bassKnob, editor->bassKnob.getLocalBounds()))) << width;
        }
    }

    TEST_F (EditorRepaints, ArtworkFollowsTheWindowSize)
    {
        // Painted once small, then large: the large picture is the large artwork, drawn as
        // the stretched original would be.
        for (const auto width : { 909, 1500, 1719 })
        {
            // The sizes change on one and the same editor, so artwork kept from the size before
            // would show up as a difference. A width of 1500 gives a height of 817.
            editor->setSize (width, juce::roundToInt ((double) width * 495.0 / 909.0));
            const auto painted = k36test::paintToImage (*editor);

            // A software image keeps its pixels in memory, so they can be read back without a
            // window.
            juce::Image reference (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
            {
                // The inner scope ends the Graphics before the pixels are compared, so all drawing
                // has reached the image by then.
                juce::Graphics g (reference);
                g.drawImage (editor->background, reference.getBounds().toFloat());
            }

            // The lower panel's corner left of the status line: background artwork only.
            const auto lower = juce::Rectangle<int> (0, editor->getHeight() * 880 / 990, editor->getWidth() * 100 / 1818,
                                                     editor->getHeight() * 100 / 990);
            // The editor may scale the artwork by another route than this single drawImage, so a
            // mean difference below 1 of 255 is allowed instead of equality. At 909 x 495 the area
            // compared is 50 x 50 px, from y = 440.
            EXPECT_LT (meanDifference (painted, reference, lower), 1.0f) << width;
        }
    }
}
