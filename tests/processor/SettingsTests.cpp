#include <gtest/gtest.h>

#include "platform/PlatformFolders.h"
#include "core/GlobalSettings.h"
#include "processor/PluginProcessor.h"
#include "processor/ProcessorSettings.h"
#include "tests/processor/PresetTestHelpers.h"

namespace
{
    // Every case starts and ends without a vendor folder in the test HOME.
    class SettingsFiles : public ::testing::Test
    {
    protected:
        void SetUp() override    { vendor().deleteRecursively(); }
        void TearDown() override { vendor().deleteRecursively(); }

        static juce::File vendor()   { return platform::settingsFolder().getParentDirectory().getParentDirectory(); }
        static juce::File product()  { return platform::settingsFolder().getParentDirectory(); }

        static void write (const juce::File& file, const juce::String& text)
        {
            ASSERT_TRUE (file.getParentDirectory().createDirectory());
            ASSERT_TRUE (file.replaceWithText (text));
        }
    };
}

TEST_F (SettingsFiles, TooltipSwitchReadsOnlyZeroOrOne)
{
    EXPECT_EQ (readTooltipSwitch(), 0) << "no settings file";

    struct Case { const char* stored; int expected; };
    for (const auto& c : { Case { "1", 1 }, Case { "0", 0 }, Case { "2", 0 }, Case { "-1", 0 }, Case { "yes", 0 } })
    {
        {
            auto settings = openGlobalSettings();
            settings->setValue ("tooltip_on", c.stored);
            ASSERT_TRUE (settings->saveIfNeeded());
        }
        EXPECT_EQ (readTooltipSwitch(), c.expected) << c.stored;
    }
}

TEST_F (SettingsFiles, MigrationMovesOldFilesAndKeepsWhatSettingsHolds)
{
    const auto settings = platform::settingsFolder();
    write (product().getChildFile ("K36 Orlecant_Globals.settings"), "old product copy");
    write (settings.getChildFile ("K36 Orlecant_Globals.settings"), "current");
    write (product().getChildFile ("K36 Orlecant_Window.settings"), "window");
    write (vendor().getChildFile ("K36 Orlecant_Legacy.settings"), "legacy");
    write (vendor().getChildFile ("Other_Thing.settings"), "not ours");
    write (product().getChildFile ("Sub/K36 Orlecant_Deep.settings"), "in a subfolder");

    migrateSettingsFiles();

    EXPECT_EQ (settings.getChildFile ("K36 Orlecant_Globals.settings").loadFileAsString(), "current");
    EXPECT_TRUE (product().getChildFile ("K36 Orlecant_Globals.settings").existsAsFile()) << "a duplicate is left where it is";
    EXPECT_EQ (settings.getChildFile ("K36 Orlecant_Window.settings").loadFileAsString(), "window");
    EXPECT_FALSE (product().getChildFile ("K36 Orlecant_Window.settings").exists());
    EXPECT_EQ (settings.getChildFile ("K36 Orlecant_Legacy.settings").loadFileAsString(), "legacy");
    EXPECT_TRUE (vendor().getChildFile ("Other_Thing.settings").existsAsFile());
    EXPECT_TRUE (product().getChildFile ("Sub/K36 Orlecant_Deep.settings").existsAsFile());
}

TEST_F (SettingsFiles, MigrationCreatesTheSettingsFolderOnlyWhenThereIsSomethingToMove)
{
    ASSERT_TRUE (product().createDirectory());
    migrateSettingsFiles();
    EXPECT_FALSE (platform::settingsFolder().exists());

    write (vendor().getChildFile ("K36 Orlecant_Globals.settings"), "from the vendor folder");
    migrateSettingsFiles();
    EXPECT_EQ (platform::settingsFolder().getChildFile ("K36 Orlecant_Globals.settings").loadFileAsString(), "from the vendor folder");
}

TEST_F (SettingsFiles, MigrationLeavesAFolderInTheWayAlone)
{
    write (product().getChildFile ("K36 Orlecant_Globals.settings"), "old");
    ASSERT_TRUE (platform::settingsFolder().getChildFile ("K36 Orlecant_Globals.settings").createDirectory());

    migrateSettingsFiles();

    EXPECT_TRUE (platform::settingsFolder().getChildFile ("K36 Orlecant_Globals.settings").isDirectory());
    EXPECT_EQ (product().getChildFile ("K36 Orlecant_Globals.settings").loadFileAsString(), "old");
}

TEST (BusLayouts, MatchingEnabledSetsAreAcceptedOthersRefusedAndTheVst3OffersStereoOnly)
{
    using Set = juce::AudioChannelSet;
    using Wrapper = juce::AudioProcessor::WrapperType;
    struct Case { Set in, out; bool accepted, acceptedByVst3; };
    const Case cases[] = {
        { Set::mono(),               Set::mono(),               true,  false },
        { Set::stereo(),             Set::stereo(),             true,  true },
        { Set::create5point1(),      Set::create5point1(),      true,  false },
        { Set::stereo(),             Set::mono(),               false, false },
        { Set::mono(),               Set::stereo(),             false, false },
        { Set::disabled(),           Set::disabled(),           false, false },
        { Set::disabled(),           Set::stereo(),             false, false },
    };

    for (const auto type : { Wrapper::wrapperType_Undefined, Wrapper::wrapperType_Standalone, Wrapper::wrapperType_VST3 })
    {
        const k36test::ScopedWrapperType wrapper (type);
        PluginProcessor p;
        ASSERT_EQ (p.wrapperType, type);

        for (const auto& c : cases)
        {
            PluginProcessor::BusesLayout layout;
            layout.inputBuses.add (c.in);
            layout.outputBuses.add (c.out);
            EXPECT_EQ (p.checkBusesLayoutSupported (layout), type == Wrapper::wrapperType_VST3 ? c.acceptedByVst3 : c.accepted)
                << juce::AudioProcessor::getWrapperTypeDescription (type) << ": "
                << c.in.getDescription() << " -> " << c.out.getDescription();
        }
    }
}

TEST (WrapperType, AaxLeavesTheStartupDefaultToTheEditor)
{
    auto& current = juce::PluginHostType::jucePlugInClientCurrentWrapperType;
    const auto saved = current;

    struct Case { juce::AudioProcessor::WrapperType type; const char* name; bool appliedByConstructor; };
    for (const auto& c : { Case { juce::AudioProcessor::wrapperType_VST3, "VST3", true },
                           Case { juce::AudioProcessor::wrapperType_AAX, "AAX", false } })
    {
        // What the framework's plug-in entry does before it creates an instance.
        current = c.type;
        juce::AudioProcessor::setTypeOfNextNewPlugin (c.type);
        PluginProcessor p;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        EXPECT_EQ (p.wrapperTypeName, c.name);
        EXPECT_EQ (p.startupDefaultApplied, c.appliedByConstructor) << c.name;
    }

    current = saved;
}
