// The generated artwork: every embedded image has the size and frame layout
// the editor relies on, and the generator writes the same bytes on every run.

#include "resources/EmbeddedArt.h"
#include "tests/common/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
    using k36art::Art;

    // The height is that of the whole strip, with the frames stacked from top to bottom. The bass
    // knob's 17343 is 141 frames of 123, and the power switch's 524 is 2 frames of 262.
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
        // An image added to the catalogue without a row in the table fails here, so the loop below
        // cannot leave one out unnoticed.
        ASSERT_EQ (std::size (expectedImages), k36art::catalogue.size());

        for (const auto& expected : expectedImages)
        {
            // The size and alpha are checked on the decoded image, while the frame count comes
            // from the catalogue entry; the two have to agree for the strip to be cut correctly.
            const auto& e = k36art::entry (expected.art);
            const auto image = k36res::getImage (expected.art);
            ASSERT_TRUE (image.isValid()) << e.fileName;
            EXPECT_EQ (image.getWidth(), expected.width) << e.fileName;
            EXPECT_EQ (image.getHeight(), expected.height) << e.fileName;
            EXPECT_EQ (e.frames, expected.frames) << e.fileName;
            // A remainder would make the frames drift along the strip. For the treble knob, 17484
            // divided by 141 is exactly 124.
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
            // This has to stop the test on null, because the next line dereferences the result.
            ASSERT_NE (k36art::entryForImageId (c.id), nullptr) << c.id;
            EXPECT_EQ (k36art::entryForImageId (c.id)->art, c.art) << c.id;
        }

        // Ids outside the table give null, and the image lookup answers such an id with an invalid
        // image. Id 21 is the first one past the run of knob ids from 15 to 20.
        EXPECT_EQ (k36art::entryForImageId (0), nullptr);
        EXPECT_EQ (k36art::entryForImageId (21), nullptr);
        EXPECT_FALSE (k36res::getImageForId (21).isValid());
    }

    // Copies of a juce::Image share their pixel data, so equal pointers mean that the second call
    // returned the first image and did not decode again. Both images stay alive for the
    // comparison, so an address cannot have been reused.
    TEST (Artwork, ImagesComeFromTheCacheOnceDecoded)
    {
        const auto first = k36res::getImage (Art::shelfSymbols);
        const auto second = k36res::getImage (Art::shelfSymbols);
        EXPECT_EQ (first.getPixelData(), second.getPixelData());
    }

    // Runs the generator for a few images into a folder; false when it fails.
    bool runGenerator (const juce::File& folder, const juce::StringArray& names)
    {
        // The arguments are the output folder followed by the image names. A list instead of one
        // command line keeps a path with spaces in one piece.
        juce::StringArray command { K36_ARTGEN_PATH, folder.getFullPathName() };
        command.addArray (names);

        juce::ChildProcess process;
        if (! process.start (command, juce::ChildProcess::wantStdErr))
            return false;

        // The output is drained before waiting, because a generator that fills the pipe would
        // block and never finish.
        process.readAllProcessOutput();
        // The exit code is read only once the process has ended within 60 seconds; zero alone
        // counts as success.
        return process.waitForProcessToFinish (60000) && process.getExitCode() == 0;
    }

    TEST (Artwork, GeneratorWritesTheSameBytesEveryRunAndTheBuildEmbeddedThem)
    {
        // A knob strip, the switch and the valve overlay cover the per-pixel, vector and text paths.
        const juce::StringArray names { "knob_input.png", "power_switch.png", "valve_overlay_1957alt.png", "shelf_symbols.png" };

        // Each run writes to its own folder, so the second cannot overwrite or reuse the first
        // run's files.
        k36test::ScratchFolder first, second;
        ASSERT_TRUE (runGenerator (first.get(), names));
        ASSERT_TRUE (runGenerator (second.get(), names));

        for (const auto& name : names)
        {
            // Whole files are compared, not decoded pixels, so a change in compression or metadata
            // also counts as a difference.
            juce::MemoryBlock a, b;
            ASSERT_TRUE (first.get().getChildFile (name).loadFileAsData (a)) << name;
            ASSERT_TRUE (second.get().getChildFile (name).loadFileAsData (b)) << name;
            EXPECT_EQ (a, b) << name;

            for (const auto& e : k36art::catalogue)
            {
                // The catalogue is searched by file name to find the key under which the embedded
                // copy is stored. Since both runs are already equal, comparing the first one with
                // it is enough.
                if (name != e.fileName)
                    continue;

                const auto embedded = k36res::getData (e.art);
                ASSERT_TRUE (embedded.isValid()) << name;
                EXPECT_EQ (a, juce::MemoryBlock (embedded.data, (size_t) embedded.size)) << name;
            }
        }
    }

    // An unknown name has to end the generator with a failing exit code, which the helper reports
    // as false.
    TEST (Artwork, GeneratorRefusesAnUnknownName)
    {
        k36test::ScratchFolder folder;
        EXPECT_FALSE (runGenerator (folder.get(), { "no_such_image.png" }));
    }
}
