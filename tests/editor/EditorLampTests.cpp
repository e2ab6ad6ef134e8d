// The valve glow that follows the processor's headroom lamps, and the AMP lamp's
// availability, alpha, colour and help by Load step, channel mode and sample rate.

#include "tests/editor/PluginEditorTestFixture.h"
#include "editor/widgets/UiPalette.h"
#include "core/ParamIDs.h"

#include <array>

namespace
{
    struct EditorValveGlow : k36test::EditorFixture
    {
        // What one block leaves for the editor: both lamps and the time it ran.
        void block (float left, float right, juce::uint32 age = 0)
        {
            processor.headroomLamps[0] = left;
            processor.headroomLamps[1] = right;
            processor.lastBlockTimeMs = clock - age;
        }

        // Advances the clock, lets a block report (unless it is older), and runs the tick.
        std::array<float, 4> glowAfter (juce::uint32 ms, float left, float right, juce::uint32 age = 0)
        {
            clock += ms;
            block (left, right, age);
            editor->tick();
            return editor->valveGlowAlphas;
        }
    };

    void expectAlphas (const std::array<float, 4>& actual, const std::array<float, 4>& expected, const char* what)
    {
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR (actual[i], expected[i], 2.0e-4f) << what << ", alpha " << i;
    }

    // Left A, left B, right A, right B: A lights from the first glimmer, B only near the top.
    TEST_F (EditorValveGlow, HoldsThenDecaysOver680MsAndIgnoresStaleLamps)
    {
        expectAlphas (glowAfter (33, 0.8f, 0.2f), { 1.0f, 0.810555f, 0.627349f, 0.0f }, "lamps lit");

        // The lamps drop to nothing: the glow falls as (1 - t/680)^2 of what it held.
        expectAlphas (glowAfter (33, 0.0f, 0.0f), { 1.0f, 0.660759f, 0.577417f, 0.0f }, "33 ms after");
        expectAlphas (glowAfter (307, 0.0f, 0.0f), { 0.627349f, 0.0f, 0.161864f, 0.0f }, "340 ms after: a quarter");
        expectAlphas (glowAfter (340, 0.0f, 0.0f), { 0.0f, 0.0f, 0.0f, 0.0f }, "680 ms after: out");

        // A level above the decayed glow takes over at once.
        expectAlphas (glowAfter (33, 0.5f, 0.9f), { 1.0f, 0.149441f, 1.0f, 0.949449f }, "lit again");

        // A block 250 ms old still counts; one older than that reads as silence and the glow decays.
        expectAlphas (glowAfter (33, 1.0f, 1.0f, 250), { 1.0f, 1.0f, 1.0f, 1.0f }, "250 ms old");
        expectAlphas (glowAfter (340, 1.0f, 1.0f, 251), { 0.744715f, 0.0f, 0.744715f, 0.0f }, "251 ms old: a quarter of full");
    }

    // The glow images are drawn at those alphas over the valve bay: more glow, brighter bay.
    TEST_F (EditorValveGlow, BrighterLampsPaintABrighterValveBay)
    {
        const auto bayBrightness = [this]
        {
            const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
            const auto bay = editor->leftValveZone.getBounds().getUnion (editor->rightValveZone.getBounds());
            double sum = 0.0;

            for (int y = bay.getY(); y < bay.getBottom(); y += 2)
                for (int x = bay.getX(); x < bay.getRight(); x += 2)
                    sum += image.getPixelAt (x, y).getBrightness();

            return sum;
        };

        glowAfter (33, 0.0f, 0.0f);
        const auto dark = bayBrightness();
        glowAfter (33, 0.3f, 0.3f);
        const auto dim = bayBrightness();
        glowAfter (33, 1.0f, 1.0f);
        const auto full = bayBrightness();

        EXPECT_GT (dim, dark * 1.01);
        EXPECT_GT (full, dim * 1.01);
    }
}

namespace
{
    using EditorAmpLamp = k36test::EditorFixture;

    TEST_F (EditorAmpLamp, AvailabilityAlphaColourAndHelpFollowLoadModeAndRate)
    {
        const juce::Colour lit = UiPalette::get()[43], offline (0xFF8F7AD6u), overdriven (0xFFD55E00u);
        const juce::String needsLoad = "AMP - needs LOAD on: there must be a speaker to grip. Set LOAD to any step and the 1948 valve amplifier becomes available.";
        const juce::String live = "AMP - the 1948 valve amplifier drives the speaker live: low end gains dimension, low mids grow richer, the top holds on peaks. Red lamp = overdriven.";
        const juce::String offlineText = "AMP armed for OFFLINE BOUNCE - at this session rate the amplifier prints in renders only; live monitoring is the LOAD colour alone.";
        const juce::String partMode = "AMP - runs on stereo and mono instances; a MID / SIDE / L / R component instance keeps the LOAD colour.";

        struct Case { const char* what; double rate; int load; int mode; bool hot; bool enabled; float alpha; juce::Colour colour; juce::String help; };
        const Case cases[] {
            { "Load off",                48000.0,  0, 0, false, false, 0.35f, lit,        needsLoad },
            { "live",                    48000.0,  2, 0, false, true,  1.0f,  lit,        live },
            { "live, overdriven",        48000.0,  5, 0, true,  true,  1.0f,  overdriven, live },
            { "a MID part",              48000.0,  2, 1, false, false, 0.35f, lit,        partMode },
            { "offline rate",            192000.0, 2, 0, false, true,  0.7f,  offline,    offlineText },
            { "offline rate, overdrive", 100000.0, 2, 0, true,  true,  0.7f,  offline,    offlineText },
            { "offline rate, Load off",  192000.0, 0, 0, false, false, 0.35f, offline,    needsLoad },
            { "offline rate, R part",    192000.0, 3, 4, false, false, 0.35f, offline,    partMode },
        };

        for (const auto& c : cases)
        {
            processor.prepareToPlay (c.rate, 512);
            setPlain (ParamIDs::load, (float) c.load);
            processor.effectiveChannelMode = c.mode;
            processor.ampOverdriven = c.hot;
            tick();

            EXPECT_EQ (editor->ampButton.isEnabled(), c.enabled) << c.what;
            EXPECT_NEAR (editor->ampButton.getAlpha(), c.alpha, 0.5f / 255.0f) << c.what;
            EXPECT_EQ (editor->ampButton.litColour, c.colour) << c.what;
            EXPECT_EQ (editor->hoverTexts[&editor->ampButton], c.help) << c.what;
        }

        processor.releaseResources();
    }
}
