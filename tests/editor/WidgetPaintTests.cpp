// The lamp buttons paint what their state says: lamp colours, the ISOL rules,
// the MIDI connector's holes, the overload lamp, and sizes down to nothing.

#include "editor/widgets/HamburgerButton.h"
#include "editor/widgets/InputOverloadLamp.h"
#include "editor/widgets/IsolButton.h"
#include "editor/widgets/LampButtonFace.h"
#include "editor/widgets/MidiLearnButton.h"
#include "editor/widgets/ModeButton.h"
#include "editor/widgets/ScopeButton.h"
#include "editor/widgets/UiPalette.h"
#include "editor/widgets/WidgetColours.h"
#include "tests/editor/EditorTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
    // The button tests share this size, and every probe position below is worked out from it, so
    // changing it moves the sampled pixels too.
    constexpr int buttonW = 120, buttonH = 42;

    // The centre of the lamp of a button of the test size.
    juce::Point<int> lampCentre()
    {
        // With one pixel taken off each side the face is 40 high. The lamp is 0.33 * 40 = 13.2
        // across and begins at 1 + 11.2 = 12.2, so its centre of (18.8, 21) truncates to pixel
        // (18, 21). These fractions must agree with the ones the buttons paint by, or the lamp
        // tests sample the wrong spot.
        const auto h = (float) buttonH - 2.0f;
        return { (int) (1.0f + 0.28f * h + 0.33f * h / 2.0f), (int) (1.0f + 0.5f * h) };
    }

    // Paints the button afresh on each call, so a test can change a field and call this again to
    // see the effect.
    juce::Colour lampOf (juce::Component& button)
    {
        const auto image = k36test::paintToImage (button, buttonW, buttonH);
        const auto p = lampCentre();
        return k36test::pixelAt (image, p.x, p.y);
    }

    TEST (LampButtonFace, ClampsAZeroSizedButtonToAnEmptyFace)
    {
        // Less the one-pixel margin on each side, 0 by 1 would come to -2 by -1; both must be
        // clamped to zero.
        juce::Component c;
        c.setSize (0, 1);
        const LampButtonFace face (c);
        EXPECT_EQ (face.w, 0.0f);
        EXPECT_EQ (face.h, 0.0f);

        ScopeButton scope ("SCOPE");
        IsolButton isol;
        ModeButton mode ("Load");
        MidiLearnButton midi;
        HamburgerButton menu;
        // The list type is spelled out because the pointers are to different classes and no common
        // type would be deduced.
        for (juce::Component* widget : std::initializer_list<juce::Component*> { &scope, &isol, &mode, &midi, &menu })
        {
            // Nothing is compared here: the check is that painting with no width, then with no
            // height, runs through.
            k36test::paintToImage (*widget, 0, 30);
            k36test::paintToImage (*widget, 30, 0);
        }
    }

    TEST (ScopeButton, LampFollowsTheToggleStateInBothStyles)
    {
        ScopeButton scope ("SCOPE");
        scope.litColour = juce::Colour (0xFFD55E00);

        struct Case { bool panel; bool on; juce::uint32 lamp; };
        // The lit colour is the same in both styles; only the unlit lamp depends on the style.
        const Case cases[] = {
            { true,  true,  0xFFD55E00 }, { true,  false, WidgetColours::unlitLampPanel },
            { false, true,  0xFFD55E00 }, { false, false, WidgetColours::unlitLampLight },
        };

        for (const auto& c : cases)
        {
            scope.panelStyle = c.panel;
            scope.setToggleState (c.on, juce::dontSendNotification);
            EXPECT_EQ (lampOf (scope).getARGB(), c.lamp) << "panel " << c.panel << " on " << c.on;
        }
    }

    TEST (ScopeButton, GlowBlendsTheFaceHalfwayTowardsAmberAtMost)
    {
        ScopeButton bypass ("BYPASS");
        bypass.panelStyle = true;
        bypass.glow = 1.0f;
        const auto image = k36test::paintToImage (bypass, buttonW, buttonH);
        // Full glow still leaves half of the face colour, hence the 0.5. The comparison allows for
        // rounding in the blend.
        const auto expected = UiPalette::get()[13].interpolatedWith (juce::Colour (WidgetColours::glowAmber), 0.5f);
        // Pixel (6, 34) lies left of the lamp and below it, so it shows the bare face.
        EXPECT_TRUE (k36test::coloursClose (k36test::pixelAt (image, 6, buttonH - 8), expected));
    }

    TEST (IsolButton, LampStaysUnlitWhileNotApplicableEvenWhenOn)
    {
        IsolButton isol;
        isol.panelStyle = true;
        isol.setToggleState (true, juce::dontSendNotification);

        isol.applicable = false;
        // The light unlit colour is expected although panelStyle is set, unlike the scope button,
        // whose unlit lamp changes with the style.
        EXPECT_EQ (lampOf (isol).getARGB(), WidgetColours::unlitLampLight);

        isol.applicable = true;
        EXPECT_EQ (lampOf (isol), UiPalette::get()[43]);

        // Breathing at full breath turns the lamp to the breathing white.
        isol.breathing = true;
        isol.breath = 1.0f;
        EXPECT_EQ (lampOf (isol).getARGB(), WidgetColours::lampBreathingWhite);
    }

    TEST (ModeButton, DimmedDrawsTheAuditionVeilOverTheFace)
    {
        ModeButton load ("Load");
        load.panelStyle = true;
        const auto clear = k36test::paintToImage (load, buttonW, buttonH);
        load.dimmed = true;
        const auto veiled = k36test::paintToImage (load, buttonW, buttonH);

        const auto face = UiPalette::get()[13];
        // The undimmed face must match exactly; the veiled one is a blend, so it is only compared
        // closely.
        EXPECT_EQ (k36test::pixelAt (clear, 6, buttonH - 8), face);
        EXPECT_TRUE (k36test::coloursClose (k36test::pixelAt (veiled, 6, buttonH - 8),
                                            face.overlaidWith (juce::Colour (WidgetColours::auditionVeil))));
    }

    TEST (ModeButton, InactiveLabelUsesTheInactiveColour)
    {
        ModeButton mode ("Channel Mode");
        mode.panelStyle = true;
        mode.setMode ("MONO", true, false);
        const auto image = k36test::paintToImage (mode, buttonW, buttonH);

        // Somewhere in the label area the text colour shows.
        bool found = false;
        // The scan starts right of the lamp, which ends near x = 25, and stops at the first match.
        // The match is exact, so one pixel fully covered by the text is needed: blended glyph
        // edges do not count.
        for (int x = 40; x < buttonW && ! found; ++x)
            for (int y = 10; y < buttonH - 10 && ! found; ++y)
                found = k36test::pixelAt (image, x, y).getARGB() == WidgetColours::inactiveSelectorText;

        EXPECT_TRUE (found);
    }

    TEST (MidiLearnButton, ConnectorIconHasHolesWhereShapesOverlap)
    {
        MidiLearnButton midi;
        midi.setToggleState (true, juce::dontSendNotification);
        const auto image = k36test::paintToImage (midi, 48, 42);

        // These give r = 13.6 and a centre of (24, 21), so the three probes below fall in column
        // 24 at rows 18, 28 and 10.
        const auto h = 40.0f, w = 46.0f, r = 0.34f * h;
        const auto cx = 1.0f + w / 2.0f, cy = 1.0f + h / 2.0f;
        const auto lit = UiPalette::get()[43];
        const auto face = UiPalette::get()[13];

        // Body ring between the pins and the rim: filled.
        EXPECT_EQ (k36test::pixelAt (image, (int) cx, (int) (cy - 0.2f * r)), lit);
        // The bottom pin overlaps the body: a hole.
        EXPECT_EQ (k36test::pixelAt (image, (int) cx, (int) (cy + 0.55f * r)), face);
        // The key notch overlaps the body's top edge: a hole inside the circle.
        EXPECT_EQ (k36test::pixelAt (image, (int) cx, (int) (cy - 0.8f * r)), face);
    }

    TEST (InputOverloadLamp, PaintsByState)
    {
        InputOverloadLamp lamp;
        struct Case { int state; juce::uint32 centre; };
        // State 0 must leave even the centre fully transparent.
        const Case cases[] = { { 0, 0x00000000 }, { 1, WidgetColours::unlitLampLight }, { 2, WidgetColours::overloadRed } };

        for (const auto& c : cases)
        {
            lamp.state = c.state;
            const auto image = k36test::paintToImage (lamp, 20, 20);
            EXPECT_EQ (k36test::pixelAt (image, 10, 10).getARGB(), c.centre) << "state " << c.state;
            // The corner pixel is about 10.6 from the centre, outside the largest circle that fits
            // in 20 by 20, so it stays transparent in every state.
            EXPECT_EQ (k36test::pixelAt (image, 2, 2).getAlpha(), 0) << "state " << c.state;
        }
    }
}
