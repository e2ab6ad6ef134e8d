/*
 * Checks how LAFs::ButtonLAF picks and places a frame of an image strip for a toggle button. The
 * strip is generated with a known colour for each frame, so one pixel from the middle tells which
 * frame was drawn. Some tests call the drawing method directly with chosen flags, others paint
 * through the component.
 */
#include "editor/widgets/ButtonLAF.h"
#include "editor/widgets/MToggleButton.h"
#include "tests/editor/EditorTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
    struct PowerLafFixture : ::testing::Test
    {
        LAFs::ButtonLAF laf { 48, k36test::makeNumberedStrip (158, 262, 2) };
        MToggleButton power;

        void SetUp() override
        {
            power.setLookAndFeel (&laf);
            power.setSize (158, 262);
            // Button size, then drawing size, then centre; a zero drawing size or centre means the
            // default taken from the button.
            laf.setGeometry (158.0f, 262.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        }

        // A JUCE component doesn't own its look and feel, so the button lets go of it before the
        // fixture's members are destroyed.
        void TearDown() override { power.setLookAndFeel (nullptr); }

        // Passes the hover and press flags straight in, so no mouse has to be simulated.
        juce::Colour drawnFrame (bool highlighted, bool down)
        {
            juce::Image image (juce::Image::ARGB, 158, 262, true);
            juce::Graphics g (image);
            laf.drawToggleButton (g, power, highlighted, down);
            return image.getPixelAt (79, 131);
        }
    };

    // All eight combinations are drawn: hover and press must not change the frame, only the toggle
    // state does.
    TEST_F (PowerLafFixture, ShowsTheOnFrameExactlyWhileToggledOn)
    {
        for (const auto on : { false, true })
        {
            power.setToggleState (on, juce::dontSendNotification);

            for (const auto highlighted : { false, true })
                for (const auto down : { false, true })
                    EXPECT_EQ (drawnFrame (highlighted, down), k36test::frameColour (on ? 1 : 0))
                        << "on " << on << " highlighted " << highlighted << " down " << down;
        }
    }

    TEST_F (PowerLafFixture, PaintsThroughTheComponent)
    {
        power.setToggleState (true, juce::dontSendNotification);
        EXPECT_EQ (k36test::pixelAt (k36test::paintToImage (power), 79, 131), k36test::frameColour (1));

        // At half scale (the smallest window) the frame is scaled, not cropped.
        power.setToggleState (false, juce::dontSendNotification);
        const auto half = k36test::snapshot (power, 0.5f);
        EXPECT_EQ (half.getWidth(), 79);
        // Half of 158 x 262 puts the middle near (40, 65); scaling may blend pixels, hence the
        // tolerant comparison.
        EXPECT_TRUE (k36test::coloursClose (k36test::pixelAt (half, 40, 65), k36test::frameColour (0)));
    }

    TEST_F (PowerLafFixture, GeometryDefaultsToTheButtonAndHonoursAnExplicitSizeAndCentre)
    {
        EXPECT_EQ (laf.getDestination(), juce::Rectangle<float> (0, 0, 158, 262));

        // The editor's form at half size: the drawing size given, the centre left to the default.
        laf.setGeometry (79.0f, 131.0f, 79.0f, 131.0f, 0.0f, 0.0f);
        EXPECT_EQ (laf.getDestination(), juce::Rectangle<float> (0, 0, 79, 131));

        laf.setGeometry (100.0f, 100.0f, 50.0f, 60.0f, 30.0f, 40.0f);
        // The top left corner is the centre minus half the size: 30 - 50 / 2 = 5 and 40 - 60 / 2 =
        // 10.
        EXPECT_EQ (laf.getDestination(), juce::Rectangle<float> (5, 10, 50, 60));
    }

    TEST (PowerLaf, CutsAStripIntoTheFrameCountOfItsId)
    {
        // The strip is made as a single 158 x 524 block, so the count of 2 can't come from the
        // number of blocks painted into it.
        LAFs::ButtonLAF laf { 48, k36test::makeNumberedStrip (158, 524, 1) };
        EXPECT_EQ (laf.getNumFrames(), 2);
    }
}
