// The view's own buttons: ZOOM's right click, the FLAT toggle's stacked drawing,
// and the colours and places the view gives its buttons.

#include "scope/ScopeColours.h"
#include "tests/editor/EditorTestHelpers.h"
#include "tests/scope/ScopeTestHelpers.h"

#include <gtest/gtest.h>

using namespace k36test;

namespace
{
    // The tests feed mouseDown and mouseUp straight into the button, so no window or message loop
    // is needed. The two counters show which handler ran, and how often, after each simulated
    // press.
    struct CycleButtonFixture : ::testing::Test
    {
        ScopeView::CycleTextButton button;
        int clicks = 0, rightClicks = 0;

        void SetUp() override
        {
            // This size decides what counts as a release on the button: x 12 is inside the 68
            // pixels, x 100 is outside.
            button.setSize (68, 20);
            // A JUCE button leaves its normal state only while it is visible, so the checks on
            // getState() depend on this.
            button.setVisible (true);
            button.onClick = [this] { ++clicks; };
            button.onRightClick = [this] { ++rightClicks; };
        }

        // Press and release points are separate so that a test can let go somewhere other than
        // where it pressed. Both events carry the same modifiers, which is how the button sees a
        // right click in both halves.
        void press (juce::ModifierKeys mods, juce::Point<float> down, juce::Point<float> up)
        {
            button.mouseDown (mouseEvent (button, mods, down));
            button.mouseUp (mouseEvent (button, mods, up));
        }
    };

    TEST_F (CycleButtonFixture, RightClickCallsOnlyTheRightClickHandler)
    {
        press (Mods::right, { 10.0f, 10.0f }, { 12.0f, 10.0f });
        EXPECT_EQ (rightClicks, 1);
        EXPECT_EQ (clicks, 0);
        // The release was inside, so the button ends as hovered, neither stuck down nor back to
        // normal.
        EXPECT_EQ (button.getState(), juce::Button::buttonOver);
    }

    TEST_F (CycleButtonFixture, RightReleaseAwayFromTheButtonDoesNothing)
    {
        // The release is 32 pixels past the right edge but at a valid height, so the x position
        // alone rules it out.
        press (Mods::right, { 10.0f, 10.0f }, { 100.0f, 10.0f });
        EXPECT_EQ (rightClicks, 0);
        EXPECT_EQ (clicks, 0);

        // The next right click works again.
        press (Mods::right, { 10.0f, 10.0f }, { 10.0f, 10.0f });
        // A count of 1 covers both presses. It would be 2 if the first had fired late, and 0 if
        // the abandoned press had blocked the next one.
        EXPECT_EQ (rightClicks, 1);
    }

    TEST_F (CycleButtonFixture, RightDragDoesNotLeaveTheButtonDrawnDown)
    {
        button.mouseDown (mouseEvent (button, Mods::right, { 10.0f, 10.0f }));
        // mouseDrag is protected in juce::Button but public in juce::Component. The call through
        // the base still reaches the button's own override, because the method is virtual.
        static_cast<juce::Component&> (button).mouseDrag (mouseEvent (button, Mods::right, { 11.0f, 10.0f }));
        button.mouseUp (mouseEvent (button, Mods::right, { 11.0f, 10.0f }));
        // Over and normal are both acceptable here; what matters is that the drag does not leave
        // the pressed look behind.
        EXPECT_NE (button.getState(), juce::Button::buttonDown);
        EXPECT_EQ (rightClicks, 1);
    }

    TEST (ScopeViewButtons, ZoomRightClickStepsTheOtherWayThroughTheOwnersHandler)
    {
        WiredScope scope;
        auto& zoom = scope.view.zoomButton;
        // The test plays the owner: the button reports the right click, and the handler decides
        // that it means one zoom step backwards.
        zoom.onRightClick = [&] { scope.view.cycleZoom (-1); };

        zoom.mouseDown (mouseEvent (zoom, Mods::right, { 5.0f, 5.0f }));
        zoom.mouseUp (mouseEvent (zoom, Mods::right, { 5.0f, 5.0f }));
        EXPECT_EQ (scope.view.getZoomDb(), 12.0f);
    }

    TEST (ScopeViewButtons, LayoutFollowsTheViewSize)
    {
        // The size fixes the expected numbers. PIN starts 76 pixels from the right edge (800 - 76
        // = 724) and ends at 784. FLAT starts 62 pixels above the bottom (500 - 62 = 438) and ends
        // at 474. ZOOM stays at the top left.
        WiredScope scope (800, 500);
        EXPECT_EQ (scope.view.zoomButton.getBounds(), juce::Rectangle<int> (4, 4, 68, 20));
        EXPECT_EQ (scope.view.pinButton.getBounds(), juce::Rectangle<int> (724, 4, 60, 20));
        EXPECT_EQ (scope.view.flatButton.getBounds(), juce::Rectangle<int> (4, 438, 46, 36));
        EXPECT_EQ (scope.view.zoomButton.findColour (juce::TextButton::buttonColourId), ScopeColours::zoomButton());
        EXPECT_EQ (scope.view.pinButton.findColour (juce::ToggleButton::tickColourId), juce::Colour (ScopeColours::curve));
        // An opaque component promises JUCE that it fills its whole area, so nothing behind it is
        // drawn first. Any pixel the view left unpainted would then show stale content.
        EXPECT_TRUE (scope.view.isOpaque());
    }

