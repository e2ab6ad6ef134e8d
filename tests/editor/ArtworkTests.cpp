// The generated artwork: every embedded image has the size and frame layout
// the editor relies on, the generator writes the same bytes on every run, and
// what a user must read stands tall and clear at the smallest window.

#include "resources/ArtLayout.h"
#include "resources/KnobScales.h"
#include "resources/EmbeddedArt.h"
#include "tests/common/TestEnvironment.h"
#include "tests/editor/EditorTestHelpers.h"
#include "tests/editor/PluginEditorTestFixture.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace
{
    using k36art::Art;

    struct ExpectedImage { Art art; int width; int height; int frames; bool alpha; };

    // Sizes as the editor's window, knob and About layouts place them.
    const ExpectedImage expectedImages[] = {
        { Art::background,          1818,   990,   1, false },
        { Art::shelfSymbols,         147,    40,   2, true },
        { Art::valveOverlay1957,    1818,   512,   1, true },
        { Art::valveOverlay1957Alt, 1818,   512,   1, true },
        { Art::glow1952LeftA,        854,   512,   1, true }, { Art::glow1952LeftB,      854, 512, 1, true },
        { Art::glow1952RightA,      1818,   512,   1, true }, { Art::glow1952RightB,    1818, 512, 1, true },
        { Art::glow1957LeftA,        854,   512,   1, true }, { Art::glow1957LeftB,      854, 512, 1, true },
        { Art::glow1957RightA,      1818,   512,   1, true }, { Art::glow1957RightB,    1818, 512, 1, true },
        { Art::glow1957AltLeftA,     854,   512,   1, true }, { Art::glow1957AltLeftB,   854, 512, 1, true },
        { Art::glow1957AltRightA,   1818,   512,   1, true }, { Art::glow1957AltRightB, 1818, 512, 1, true },
        { Art::knobBass,             123, 17343, 141, true },
        { Art::knobTreble,           123, 17484, 141, true },
        { Art::knobShelf,            156, 22137, 141, true },
        { Art::knobSource,           213, 30033, 141, true },
        { Art::knobInput,            123, 17343, 141, true },
        { Art::knobOutput,           123, 17484, 141, true },
        { Art::powerSwitch,          158,   524,   2, true },
        { Art::aboutLogo,            348,   400,   1, true },
    };

    TEST (Artwork, EveryEmbeddedImageHasItsSizeAndFrameCount)
    {
        ASSERT_EQ (std::size (expectedImages), k36art::catalogue.size());

        for (const auto& expected : expectedImages)
        {
            const auto& e = k36art::entry (expected.art);
            const auto image = k36res::getImage (expected.art);
            ASSERT_TRUE (image.isValid()) << e.fileName;
            EXPECT_EQ (image.getWidth(), expected.width) << e.fileName;
            EXPECT_EQ (image.getHeight(), expected.height) << e.fileName;
            EXPECT_EQ (e.frames, expected.frames) << e.fileName;
            EXPECT_EQ (image.getHeight() % expected.frames, 0) << e.fileName;
            EXPECT_EQ (image.hasAlphaChannel(), expected.alpha) << e.fileName;
        }
    }

    TEST (Artwork, LookAndFeelIdsNameTheirStrips)
    {
        struct Case { int id; Art art; };
        const Case cases[] = { { 15, Art::knobBass }, { 16, Art::knobTreble }, { 17, Art::knobShelf },
                               { 18, Art::knobSource }, { 19, Art::knobInput }, { 20, Art::knobOutput }, { 48, Art::powerSwitch } };

        for (const auto& c : cases)
        {
            ASSERT_NE (k36art::entryForImageId (c.id), nullptr) << c.id;
            EXPECT_EQ (k36art::entryForImageId (c.id)->art, c.art) << c.id;
        }

        EXPECT_EQ (k36art::entryForImageId (0), nullptr);
        EXPECT_EQ (k36art::entryForImageId (21), nullptr);
        EXPECT_FALSE (k36res::getImageForId (21).isValid());
    }

    int luminance (juce::Colour c)
    {
        return (299 * c.getRed() + 587 * c.getGreen() + 114 * c.getBlue()) / 1000;
    }

    // What a legend's pixels say: how tall its capitals stand and how close any other mark comes.
    struct LegendReading
    {
        int capHeight = 0;
        int strayest = 0;   // the largest step from bare panel within 2 pixels round the legend
    };

    LegendReading readLegend (const juce::Image& face, juce::Rectangle<int> box)
    {
        const auto level = [&] (int x, int y) { return luminance (face.getPixelAt (x, y)); };

        // The bare panel is what surrounds the box; the legend is what differs from it, its
        // capitals the pixels at least halfway from the panel to the brightest paint.
        std::vector<int> around;
        int brightest = 0;
        for (int y = box.getY() - 4; y < box.getBottom() + 4; ++y)
            for (int x = box.getX() - 4; x < box.getRight() + 4; ++x)
                if (box.contains (x, y))  brightest = std::max (brightest, level (x, y));
                else                      around.push_back (level (x, y));

        std::nth_element (around.begin(), around.begin() + (long) around.size() / 2, around.end());
        const auto panel = around[around.size() / 2];
        const auto threshold = (panel + brightest) / 2;
        constexpr int bare = 25;   // the hammered paint's own grain stays within this of its median

        juce::Rectangle<int> marked, ink;
        const auto add = [] (juce::Rectangle<int>& r, int x, int y) { r = r.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : r.getUnion ({ x, y, 1, 1 }); };

        for (int y = box.getY(); y < box.getBottom(); ++y)
        {
            for (int x = box.getX(); x < box.getRight(); ++x)
            {
                const auto l = level (x, y);
                if (std::abs (l - panel) > bare)  add (marked, x, y);
                if (l >= threshold)               add (ink, x, y);
            }
        }

        LegendReading reading;
        reading.capHeight = ink.getHeight();

        for (int y = marked.getY() - 2; y < marked.getBottom() + 2; ++y)
            for (int x = marked.getX() - 2; x < marked.getRight() + 2; ++x)
                if (! marked.contains (x, y))
                    reading.strayest = std::max (reading.strayest, std::abs (level (x, y) - panel) - bare);

        return reading;
    }

    struct LegendCase
    {
        juce::String legend;
        juce::Rectangle<float> box;   // at full size: the legend's box, or the outline of a figure or title
    };

    std::vector<LegendCase> legendsAUserMustRead()
    {
        const auto rect = [] (k36art::ArtRect r) { return juce::Rectangle<float> (r.x, r.y, r.w, r.h); };
        std::vector<LegendCase> cases { { "DRIVE", rect (k36art::driveLegend) }, { "VALVE TONE NETWORK", rect (k36art::taglineLegend) },
                                        { "TERVOSS", rect (k36art::makerLegend) }, { "IN", rect (k36art::inLegend) }, { "OUT", rect (k36art::outLegend) } };

        // The figures and titles: their outlines, with room for the engraving's shading and the edges' smoothing.
        for (const auto& scale : k36art::knobScales())
        {
            const auto title = juce::String::fromUTF8 (scale.title);
            cases.push_back ({ title, k36art::scaleTitleOutline (scale).getBounds().expanded (3.0f) });

            for (const auto& figure : scale.figures)
                cases.push_back ({ title + " " + juce::String::fromUTF8 (figure.text), k36art::scaleFigureOutline (scale, figure).getBounds().expanded (3.0f) });
        }

        return cases;
    }

    using ArtworkInEditor = k36test::EditorFixture;

    TEST_F (ArtworkInEditor, LegendsAUserMustReadStandTallAndClearAtTheSmallestWindow)
    {
        // The editor at its smallest size, knobs and all, as the user sees it.
        editor->setSize (909, 495);
        const auto face = k36test::paintToImage (*editor);
        ASSERT_EQ (face.getWidth(), 909);

        for (const auto& c : legendsAUserMustRead())
        {
            const auto reading = readLegend (face, (c.box * 0.5f).getSmallestIntegerContainer());
            EXPECT_GE ((float) reading.capHeight, k36art::minimumLegendCapHeight) << c.legend;
            EXPECT_LE (reading.strayest, 0) << c.legend << ": another mark within 2 pixels";
        }
    }

    TEST (Artwork, ImagesComeFromTheCacheOnceDecoded)
    {
        const auto first = k36res::getImage (Art::shelfSymbols);
        const auto second = k36res::getImage (Art::shelfSymbols);
        EXPECT_EQ (first.getPixelData(), second.getPixelData());
    }

    // Runs the generator for a few images into a folder; false when it fails.
    bool runGenerator (const juce::File& folder, const juce::StringArray& names)
    {
        juce::StringArray command { K36_ARTGEN_PATH, folder.getFullPathName() };
        command.addArray (names);

        juce::ChildProcess process;
        if (! process.start (command, juce::ChildProcess::wantStdErr))
            return false;

        process.readAllProcessOutput();
        return process.waitForProcessToFinish (60000) && process.getExitCode() == 0;
    }

    TEST (Artwork, GeneratorWritesTheSameBytesEveryRunAndTheBuildEmbeddedThem)
    {
        // A knob strip, the switch and the valve overlay cover the per-pixel, vector and text paths.
        const juce::StringArray names { "knob_input.png", "power_switch.png", "valve_overlay_1957alt.png", "shelf_symbols.png" };

        k36test::ScratchFolder first, second;
        ASSERT_TRUE (runGenerator (first.get(), names));
        ASSERT_TRUE (runGenerator (second.get(), names));

        for (const auto& name : names)
        {
            juce::MemoryBlock a, b;
            ASSERT_TRUE (first.get().getChildFile (name).loadFileAsData (a)) << name;
            ASSERT_TRUE (second.get().getChildFile (name).loadFileAsData (b)) << name;
            EXPECT_EQ (a, b) << name;

            for (const auto& e : k36art::catalogue)
            {
                if (name != e.fileName)
                    continue;

                const auto embedded = k36res::getData (e.art);
                ASSERT_TRUE (embedded.isValid()) << name;
                EXPECT_EQ (a, juce::MemoryBlock (embedded.data, (size_t) embedded.size)) << name;
            }
        }
    }

    TEST (Artwork, GeneratorRefusesAnUnknownName)
    {
        k36test::ScratchFolder folder;
        EXPECT_FALSE (runGenerator (folder.get(), { "no_such_image.png" }));
    }
}
