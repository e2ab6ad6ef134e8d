// Each widget's hooks take the mouse event when they return true; otherwise the
// framework's own handling runs.

#include "editor/widgets/K36Slider.h"
#include "editor/widgets/MToggleButton.h"
#include "editor/widgets/ModeButton.h"
#include "tests/editor/EditorTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
    using k36test::mouseEvent;
    namespace Mods = k36test::Mods;

    // A knob with a range, counting the drags the framework starts and ends.
    struct KnobFixture : ::testing::Test
    {
        K36Slider knob { "vl_k36_bass_s" };
        // The first two count framework callbacks; afterLeft is raised by the afterLeftPress hooks
        // that some tests install.
        int dragStarts = 0, dragEnds = 0, afterLeft = 0;

        void SetUp() override
        {
            knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            knob.setRange (-1.0, 1.0);
            knob.setSize (60, 80);
            knob.onDragStart = [this] { ++dragStarts; };
            knob.onDragEnd = [this] { ++dragEnds; };
        }

        // Events go straight to the knob's handlers, so these tests need no window and no message
        // loop.
        void press (juce::ModifierKeys mods)   { knob.mouseDown (mouseEvent (knob, mods)); }
        void release (juce::ModifierKeys mods) { knob.mouseUp (mouseEvent (knob, mods)); }
    };

    TEST_F (KnobFixture, NameIsTheParameterId)
    {
        EXPECT_EQ (knob.getName(), "vl_k36_bass_s");
    }

    // The baseline for the hook tests: one press and release gives exactly one start and one end.
    TEST_F (KnobFixture, LeftClickWithoutHooksIsAFrameworkDrag)
    {
        press (Mods::left);
        release (Mods::left);
        EXPECT_EQ (dragStarts, 1);
        EXPECT_EQ (dragEnds, 1);
    }

    // The hook takes both halves of the click, so the framework sees neither a start nor an end,
    // while afterLeftPress runs once for the whole click.
    TEST_F (KnobFixture, LeftHookThatReturnsTrueTakesPressAndRelease)
    {
        knob.onLeftPress = [] { return true; };
        knob.afterLeftPress = [this] { ++afterLeft; };

        press (Mods::left);
        release (Mods::left);
        EXPECT_EQ (afterLeft, 1);
        EXPECT_EQ (dragStarts, 0);
        EXPECT_EQ (dragEnds, 0);
    }

    // afterLeftPress belongs to a press that the hook took. When the hook declines, it must not
    // run.
    TEST_F (KnobFixture, LeftHookThatReturnsFalseLeavesTheFrameworkInCharge)
    {
        knob.onLeftPress = [] { return false; };
        knob.afterLeftPress = [this] { ++afterLeft; };

        press (Mods::left);
        release (Mods::left);
        EXPECT_EQ (afterLeft, 0);
        EXPECT_EQ (dragStarts, 1);
        EXPECT_EQ (dragEnds, 1);
    }

    // The left hook is asked again on release, and its latest answer counts. Here the framework
    // starts a drag and never sees it end. A left hook must therefore cope with being called more
    // than once per click.
    TEST_F (KnobFixture, ReleaseIsTakenWhenTheLeftHookTurnsTrueDuringThePress)
    {
        bool learn = false;
        knob.onLeftPress = [&] { return learn; };

        press (Mods::left);
        learn = true;
        release (Mods::left);
        EXPECT_EQ (dragStarts, 1);
        EXPECT_EQ (dragEnds, 0);
    }

    // The count of one covers press and release together: unlike the left hook, the right hook is
    // asked on the press alone, so a menu does not open twice.
    TEST_F (KnobFixture, RightHookThatReturnsTrueTakesThePress)
    {
        int menus = 0;
        knob.onRightPress = [&] { ++menus; return true; };

        press (Mods::right);
        release (Mods::right);
        EXPECT_EQ (menus, 1);
        EXPECT_EQ (dragStarts, 0);
        EXPECT_EQ (dragEnds, 0);
    }

    TEST_F (KnobFixture, RightPressWithoutHookIsAFrameworkDragThatItsReleaseCloses)
    {
        knob.onRightPress = [] { return false; };

        press (Mods::right);
        EXPECT_EQ (dragStarts, 1);

        // The release is not a click, but the drag (and the host gesture it began) must end.
        release (Mods::right);
        EXPECT_EQ (dragEnds, 1);

        // A lone right release (its press taken elsewhere) never reaches the framework.
        release (Mods::right);
        EXPECT_EQ (dragEnds, 1);
    }

    // Sensitivity in JUCE is the number of pixels for a full sweep, so a larger number means a
    // finer drag. The Ctrl+Alt case comes straight after the Alt case, which also shows that each
    // press sets the rate afresh instead of keeping the fine one.
    TEST_F (KnobFixture, AltDragsEightTimesFinerButCtrlAltDragsAtThePlainRate)
    {
        struct Case { int extraMods; int expectedPixels; };
        const Case cases[] = {
            { 0,                                                                   K36Slider::plainDragPixels },
            { juce::ModifierKeys::altModifier,                                     K36Slider::fineDragPixels },
            { juce::ModifierKeys::altModifier | juce::ModifierKeys::ctrlModifier,  K36Slider::plainDragPixels },
            { juce::ModifierKeys::ctrlModifier,                                    K36Slider::plainDragPixels },
        };

        for (const auto& c : cases)
        {
            press (Mods::leftWith (c.extraMods));
            release (Mods::leftWith (c.extraMods));
            // Read after the release, since the rate chosen at the press stays on the knob until
            // the next one.
            EXPECT_EQ (knob.getMouseDragSensitivity(), c.expectedPixels) << "mods " << c.extraMods;
        }

        EXPECT_EQ (K36Slider::fineDragPixels, 8 * K36Slider::plainDragPixels);
    }

    TEST_F (KnobFixture, DoubleClickResetsOnlyAnEnabledKnobButAlwaysCallsTheShiftHook)
    {
        int shiftCalls = 0;
        knob.onShiftDoubleClick = [&] { ++shiftCalls; };
        // The reset target differs from the 0.5 set before each double click, so a reset can be
        // told from no change.
        knob.setDoubleClickReturnValue (true, 0.0);

        // The last argument is the click count. The handler is called directly, with no presses
        // before it.
        const auto shiftDouble = mouseEvent (knob, Mods::leftWith (juce::ModifierKeys::shiftModifier), { 4, 4 }, 2);
        const auto plainDouble = mouseEvent (knob, Mods::left, { 4, 4 }, 2);

        knob.setValue (0.5);
        knob.mouseDoubleClick (plainDouble);
        EXPECT_DOUBLE_EQ (knob.getValue(), 0.0);
        EXPECT_EQ (shiftCalls, 0);

        knob.setValue (0.5);
        // Disabling blocks the reset, and the value stays at 0.5, but the Shift hook must still
        // run.
        knob.setEnabled (false);
        knob.mouseDoubleClick (shiftDouble);
        EXPECT_DOUBLE_EQ (knob.getValue(), 0.5);
        EXPECT_EQ (shiftCalls, 1);
    }

    // snapValue() returns the value to use. For NaN or infinity that is the knob's present value,
    // 0.25, whatever the drag mode; a finite value such as -0.75 comes back unchanged.
    TEST_F (KnobFixture, NonFiniteValueLeavesTheKnobWhereItIs)
    {
        knob.setValue (0.25);
        EXPECT_DOUBLE_EQ (knob.snapValue (std::numeric_limits<double>::quiet_NaN(), juce::Slider::absoluteDrag), 0.25);
        EXPECT_DOUBLE_EQ (knob.snapValue (std::numeric_limits<double>::infinity(), juce::Slider::velocityDrag), 0.25);
        EXPECT_DOUBLE_EQ (knob.snapValue (-0.75, juce::Slider::absoluteDrag), -0.75);
    }

    TEST_F (KnobFixture, AcceptsEveryPointOfItsBounds)
    {
        EXPECT_TRUE (knob.hitTest (0, 0));
        // The last pixel of a 60 x 80 knob. The corners count too, although they lie outside a
        // round face.
        EXPECT_TRUE (knob.hitTest (59, 79));
    }

    // The power switch reacts to the mouse only while showing, so it goes on the desktop.
    struct PowerSwitchFixture : ::testing::Test
    {
        MToggleButton power;
        // Declared after the button so that it is destroyed first, while the button it was built
        // with still exists.
        std::unique_ptr<k36test::OnDesktop> desktop;

        void SetUp() override
        {
            // A JUCE button does not toggle on a click unless told to, and the tests read the
            // toggle state.
            power.setClickingTogglesState (true);
            power.setSize (40, 60);
            desktop = std::make_unique<k36test::OnDesktop> (power);
            // A skip raised in SetUp() keeps the test body from running, so a machine without a
            // display reports a skip and not a failure.
            if (! desktop->isShowing())
                GTEST_SKIP() << "needs a display with a window manager (xvfb-run with openbox)";
        }

    };

    // Uses no fixture, since the focus setting can be read without a desktop window.
    TEST (PowerSwitch, TakesNoKeyboardFocus)
    {
        MToggleButton power;
        EXPECT_FALSE (power.getWantsKeyboardFocus());
    }

    TEST_F (PowerSwitchFixture, LeftClickWithoutHooksToggles)
    {
        k36test::click (power, Mods::left);
        EXPECT_TRUE (power.getToggleState());
    }

    // The switch must stay off while afterLeftPress still runs once for the whole click.
    TEST_F (PowerSwitchFixture, LeftHookThatReturnsTrueKeepsTheSwitchWhereItIs)
    {
        int armed = 0;
        power.onLeftPress = [] { return true; };
        power.afterLeftPress = [&] { ++armed; };
        k36test::click (power, Mods::left);
        EXPECT_FALSE (power.getToggleState());
        EXPECT_EQ (armed, 1);
    }

    TEST_F (PowerSwitchFixture, RightClickNeverToggles)
    {
        int menus = 0;
        // Even a hook that declines must not lead to a toggle. The single count also shows that it
        // is not asked again on release.
        power.onRightPress = [&] { ++menus; return false; };

        // The framework gets the press (the button goes down) but never the release.
        power.mouseDown (mouseEvent (power, Mods::right));
        EXPECT_TRUE (power.isDown());
        power.mouseUp (mouseEvent (power, Mods::right));
        EXPECT_FALSE (power.getToggleState());
        EXPECT_EQ (menus, 1);
    }

    // SetUp() does not skip when the selector is not showing: the right click and the press hook
    // are tested without relying on JUCE's own button handling. The one test that needs it checks
    // for itself.
    struct SelectorFixture : ::testing::Test
    {
        ModeButton selector { "Channel Mode" };
        std::unique_ptr<k36test::OnDesktop> desktop;
        int clicks = 0, rightClicks = 0, afterPresses = 0;

        void SetUp() override
        {
            selector.setSize (65, 21);
            selector.onClick = [this] { ++clicks; };
            selector.onRightClick = [this] { ++rightClicks; };
            selector.afterPress = [this] { ++afterPresses; };
            desktop = std::make_unique<k36test::OnDesktop> (selector);
        }

        // The press is fixed at (10, 10) and the release lands there too by default. Passing
        // another point imitates dragging off the button before letting go.
        void pressAndRelease (juce::ModifierKeys mods, juce::Point<float> releaseAt = { 10, 10 })
        {
            selector.mouseDown (mouseEvent (selector, mods, { 10, 10 }));
            selector.mouseUp (mouseEvent (selector, mods, releaseAt));
        }
    };

    TEST_F (SelectorFixture, RightClickFiresOnlyWhenReleasedOverTheButton)
    {
        pressAndRelease (Mods::right);
        EXPECT_EQ (rightClicks, 1);

        // x = 200 is far outside the 65 pixel width, so the count stays at 1 from the first click.
        pressAndRelease (Mods::right, { 200, 10 });
        EXPECT_EQ (rightClicks, 1);
        EXPECT_EQ (clicks, 0);
    }

    // A hook that returns true stops the right click from reaching onRightClick and the left click
    // from reaching onClick. afterPress then follows for the left button, so its count is still 0
    // after the right one.
    TEST_F (SelectorFixture, PressHookTakesBothButtonsButRunsAfterPressForTheLeftOnly)
    {
        selector.onPress = [] { return true; };

        pressAndRelease (Mods::right);
        EXPECT_EQ (rightClicks, 0);
        EXPECT_EQ (afterPresses, 0);

        pressAndRelease (Mods::left);
        EXPECT_EQ (afterPresses, 1);
        EXPECT_EQ (clicks, 0);
    }

    TEST_F (SelectorFixture, LeftClickWithoutHookIsTheFrameworkClick)
    {
        // JUCE treats a button as pressed only while it is showing, so without a display no click
        // would be reported.
        if (! desktop->isShowing())
            GTEST_SKIP() << "needs a display with a window manager (xvfb-run with openbox)";

        selector.onPress = [] { return false; };
        pressAndRelease (Mods::left);
        EXPECT_EQ (clicks, 1);
        EXPECT_EQ (rightClicks, 0);
    }

    TEST_F (SelectorFixture, SetModeStoresTheModeAndPicksTheCursor)
    {
        selector.setMode ("MID", true, true);
        EXPECT_EQ (selector.modeText, "MID");
        EXPECT_TRUE (selector.lit);
        EXPECT_EQ (selector.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

        // Follows an active mode on purpose: the pointing hand must be replaced by the normal
        // cursor, not left over from the call before.
        selector.setMode ("MONO", true, false);
        EXPECT_FALSE (selector.active);
        EXPECT_EQ (selector.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    }
}
