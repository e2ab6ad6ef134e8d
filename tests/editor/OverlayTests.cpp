// The overlay's hiding and restoring of an editor's children, and its blurred snapshot.

#include "editor/widgets/OverlaySnapshot.h"
#include "tests/editor/EditorTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
    // A block of one solid colour; two side by side give the blur a hard edge at a known x.
    struct Filled : juce::Component
    {
        explicit Filled (juce::Colour c) : colour (c) {}
        void paint (juce::Graphics& g) override { g.fillAll (colour); }
        juce::Colour colour;
    };

    struct EditorStandIn : ::testing::Test
    {
        EditorStandIn()
        {
            editor.setSize (200, 100);

            // This order is the child order, which the hidden list follows: knob first, then bar.
            for (auto* c : { &knob, &bar, &hiddenLamp, &panel })
                editor.addAndMakeVisible (c);

            // addAndMakeVisible shows what it adds, so these two can be hidden only afterwards.
            hiddenLamp.setVisible (false);
            panel.setVisible (false);
            editor.addAndMakeVisible (corner);
        }

        juce::Component editor, knob, bar, hiddenLamp, panel;
        juce::ComponentBoundsConstrainer constrainer;
        // Refers to the editor and the constrainer, which are declared above it and so outlive it.
        juce::ResizableCornerComponent corner { &editor, &constrainer };
        OverlaySnapshot::HiddenChildren hidden;
    };

    TEST_F (EditorStandIn, HidesTheVisibleChildrenButThePanelAndTheResizeCorner)
    {
        // The panel is passed while still hidden and shown afterwards. Two entries result: the
        // lamp was hidden already, and the panel and the corner are spared.
        OverlaySnapshot::hideChildren (editor, &panel, hidden);
        panel.setVisible (true);

        ASSERT_EQ (hidden.size(), 2u);
        EXPECT_EQ (hidden[0].getComponent(), &knob);
        EXPECT_EQ (hidden[1].getComponent(), &bar);
        EXPECT_FALSE (knob.isVisible());
        EXPECT_FALSE (bar.isVisible());
        EXPECT_TRUE (panel.isVisible());
        EXPECT_TRUE (corner.isVisible());

        OverlaySnapshot::restoreChildren (hidden);
        // Restoring also empties the list, so a second restore has nothing left to show.
        EXPECT_TRUE (hidden.empty());
        EXPECT_TRUE (knob.isVisible());
        EXPECT_TRUE (bar.isVisible());
        EXPECT_FALSE (hiddenLamp.isVisible()) << "a child hidden before stays hidden";
    }

    TEST_F (EditorStandIn, ASecondOverlayHidesNothingMore)
    {
        juce::Component secondPanel;
        OverlaySnapshot::hideChildren (editor, &panel, hidden);
        panel.setVisible (true);

        // A second panel opens over the first: what it would hide is left alone.
        editor.addAndMakeVisible (secondPanel);
        // The first panel is a visible child by now and would be a candidate for hiding. As the
        // list is already filled, the call adds nothing and the panel stays in view.
        OverlaySnapshot::hideChildren (editor, &secondPanel, hidden);
        EXPECT_EQ (hidden.size(), 2u);
        EXPECT_TRUE (panel.isVisible());

        OverlaySnapshot::restoreChildren (hidden);
        EXPECT_TRUE (knob.isVisible());
        EXPECT_TRUE (bar.isVisible());
        OverlaySnapshot::restoreChildren (hidden);   // closing the other one finds nothing to show
        EXPECT_TRUE (hidden.empty());
    }

    TEST_F (EditorStandIn, AChildDeletedWhileHiddenIsSkipped)
    {
        auto doomed = std::make_unique<juce::Component>();
        editor.addAndMakeVisible (*doomed);
        OverlaySnapshot::hideChildren (editor, &panel, hidden);
        ASSERT_EQ (hidden.size(), 3u);

        // The entry must turn null with the component's destruction instead of dangling, so that
        // restoreChildren can step over it.
        doomed.reset();
        OverlaySnapshot::restoreChildren (hidden);
        EXPECT_TRUE (knob.isVisible());
        EXPECT_TRUE (hidden.empty());
    }

    TEST (OverlayBlur, SoftensEdgesAtTheEditorsSize)
    {
        juce::Component editor;
        Filled black (juce::Colours::black), white (juce::Colours::white);
        editor.setSize (120, 60);
        editor.addAndMakeVisible (black);
        editor.addAndMakeVisible (white);
        black.setBounds (0, 0, 60, 60);
        white.setBounds (60, 0, 60, 60);

        const auto blurred = OverlaySnapshot::makeBlurred (editor);
        ASSERT_TRUE (blurred.isValid());
        EXPECT_EQ (blurred.getBounds(), editor.getLocalBounds());

        // x = 60 is the first white column, with brightness 1.0 before blurring. Below 0.95 shows
        // that black has bled in, above 0.2 that white is still there.
        const auto edge = k36test::pixelAt (blurred, 60, 30).getBrightness();
        EXPECT_GT (edge, 0.2f);
        EXPECT_LT (edge, 0.95f);
        // Both probes lie 40 px from the edge and 20 px or more from the image's borders, where
        // the blur must leave the colours as they were.
        EXPECT_TRUE (k36test::coloursClose (k36test::pixelAt (blurred, 20, 30), juce::Colours::black, 2));
        EXPECT_TRUE (k36test::coloursClose (k36test::pixelAt (blurred, 100, 30), juce::Colours::white, 2));

        // A component without a size has nothing to capture, so the image is invalid.
        juce::Component empty;
        EXPECT_FALSE (OverlaySnapshot::makeBlurred (empty).isValid());
    }
}
