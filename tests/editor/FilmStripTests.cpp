/*
 * Checks that slice cuts a strip into separate images of equal whole-pixel height, that unusable
 * input gives an empty list, and that a second request for an embedded strip returns the same
 * frames. The numbered strips colour each row by its index, so a frame's first pixel tells which
 * row it was cut from.
 */
#include "editor/widgets/FilmStrip.h"
#include "tests/editor/EditorTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
    TEST (FilmStrip, FramesAreStandaloneSlicesOfIntegerHeight)
    {
        // 10 rows in 3 frames: frames of 3 rows, the last row unused.
        const auto strip = k36test::makeNumberedStrip (4, 1, 10);
        const auto frames = FilmStrip::slice (strip, 3);

        ASSERT_EQ (frames.size(), 3u);
        for (size_t i = 0; i < frames.size(); ++i)
        {
            EXPECT_EQ (frames[i].getBounds(), juce::Rectangle<int> (0, 0, 4, 3));
            EXPECT_EQ (frames[i].getPixelAt (0, 0), k36test::frameColour ((int) i * 3));
            EXPECT_NE (frames[i].getPixelData(), strip.getPixelData());
        }
    }

    TEST (FilmStrip, BadInputGivesNoFrames)
    {
        EXPECT_TRUE (FilmStrip::slice ({}, 141).empty());
        EXPECT_TRUE (FilmStrip::slice (k36test::makeNumberedStrip (4, 1, 10), 0).empty());
        // Eleven frames from ten rows would be 10 / 11 = 0 whole rows each, so none are made.
        EXPECT_TRUE (FilmStrip::slice (k36test::makeNumberedStrip (4, 1, 10), 11).empty());
    }

    TEST (FilmStrip, EmbeddedStripsAreSlicedOnceAndNoFrameIsTallerThanATexture)
    {
        const auto source = FilmStrip::sharedFramesForId (18);
        ASSERT_EQ (source->size(), 141u);
        EXPECT_EQ (FilmStrip::sharedFramesForId (18).get(), source.get());

        for (const auto& frame : *source)
        {
            EXPECT_EQ (frame.getWidth(), 213);
            EXPECT_EQ (frame.getHeight(), 213);
            EXPECT_LE (frame.getHeight(), 8192);
        }

        // The result is dereferenced, so an id without a strip must give an empty list, not null.
        EXPECT_TRUE (FilmStrip::sharedFramesForId (99)->empty());
    }
}