    TEST (ScopeViewButtons, NoneTakesTheKeyboardFocus)
    {
        ScopeView view;
        EXPECT_FALSE (view.getWantsKeyboardFocus());
        // The list names the base pointer type because the buttons are not all of one class, and a
        // plain braced list could not settle on a common type.
        for (juce::Button* button : std::initializer_list<juce::Button*> { &view.flatButton, &view.pinButton, &view.zoomButton })
            EXPECT_FALSE (button->getWantsKeyboardFocus()) << button->getButtonText();
    }

    TEST (ScopeViewButtons, DerivedColoursAreTheStripAndWellShades)
    {
        // The leading FF is the alpha: these shades are fully opaque, so other tests can compare
        // them directly with painted pixels.
        EXPECT_EQ (ScopeColours::stripBackground().getARGB(), 0xFF161816u);
        EXPECT_EQ (ScopeColours::meterWell().getARGB(), 0xFF212321u);
        EXPECT_EQ (ScopeColours::meterPeak().getARGB(), 0xFFA3E3AFu);
    }

    // FLAT: its text across the top, the tick box centred below it.
    TEST (ScopeViewButtons, FlatDrawsTextOnTopAndATickBoxBelow)
    {
        ScopeView view;
        auto& flat = view.flatButton;
        // The button is sized by hand because this view has no size of its own. 46 by 36 is what
        // the view's layout gives it.
        flat.setSize (46, 36);

        // Counts pixels with any alpha at all, which works because the button leaves its
        // background transparent. The right and bottom edges of the area are excluded, as usual
        // for a Rectangle.
        const auto countNonBlank = [] (const juce::Image& image, juce::Rectangle<int> area)
        {
            int n = 0;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    n += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
            return n;
        };

        const auto off = paintToImage (flat);
        // Without a notification no click handler runs, so the two images differ by the toggle
        // state alone.
        flat.setToggleState (true, juce::dontSendNotification);
        const auto on = paintToImage (flat);

        // The box is centred: (46 - 16) / 2 = 15. The strip beside it covers x 0 to 11 and so
        // leaves three columns free for soft edges of the box.
        const juce::Rectangle<int> textRow (0, 0, 46, 15), tickBox (15, 19, 16, 16), besideTheBox (0, 19, 12, 16);
        EXPECT_GT (countNonBlank (off, textRow), 0);
        EXPECT_GT (countNonBlank (off, tickBox), 0);
        // Ink in this strip would mean the box sits at the left with its text beside it, not
        // stacked below the text.
        EXPECT_EQ (countNonBlank (off, besideTheBox), 0);
        EXPECT_GT (countNonBlank (on, tickBox), countNonBlank (off, tickBox));   // the tick
    }
}

namespace
{
    // The brightest point of an area against the window's background.
    int brightestInk (const juce::Image& image, juce::Rectangle<int> area)
    {
        int best = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                best = juce::jmax (best, (int) juce::jmax (c.getRed(), c.getGreen(), c.getBlue()));
            }
        return best;
    }

    TEST (ScopeViewButtons, UntickedBoxesStandOutFromTheBackground)
    {
        ScopeView view;
        view.setSize (640, 360);
        // Both states are set explicitly so that the test does not depend on how the buttons
        // start.
        view.flatButton.setToggleState (false, juce::dontSendNotification);
        view.pinButton.setToggleState (false, juce::dontSendNotification);
        const auto image = paintToImage (view);

        // Each box alone: FLAT's below its text, PIN's left of its text.
        const auto flat = view.flatButton.getBounds();
        const auto pin = view.pinButton.getBounds();
        // FLAT's area is the 16 pixel box plus one pixel on each side: for a button of 46 by 36 it
        // starts at 23 - 9 = 14 across and 36 - 18 = 18 down, clear of the text above. PIN's area
        // is its first 19 columns at full height.
        const juce::Rectangle<int> boxes[] { { flat.getX() + flat.getWidth() / 2 - 9, flat.getBottom() - 18, 18, 18 },
                                             { pin.getX(), pin.getY(), 19, pin.getHeight() } };

        for (const auto& box : boxes)
            EXPECT_GE (brightestInk (image, box), 0x50) << box.toString();
    }
}
