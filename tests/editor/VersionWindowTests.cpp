// The About panel: its texts under each plug-in format, its link, its geometry and closing.

#include "editor/MakerSite.h"
#include "editor/VersionWindowGui.h"
#include "processor/PluginProcessor.h"
#include "tests/editor/EditorTestHelpers.h"
#include "tests/processor/PresetTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
    TEST (VersionWindow, ShowsTheFormatThatHostsTheInstance)
    {
        struct Case { juce::AudioProcessor::WrapperType type; const char* name; };

        for (const auto& c : { Case { juce::AudioProcessor::wrapperType_VST3, "VST3" },
                               Case { juce::AudioProcessor::wrapperType_AAX, "AAX" } })
        {
            std::unique_ptr<PluginProcessor> p;
            {
                // The framework's processor takes its wrapper type while it is being constructed,
                // so the override is needed only in this scope. It has ended when the panel is
                // built, which means the panel must get the format from the processor.
                const k36test::ScopedWrapperType wrapper (c.type);
                p = std::make_unique<PluginProcessor>();
            }

            VersionWindowGui about (*p);
            // Taken from the panel's own date, so the expected text stays right whatever year the
            // build is made in.
            const auto year = about.buildDate.getLastCharacters (4);
            EXPECT_EQ (about.getAboutText(),
                       "K36 Orlecant v1.0.3\n\nBuild date: " + about.buildDate + "\n\n"
                           + juce::String (juce::CharPointer_UTF8 ("\xc2\xa9 ")) + year + " Tervoss\n\n" + c.name);
            EXPECT_EQ (about.buildYear, year);
        }
    }

    TEST (VersionWindow, BuildDateReadsMonthDayYear)
    {
        const auto date = VersionWindowGui::buildDateFromCompiler();
        const auto parts = juce::StringArray::fromTokens (date, " ", {});
        // Compilers pad a one-digit day with a second space. Splitting at single spaces would then
        // give an empty fourth part, so three parts mean the padding has been removed.
        ASSERT_EQ (parts.size(), 3) << date;
        EXPECT_EQ (parts[0].length(), 3);
        EXPECT_TRUE (parts[1].containsOnly ("0123456789") && parts[1].getIntValue() >= 1 && parts[1].getIntValue() <= 31);
        EXPECT_TRUE (parts[2].containsOnly ("0123456789") && parts[2].length() == 4);
        EXPECT_FALSE (date.contains ("  "));
    }

    TEST (VersionWindow, LinkShowsTheAddressWithoutItsScheme)
    {
        PluginProcessor p;
        VersionWindowGui about (p);

        // The panel has this size straight from its constructor. The link is inset by 24 on both
        // sides (24 + 432 + 24 = 480) and ends at 245, five rows above the bottom edge.
        EXPECT_EQ (about.getBounds(), juce::Rectangle<int> (0, 0, 480, 250));
        EXPECT_EQ (about.link.getBounds(), juce::Rectangle<int> (24, 230, 432, 15));
        EXPECT_EQ (about.link.getURL().toString (false), "https://" + juce::String (MakerSite::host) + "/");
        // The button drops the scheme but keeps the closing slash, while the tooltip shows the
        // full address.
        EXPECT_EQ (about.link.getButtonText(), juce::String (MakerSite::host) + "/");
        EXPECT_EQ (about.link.getTooltip(), about.link.getURL().toString (false));
        EXPECT_TRUE (about.link.isVisible());
        EXPECT_EQ (MakerSite::quickGuidePage().toString (false), "https://" + juce::String (MakerSite::host) + "/k36_orlecant_quick_guide/");
    }

    TEST (VersionWindow, TextScalesWithThePanel)
    {
        PluginProcessor p;
        VersionWindowGui about (p);
        EXPECT_FLOAT_EQ (about.getTextHeight(), 12.0f);

        about.setSize (909, 495);   // half of an editor 1818 wide
        // The text follows the height: 12 / 250 is 0.048, and 495 * 0.048 is 23.76. Scaling by the
        // width would give about 22.7, so this size tells the two apart.
        EXPECT_NEAR (about.getTextHeight(), 23.76f, 1.0e-4f);
    }

    TEST (VersionWindow, AClickAwayFromTheLinkClosesIt)
    {
        PluginProcessor p;
        VersionWindowGui about (p);
        // Set by hand, since nothing has opened the panel here. The click at (30, 30) is well
        // above the link, which starts at row 230.
        about.shown = true;
        about.mouseDown (k36test::mouseEvent (about, k36test::Mods::left, { 30.0f, 30.0f }));
        EXPECT_FALSE (about.shown);
    }

    TEST (VersionWindow, PaintsTextAndLogoInTheirHalves)
    {
        PluginProcessor p;
        VersionWindowGui about (p);
        juce::Component editor;
        editor.setSize (960, 500);
        editor.addAndMakeVisible (about);
        // Centred in its parent: (960 - 480) / 2 = 240 and (500 - 250) / 2 = 125.
        about.setBounds (240, 125, 480, 250);

        const auto image = k36test::paintToImage (about);
        // The logo square is centred on (0.25 w, 0.5 h); the panel shows black at 0.8 where nothing else is drawn.
        EXPECT_TRUE (about.logo.isValid());
        // The point (120, 125) is the logo's centre, 0.25 * 480 and 0.5 * 250. It must differ from
        // the bare panel colour, whose alpha 0xCC is 204 / 255 = 0.8, while the corner sampled
        // next must match it.
        EXPECT_FALSE (k36test::coloursClose (k36test::pixelAt (image, 120, 125), juce::Colour (0xCC000000), 8));
        EXPECT_TRUE (k36test::coloursClose (k36test::pixelAt (image, 20, 20), juce::Colour (0xCC000000), 2));
    }
}
