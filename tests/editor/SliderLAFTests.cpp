// The knob look-and-feel: the frame it draws for a position, where it draws it,
// the value box it shapes, and the hover fade. The fade runs on the LAF's own
// timers; the tests drive those ticks themselves, so they are the clock.

#include "editor/widgets/K36Slider.h"
#include "editor/widgets/SliderLAF.h"
#include "resources/ArtCatalogue.h"
#include "tests/editor/EditorTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
    // The fixture hands this to the LAF together with a made-up strip, so the tests depend on the
    // numbered frames and not on the real artwork.
    constexpr int knobImageId = 15;  // Bass: 141 frames of 123 x 123
    constexpr int frameSize = 123;
    // Rows added below the face at scale 1, making the knob 123 wide and 159 high.
    constexpr int boxRows = 36;

    // The LAF is declared before the knob, so the knob is destroyed first and the LAF it draws
    // with is still alive at that point.
    struct KnobLafFixture : ::testing::Test
    {
        // Each frame of the strip carries the colour that frameColour() gives for its index, which
        // lets a test tell from one pixel which frame was drawn.
        LAFs::SliderLAF laf { knobImageId, k36test::makeNumberedStrip (frameSize, frameSize, k36art::knobFrameCount) };
        K36Slider knob { "vl_k36_bass_s" };

        void SetUp() override
        {
            knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 80, 16);
            knob.setRange (0.0, 1.0);
            // The LAF has to be attached before layOut(), which ends by giving it the geometry for
            // the size just set.
            knob.setLookAndFeel (&laf);
            layOut (1.0f);
        }

        void TearDown() override
        {
            // JUCE expects a look-and-feel to be detached from its components before it is
            // destroyed.
            knob.setLookAndFeel (nullptr);
        }

        // As the editor places a knob at a window scale: the face plus the rows for the value box.
        void layOut (float scale)
        {
            // The component size is cut to whole pixels while the geometry handed to the LAF keeps
            // its fractions. At scale 0.5 the knob becomes 61 x 79, but its face is still 61.5
            // wide.
            const auto w = (int) (frameSize * scale), h = (int) ((frameSize + boxRows) * scale);
            knob.setSize (w, h);
            laf.setKnobGeometry ((float) w, (float) h, frameSize * scale, frameSize * scale, 0.0f, 0.0f);
        }

        juce::Image paintAt (double position)
        {
            // The value is set silently, so a paint changes the drawn position without running any
            // value callbacks.
            knob.setValue (position, juce::dontSendNotification);
            return k36test::paintToImage (knob);
        }

        // Leaves the box fully visible: each of the five ticks adds 0.2 to the alpha. The ticks
        // are called by hand, so no message loop has to run.
        void hoverIn()
        {
            laf.mouseEnter (k36test::mouseEvent (knob, {}));
            for (int tick = 0; tick < 5; ++tick)
                laf.timerCallback (LAFs::SliderLAF::fadeInTimer);
        }

        // Starts the leave check and nothing more. A test must tick leaveCheckTimer before the
        // fade-out begins.
        void leave()
        {
            laf.mouseExit (k36test::mouseEvent (knob, {}));
        }

        // Paints once before asking for the box, at the value the knob already has, so the
        // position is not disturbed. Tests call this before the hover helpers.
        juce::Label& valueBox()
        {
            paintAt (knob.getValue());
            auto* box = laf.getValueBox();
            EXPECT_NE (box, nullptr);
            return *box;
        }
    };

    // Both getters must agree, the LAF's own count and the one named as in JUCE style.
    TEST_F (KnobLafFixture, SlicesTheStripIntoItsFrames)
    {
        EXPECT_EQ (laf.getFrameCount(), 141);
        EXPECT_EQ (laf.getNumFrames(), 141);
    }

    // The 141 frames cover 140 steps, so position 0.25 gives 0.25 * 140 = frame 35 and 1.0 gives
    // the last index, 140. The cases sit on whole frames and leave open how a position between two
    // frames is rounded.
    TEST_F (KnobLafFixture, DrawsTheFrameOfThePosition)
    {
        struct Case { double position; int frame; };
        const Case cases[] = { { 0.0, 0 }, { 0.5, 70 }, { 1.0, 140 }, { 1.0 / 140.0, 1 }, { 0.25, 35 } };

        for (const auto& c : cases)
        {
            const auto image = paintAt (c.position);
            EXPECT_EQ (laf.getLastDrawnFrame(), c.frame) << "position " << c.position;
            // The reported index alone could be right while the wrong picture is drawn, so the
            // centre pixel is checked against the frame's colour as well.
            EXPECT_EQ (k36test::pixelAt (image, frameSize / 2, frameSize / 2), k36test::frameColour (c.frame)) << "position " << c.position;
        }
    }

    // The frame rectangle follows the exact face size instead of snapping to pixels: at half scale
    // it is 61.5 wide, with its centre at 30.75 in both directions.
    TEST_F (KnobLafFixture, FrameFillsTheFaceAndKeepsItsPlacementAtOtherSizes)
    {
        paintAt (0.5);
        const auto full = laf.getLastFrameRect();
        EXPECT_FLOAT_EQ (full.getX(), 0.0f);
        EXPECT_FLOAT_EQ (full.getY(), 0.0f);
        EXPECT_FLOAT_EQ (full.getWidth(), 123.0f);
        EXPECT_FLOAT_EQ (full.getHeight(), 123.0f);

        layOut (0.5f);
        paintAt (0.5);
        const auto half = laf.getLastFrameRect();
        EXPECT_FLOAT_EQ (half.getWidth(), 61.5f);
        EXPECT_FLOAT_EQ (half.getCentreX(), 30.75f);
        EXPECT_FLOAT_EQ (half.getCentreY(), 30.75f);
    }

    TEST (KnobLaf, WithoutGeometryTheFrameSpansTheComponentWidth)
    {
        // Treble frames are 123 x 124: the height follows the frame's own aspect.
        LAFs::SliderLAF laf { 16, k36test::makeNumberedStrip (123, 124, 141) };
        K36Slider knob { "vl_k36_treble_s" };
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setLookAndFeel (&laf);
        // A face size of zero stands for no geometry, and the frame then takes the full component
        // width of 90. Its height becomes 90 * 124 / 123, about 90.73, slightly more than the
        // component's own 90.
        laf.setKnobGeometry (90.0f, 90.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        knob.setSize (90, 90);
        k36test::paintToImage (knob);

        const auto r = laf.getLastFrameRect();
        EXPECT_FLOAT_EQ (r.getWidth(), 90.0f);
        EXPECT_FLOAT_EQ (r.getHeight(), 90.0f * 124.0f / 123.0f);
        // There is no fixture to detach the LAF here, so the test does it before the locals are
        // destroyed.
        knob.setLookAndFeel (nullptr);
    }

    // The box is 98 wide on a 123 wide face, which leaves 25 pixels. Half of that is 12.5, cut to
    // x = 12. Its top is the bottom edge of the face, y = 123.
    TEST_F (KnobLafFixture, ValueBoxSitsUnderTheFaceInItsOwnStyle)
    {
        auto& box = valueBox();

        // W = 123, H = 159, A = 123: box 98 x 36 centred under the face.
        EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (12, 123, 98, 36));
        EXPECT_EQ (box.getJustificationType(), juce::Justification::centred);
        EXPECT_FLOAT_EQ (box.getFont().getHeight(), 123.0f * 0.155f);
        EXPECT_FLOAT_EQ (box.getFont().getHorizontalScale(), 0.8f);
        // Black at alpha 0xA6, about 65 percent, so the panel shows through behind the white text.
        // The outline is fully transparent.
        EXPECT_EQ (box.findColour (juce::Label::backgroundColourId).getARGB(), 0xA6000000u);
        EXPECT_EQ (box.findColour (juce::Label::textColourId).getARGB(), 0xFFFFFFFFu);
        EXPECT_EQ (box.findColour (juce::Label::outlineColourId).getARGB(), 0x00000000u);
    }

    // A JUCE component with zero alpha still receives clicks, so being invisible is not enough:
    // the box must also refuse to open its editor until it has faded in.
    TEST_F (KnobLafFixture, ValueBoxStartsInvisibleAndCannotBeClickedIntoEditing)
    {
        auto& box = valueBox();
        EXPECT_FLOAT_EQ (box.getAlpha(), 0.0f);
        EXPECT_FALSE (box.isEditableOnSingleClick());
        EXPECT_FALSE (box.isEditableOnDoubleClick());
    }

    TEST_F (KnobLafFixture, HoverFadesTheBoxInOverFiveTicksOf25Ms)
    {
        auto& box = valueBox();
        laf.mouseEnter (k36test::mouseEvent (knob, {}));
        ASSERT_TRUE (laf.isTimerRunning (LAFs::SliderLAF::fadeInTimer));
        EXPECT_EQ (laf.getTimerInterval (LAFs::SliderLAF::fadeInTimer), 25);

        for (int tick = 1; tick <= 5; ++tick)
        {
            laf.timerCallback (LAFs::SliderLAF::fadeInTimer);
            // JUCE stores a component's alpha in 8 bits, so a value read back can be off by about
            // 0.002. The tolerance leaves room for that.
            EXPECT_NEAR (box.getAlpha(), 0.2f * (float) tick, 0.003f) << "tick " << tick;
            // The timer has to stop itself on the fifth tick, when the alpha reaches 1.
            EXPECT_EQ (laf.isTimerRunning (LAFs::SliderLAF::fadeInTimer), tick < 5) << "tick " << tick;
        }

        // Editing by a single click becomes possible once the box is fully visible. A double click
        // stays without effect on it.
        EXPECT_TRUE (box.isEditableOnSingleClick());
        EXPECT_FALSE (box.isEditableOnDoubleClick());
    }

    // The two timers run one after the other: a check every 50 ms until the pointer is found to be
    // gone, then ten fade steps of 0.1, which take 500 ms.
    TEST_F (KnobLafFixture, LeavingStartsTheFadeOutWithin50MsAndItTakesTenTicksOf50Ms)
    {
        auto& box = valueBox();
        hoverIn();
        leave();
        ASSERT_TRUE (laf.isTimerRunning (LAFs::SliderLAF::leaveCheckTimer));
        EXPECT_EQ (laf.getTimerInterval (LAFs::SliderLAF::leaveCheckTimer), 50);

        // Nothing is under the pointer here, so the first check hands over to the fade-out.
        laf.timerCallback (LAFs::SliderLAF::leaveCheckTimer);
        EXPECT_FALSE (laf.isTimerRunning (LAFs::SliderLAF::leaveCheckTimer));
        ASSERT_TRUE (laf.isTimerRunning (LAFs::SliderLAF::fadeOutTimer));
        EXPECT_EQ (laf.getTimerInterval (LAFs::SliderLAF::fadeOutTimer), 50);

        for (int tick = 1; tick <= 10; ++tick)
        {
            laf.timerCallback (LAFs::SliderLAF::fadeOutTimer);
            EXPECT_NEAR (box.getAlpha(), 1.0f - 0.1f * (float) tick, 0.003f) << "tick " << tick;
            EXPECT_EQ (laf.isTimerRunning (LAFs::SliderLAF::fadeOutTimer), tick < 10) << "tick " << tick;
        }

        // The end of the fade-out must take back the editing that the fade-in allowed.
        EXPECT_FALSE (box.isEditableOnSingleClick());
    }

    TEST_F (KnobLafFixture, ReenteringDuringTheFadeOutFadesBackIn)
    {
        auto& box = valueBox();
        hoverIn();
        leave();
        laf.timerCallback (LAFs::SliderLAF::leaveCheckTimer);
        laf.timerCallback (LAFs::SliderLAF::fadeOutTimer);

        // A move is enough to turn the fade round, without a new mouseEnter. The alpha stands at
        // 0.9 after one fade-out tick, and the next fade-in step of 0.2 is held at 1.0.
        laf.mouseMove (k36test::mouseEvent (knob, {}));
        EXPECT_FALSE (laf.isTimerRunning (LAFs::SliderLAF::fadeOutTimer));
        EXPECT_TRUE (laf.isTimerRunning (LAFs::SliderLAF::fadeInTimer));
        laf.timerCallback (LAFs::SliderLAF::fadeInTimer);
        EXPECT_NEAR (box.getAlpha(), 1.0f, 0.003f);
    }

    TEST_F (KnobLafFixture, WhileTheUserTypesTheBoxStaysVisible)
    {
        auto& box = valueBox();
        hoverIn();
        box.showEditor();
        ASSERT_TRUE (box.isBeingEdited());

        leave();
        // Twenty checks stand for a second of waiting. The check must keep running throughout, so
        // that the box can still fade after the typing ends.
        for (int tick = 0; tick < 20; ++tick)
            laf.timerCallback (LAFs::SliderLAF::leaveCheckTimer);

        EXPECT_TRUE (laf.isTimerRunning (LAFs::SliderLAF::leaveCheckTimer));
        EXPECT_FALSE (laf.isTimerRunning (LAFs::SliderLAF::fadeOutTimer));
        EXPECT_FLOAT_EQ (box.getAlpha(), 1.0f);
        // Closes the text editor and discards its contents before the knob is torn down.
        box.hideEditor (true);
    }

    // The velocity settings are read back from the knob after a press passed straight to the LAF,
    // so they come from its mouse handler and not from a drag.
    TEST_F (KnobLafFixture, PressSetsVelocityModeSwappedByCtrlOrTheRightButton)
    {
        valueBox();
        laf.mouseDown (k36test::mouseEvent (knob, k36test::Mods::left));
        EXPECT_EQ (knob.getVelocityModeIsSwappable(), true);
        EXPECT_DOUBLE_EQ (knob.getVelocitySensitivity(), 0.01);
        EXPECT_DOUBLE_EQ (knob.getVelocityOffset(), 0.1);
        EXPECT_EQ (knob.getVelocityThreshold(), 0);
    }

    // The LAF outlives the knob here, with the fade-in started and not finished. A late tick must
    // find no box to change, and getValueBox() must return null instead of a pointer to the
    // destroyed label.
    TEST (KnobLaf, TimersAfterTheSliderHasGoneDoNothing)
    {
        LAFs::SliderLAF laf { knobImageId, k36test::makeNumberedStrip (frameSize, frameSize, k36art::knobFrameCount) };
        {
            K36Slider knob { "vl_k36_bass_s" };
            knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            knob.setLookAndFeel (&laf);
            knob.setSize (123, 159);
            laf.setKnobGeometry (123, 159, 123, 123, 0, 0);
            k36test::paintToImage (knob);
            laf.mouseEnter (k36test::mouseEvent (knob, {}));
            knob.setLookAndFeel (nullptr);
        }

        laf.timerCallback (LAFs::SliderLAF::fadeInTimer);
        EXPECT_EQ (laf.getValueBox(), nullptr);
    }
}
