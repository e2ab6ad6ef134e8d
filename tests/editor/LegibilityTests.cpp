// What a user must read stands at least 7 px tall at the smallest window, as
// measured on the editor's own pixels: the artwork's legends, the knobs'
// figures and titles, clear of every other mark, and the texts the editor's
// widgets draw.

#include "tests/editor/EditorTestHelpers.h"
#include "tests/editor/PluginEditorTestFixture.h"
#include "tests/editor/TextInk.h"
#include "browser/VLBankBar.h"
#include "core/ParamIDs.h"
#include "editor/widgets/InlineMenu.h"
#include "editor/widgets/SliderLAF.h"
#include "editor/widgets/UiPalette.h"
#include "resources/ArtLayout.h"
#include "resources/KnobScales.h"

#include <algorithm>

namespace
{
    using k36test::readEngraving;
    using k36test::readWidgetText;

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
                cases.push_back ({ title + " " + juce::String::fromUTF8 (figure.text),
                                   k36art::scaleFigureOutline (scale, figure).getBounds().expanded (3.0f) });
        }

        return cases;
    }

    struct Legibility : k36test::EditorFixture
    {
        // The editor at its smallest size, knobs and all, as the user sees it.
        juce::Image smallestFace()
        {
            editor->setSize (909, 495);
            tick();
            const auto face = k36test::paintToImage (*editor);
            EXPECT_EQ (face.getWidth(), 909);
            return face;
        }
    };

    TEST_F (Legibility, LegendsFiguresAndTitlesStandTallAndClearAtTheSmallestWindow)
    {
        const auto face = smallestFace();

        for (const auto& c : legendsAUserMustRead())
        {
            const auto reading = readEngraving (face, (c.box * 0.5f).getSmallestIntegerContainer());
            EXPECT_GE ((float) reading.capHeight, k36art::minimumLegendCapHeight) << c.legend;
            EXPECT_LE (reading.strayest, 0) << c.legend << ": another mark within 2 pixels";
        }
    }

    TEST_F (Legibility, NeighbouringKnobsKeepTheirFiguresApart)
    {
        // Within 2 pixels of bare panel each figure stays clear; across two knobs 4 pixels
        // (8 at full size) keep a figure from reading as part of the next one ("+6" and "-12").
        std::vector<std::pair<juce::String, juce::Rectangle<float>>> outlines;
        for (const auto& scale : k36art::knobScales())
            for (const auto& figure : scale.figures)
                outlines.push_back ({ juce::String::fromUTF8 (scale.title) + " " + juce::String::fromUTF8 (figure.text),
                                      k36art::scaleFigureOutline (scale, figure).getBounds() });

        for (size_t i = 0; i < outlines.size(); ++i)
        {
            for (size_t j = i + 1; j < outlines.size(); ++j)
            {
                const auto& a = outlines[i].second;
                const auto& b = outlines[j].second;
                const auto gap = std::max ({ b.getX() - a.getRight(), a.getX() - b.getRight(), b.getY() - a.getBottom(), a.getY() - b.getBottom() });
                EXPECT_GE (gap, 8.0f) << outlines[i].first << " and " << outlines[j].first;
            }
        }
    }

    TEST_F (Legibility, TheValveTagNamesEveryCircuitInTallFigures)
    {
        // The tag's middle: most of it brass, the figures across it.
        const auto tagMiddle = (juce::Rectangle<float> (40.0f, 24.0f).withCentre ({ k36art::valveTagCentreX, k36art::valveTagCentreY }) * 0.5f)
                                   .getSmallestIntegerContainer();

        for (int circuit = 0; circuit < 3; ++circuit)
        {
            setPlain (ParamIDs::version, (float) circuit);
            ASSERT_EQ (processor.getCircuitIndex(), circuit);
            const auto face = smallestFace();
            EXPECT_GE ((float) readWidgetText (face, tagMiddle).capHeight, k36art::minimumLegendCapHeight) << "circuit " << circuit;
        }
    }

    TEST_F (Legibility, TheWidgetsTextsStandTallAtTheSmallestWindow)
    {
        // A held message on the status line, a controller mapped to Bass with learn mode on
        // (its badge), and the Bass value box shown as a hover fades it in.
        editor->showMessage ("PRESET - saved.", PluginEditor::messageHoldMs);
        auto& map = processor.midiMap;
        ASSERT_TRUE (map.armLearn (ParamIDs::bass));
        map.handleController (64, 100);
        map.learnMode = true;

        // Learn marks are drawn only over controls on the screen.
        editor->setSize (909, 495);
        k36test::OnDesktop onDesktop (*editor);
        if (! onDesktop.isShowing())
            GTEST_SKIP() << "no window manager";

        juce::Label* valueBox = nullptr;
        for (auto* child : editor->bassKnob.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                valueBox = label;
        ASSERT_NE (valueBox, nullptr);
        auto& bassLaf = *editor->knobLafs[0];
        bassLaf.mouseEnter (k36test::mouseEvent (editor->bassKnob, {}));
        for (int step = 0; step < 5; ++step)
            bassLaf.timerCallback (LAFs::SliderLAF::fadeInTimer);
        ASSERT_FLOAT_EQ (valueBox->getAlpha(), 1.0f);

        const auto face = smallestFace();
        const auto inEditor = [&] (juce::Component& c, juce::Rectangle<int> r) { return editor->getLocalArea (&c, r); };

        std::vector<std::pair<juce::String, juce::Rectangle<int>>> cases;

        // The lamp buttons' labels, right of their lamps.
        for (auto* button : std::initializer_list<juce::Component*> { &editor->bypassButton, &editor->circuitSelector, &editor->channelModeSelector,
                                                                     &editor->loadSelector, &editor->ampButton, &editor->matchButton, &editor->scopeButton })
        {
            ASSERT_TRUE (button->isVisible()) << button->getName();
            cases.push_back ({ button->getName(), button->getBounds().withTrimmedLeft (button->getHeight()).reduced (2) });
        }

        cases.push_back ({ "A", inEditor (editor->abStrip, editor->abStrip.getCellA().reduced (2)) });
        cases.push_back ({ "B", inEditor (editor->abStrip, editor->abStrip.getCellB().reduced (2)) });
        cases.push_back ({ "copy", inEditor (editor->abStrip, editor->abStrip.getCopyCell().reduced (2)) });
        cases.push_back ({ "preset name", inEditor (*editor->bankBar, editor->bankBar->getNameArea().reduced (2)) });
        cases.push_back ({ "status line", editor->getStatusStripArea().reduced (4.0f).getSmallestIntegerContainer() });
        cases.push_back ({ "value box", inEditor (editor->bassKnob, valueBox->getBounds()) });

        // The badge: the lit colour's pixels round the Bass knob's top right corner.
        const auto corner = editor->bassKnob.getBounds().getTopRight();
        juce::Rectangle<int> badge;
        for (int y = corner.y - 20; y < corner.y + 20; ++y)
            for (int x = corner.x - 60; x < corner.x + 20; ++x)
                if (face.getPixelAt (x, y) == UiPalette::get()[43])
                    badge = badge.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : badge.getUnion ({ x, y, 1, 1 });
        ASSERT_FALSE (badge.isEmpty());
        cases.push_back ({ "CC64 badge", badge.reduced (1) });

        for (const auto& [name, area] : cases)
            EXPECT_GE ((float) readWidgetText (face, area).capHeight, k36art::minimumLegendCapHeight) << name;
    }

    TEST (LegibilityOfTheMenu, HeadingsAndItemsStandTallInTheWindow)
    {
        // The in-window menu at the smallest window: a heading row (4..22), then an item (22..44).
        juce::Component window;
        window.setSize (909, 495);
        InlineMenu menu;
        menu.show (window, { 20, 30 }, window.getLocalBounds(), { { InlineMenuItem::heading ("PRESETS"), InlineMenuItem (1, "OPEN BANK") } }, [] (int) {});
        const auto image = k36test::paintToImage (menu);

        EXPECT_GE ((float) readWidgetText (image, { 20, 5, 110, 16 }).capHeight, k36art::minimumLegendCapHeight) << "heading";
        EXPECT_GE ((float) readWidgetText (image, { 20, 23, 110, 20 }).capHeight, k36art::minimumLegendCapHeight) << "item";
    }
}
