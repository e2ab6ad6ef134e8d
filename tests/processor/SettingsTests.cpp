/*
 * Exercises the global settings file through its public calls and checks the results on disk: the
 * tooltip switch, the move of old files into the settings folder, setting aside a file that cannot
 * be read, and saving large or awkward content. The fixture deletes the whole vendor folder around
 * each case, so a test begins with no settings. Two further tests leave the files alone and check
 * how the wrapper type, which has to be set before a processor is constructed, changes the
 * accepted bus layouts and the startup default.
 */
#include <gtest/gtest.h>

#include "platform/PlatformFolders.h"
#include "core/GlobalSettings.h"
#include "processor/PluginProcessor.h"
#include "processor/ProcessorSettings.h"
#include "presets/Favourites.h"
#include "tests/processor/PresetTestHelpers.h"

#include <functional>
#include <sys/stat.h>

namespace
{
    // Every case starts and ends without a vendor folder in the test HOME.
    class SettingsFiles : public ::testing::Test
    {
    protected:
        void SetUp() override    { vendor().deleteRecursively(); }
        void TearDown() override { vendor().deleteRecursively(); }

        // The settings folder sits two levels down, as vendor, then product, then settings.
        // Deleting the vendor folder therefore clears the three places that migration deals with.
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
    // Values other than "1" read as 0: "2" is not taken as on, and "yes" is not an error.
    for (const auto& c : { Case { "1", 1 }, Case { "0", 0 }, Case { "2", 0 }, Case { "-1", 0 }, Case { "yes", 0 } })
    {
        {
            // The inner scope lets go of the settings object before the switch is read back, so
            // the reader works from the saved file.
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
    // The same name exists in the product folder and in the settings folder, with different text,
    // so the check below can tell which one won. The other files cover a move from each parent
    // folder, a name without the shared prefix, and a subfolder that must not be searched.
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
    // The product folder exists but holds nothing to move, so the first call must not leave an
    // empty settings folder behind.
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
    // A folder with the target name counts as taken. The old file has to stay where it was, with
    // its text intact.
    ASSERT_TRUE (platform::settingsFolder().getChildFile ("K36 Orlecant_Globals.settings").createDirectory());

    migrateSettingsFiles();

    EXPECT_TRUE (platform::settingsFolder().getChildFile ("K36 Orlecant_Globals.settings").isDirectory());
    EXPECT_EQ (product().getChildFile ("K36 Orlecant_Globals.settings").loadFileAsString(), "old");
}

// A settings file the reader cannot take is never written over: the first
// save keeps it beside itself, byte for byte (a link stays a link), tells
// the status line once, and starts a fresh file.
TEST_F (SettingsFiles, AnUnreadableFileIsSetAsideBeforeAFreshOneIsWritten)
{
    const auto file = platform::globalSettingsFile();
    // The first kept file has no number and the second ends in "-2", so the tests pass "" or "-2"
    // here.
    const auto asideFile = [&] (const char* number) { return file.getSiblingFile (file.getFileName() + ".unreadable" + number); };
    // Lies beside the vendor folder, so the fixture does not remove it. The test clears it on each
    // round and once more at the end.
    const auto elsewhere = vendor().getSiblingFile ("elsewhere");

    struct Case { const char* what; std::function<void()> make; };
    const Case cases[] = {
        { "one byte that is not UTF-8", [&] { ASSERT_TRUE (file.replaceWithData ("\xff", 1)); } },
        { "damaged XML", [&] { write (file, "<PROPERTIES><VALUE name=\"tooltip_on\" val=\"1\"/>"); } },
        { "another document", [&] { write (file, "<OTHER/>"); } },
        { "a link to a FIFO", [&]
          {
              const auto fifo = elsewhere.getChildFile ("pipe");
              ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
              ASSERT_TRUE (fifo.createSymbolicLink (file, true));
          } },
        { "a dangling link", [&] { ASSERT_TRUE (elsewhere.getChildFile ("gone").createSymbolicLink (file, true)); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Both folders are cleared on each round, so the plain ".unreadable" name is free again
        // and no old file or link blocks the new one.
        vendor().deleteRecursively();
        elsewhere.deleteRecursively();
        ASSERT_TRUE (platform::settingsFolder().createDirectory().wasOk());
        ASSERT_TRUE (elsewhere.createDirectory().wasOk());
        c.make();
        const auto wasLink = file.isSymbolicLink();
        const auto linkTarget = wasLink ? file.getNativeLinkedTarget() : juce::String();
        juce::MemoryBlock before;
        // Links are not read here: opening the FIFO would block, and the dangling link has nothing
        // to load. They are compared by their target instead.
        if (! wasLink)
        {
            ASSERT_TRUE (file.loadFileAsData (before));
        }
        // Taking the report also clears it, so this throws away one left from earlier and the
        // check below sees only this round's.
        SettingsFile::takeSetAsideReport();

        ASSERT_TRUE (saveFavourites ({ "C.K36Preset" }));

        const auto aside = asideFile ("");
        // The link itself is renamed, not followed, so the kept entry is still a link with the
        // same target.
        EXPECT_EQ (aside.isSymbolicLink(), wasLink);
        if (wasLink)
        {
            EXPECT_EQ (aside.getNativeLinkedTarget(), linkTarget);
        }
        else
        {
            juce::MemoryBlock kept;
            ASSERT_TRUE (aside.loadFileAsData (kept));
            EXPECT_EQ (kept, before);
        }

        // The new settings must be a plain file. Writing through the link would have put them at
        // its target.
        EXPECT_FALSE (file.isSymbolicLink());
        EXPECT_EQ (loadFavourites(), juce::StringArray ("C.K36Preset"));
        EXPECT_EQ (SettingsFile::takeSetAsideReport(),
                   "SETTINGS - the settings file could not be read. It is kept as \"" + aside.getFileName()
                       + "\" beside it, and a new one was started.");

        // The fresh file reads: nothing more is set aside or said.
        ASSERT_TRUE (saveFavourites ({ "C.K36Preset", "D.K36Preset" }));
        EXPECT_FALSE (asideFile ("-2").exists());
        EXPECT_TRUE (SettingsFile::takeSetAsideReport().isEmpty());
    }

    // A second damaged file takes the next free name; the first one stays.
    ASSERT_TRUE (file.replaceWithData ("\xfe", 1));
    // The last round was the dangling link, so the plain ".unreadable" name is held by a link. The
    // one-byte file must therefore go to "-2" and leave that link alone.
    ASSERT_TRUE (saveFavourites ({ "E.K36Preset" }));
    EXPECT_EQ (asideFile ("-2").getSize(), 1);
    EXPECT_TRUE (asideFile ("").isSymbolicLink());
    EXPECT_TRUE (SettingsFile::takeSetAsideReport().contains (asideFile ("-2").getFileName()));
    elsewhere.deleteRecursively();
}

// An empty file, a missing one or a folder in the way holds nothing to keep.
TEST_F (SettingsFiles, NothingIsSetAsideWithoutSettingsToKeep)
{
    const auto file = platform::globalSettingsFile();
    ASSERT_TRUE (platform::settingsFolder().createDirectory().wasOk());

    // Three saves in a row cover a missing file, an empty one and a folder. Only the last one
    // fails, because a folder cannot be replaced by a file.
    ASSERT_TRUE (saveFavourites ({ "A.K36Preset" })) << "no file yet";
    ASSERT_TRUE (file.replaceWithText ({}));
    ASSERT_TRUE (saveFavourites ({ "B.K36Preset" })) << "an empty file";
    ASSERT_TRUE (file.deleteFile() && file.createDirectory().wasOk());
    EXPECT_FALSE (saveFavourites ({ "C.K36Preset" })) << "a folder in the way";

    // The single entry is the folder standing at the settings file's own path, so no ".unreadable"
    // file was made along the way.
    EXPECT_EQ (platform::settingsFolder().findChildFiles (juce::File::findFilesAndDirectories, false).size(), 1);
    EXPECT_TRUE (file.isDirectory());
    EXPECT_TRUE (SettingsFile::takeSetAsideReport().isEmpty());
}

// Large lists are read back whole: the reader's cap is far above them.
TEST_F (SettingsFiles, ThousandsOfStarsAndTheSwitchAreReadBack)
{
    // The 3000 names hold 109,890 characters before separators, for example "Folder 7/Preset
    // number 1237.K36Preset", so the saved file is well past the 16 KiB checked below.
    juce::StringArray stars;
    for (int i = 0; i < 3000; ++i)
        stars.add ("Folder " + juce::String (i % 10) + "/Preset number " + juce::String (i) + ".K36Preset");

    {
        // The switch is saved before the stars. Reading it back as 1 at the end shows that
        // saveFavourites keeps values it does not own.
        auto settings = openGlobalSettings();
        settings->setValue ("tooltip_on", 1);
        ASSERT_TRUE (settings->save());
    }
    ASSERT_TRUE (saveFavourites (stars));
    ASSERT_GT (platform::globalSettingsFile().getSize(), 16 * 1024);

    EXPECT_EQ (loadFavourites(), stars);
    EXPECT_EQ (readTooltipSwitch(), 1);
}

// Many values keep their order and the later of two repeats.
TEST_F (SettingsFiles, ValuesKeepTheirOrderAndARepeatTakesTheLaterValue)
{
    write (platform::globalSettingsFile(),
           "<PROPERTIES><VALUE name=\"b\" val=\"1\"/><VALUE name=\"a\" val=\"2\"/><VALUE name=\"b\" val=\"3\"/></PROPERTIES>");

    {
        auto settings = openGlobalSettings();
        // The name "b" appears twice, first with 1 and then with 3, and the later value wins.
        EXPECT_EQ (settings->getValue ("b"), "3");
        settings->removeValue ("a");
        settings->setValue ("c", "4");
        ASSERT_TRUE (settings->save());
    }

    const auto text = platform::globalSettingsFile().loadFileAsString();
    // The match is exact, down to the line break and the two-space indent, so it also shows that b
    // and c are neighbours once a is gone.
    EXPECT_TRUE (text.contains ("<VALUE name=\"b\" val=\"3\"/>\r\n  <VALUE name=\"c\" val=\"4\"/>")) << text;
    EXPECT_FALSE (text.contains ("name=\"a\""));
}

// A save of 100,000 values and a reload keep every value, with the text a
// reader must unescape (references, quotes, line breaks, long runs), and
// their order: saving the reloaded file writes the same bytes again.
TEST_F (SettingsFiles, OneHundredThousandValuesSurviveASaveAndAReloadInOrder)
{
    constexpr int count = 100000;
    // The value depends only on the index, so the check after the reload can work it out again
    // instead of keeping a second copy. The four kinds take turns: 1 gives markup characters and
    // line breaks, 2 gives accented text, and 3 gives a run of 200 characters followed by "3".
    const auto valueFor = [] (int i)
    {
        switch (i % 4)
        {
            case 0:  return "plain " + juce::String (i);
            case 1:  return "a&b <c> \"d\" 'e'\n" + juce::String (i) + "\r\tf";
            // The bytes are UTF-8, so they go through CharPointer_UTF8; a plain char literal
            // passed to juce::String is expected to be ASCII.
            case 2:  return juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9 \xe2\x80\x94 ")) + juce::String (i);
            default: return juce::String::repeatedString ("long", 50) + juce::String (i);
        }
    };

    {
        auto settings = openGlobalSettings();
        // Keys go in from 99999 down to 0, so the order of insertion is the reverse of the numeric
        // one. The last check relies on this to tell kept order from sorted order.
        for (int i = count; --i >= 0;)
            settings->setValue ("key " + juce::String (i), valueFor (i));

        ASSERT_TRUE (settings->save());
    }

    juce::MemoryBlock firstSave;
    ASSERT_TRUE (platform::globalSettingsFile().loadFileAsData (firstSave));

    {
        auto settings = openGlobalSettings();
        // ASSERT stops at the first wrong value, so one fault does not print up to 100,000
        // failures.
        for (int i = 0; i < count; ++i)
            ASSERT_EQ (settings->getValue ("key " + juce::String (i)), valueFor (i)) << i;

        ASSERT_TRUE (settings->save());
    }

    juce::MemoryBlock secondSave;
    ASSERT_TRUE (platform::globalSettingsFile().loadFileAsData (secondSave));
    EXPECT_TRUE (firstSave == secondSave);

    const auto text = platform::globalSettingsFile().loadFileAsString();
    // A file sorted by name would put "key 0" first. The closing quote in the search text keeps a
    // longer key from matching.
    EXPECT_LT (text.indexOf ("\"key 99999\""), text.indexOf ("\"key 0\""));
}

TEST (BusLayouts, MatchingEnabledSetsAreAcceptedAndTheVst3OffersMonoStereoAndMonoInStereoOut)
{
    using Set = juce::AudioChannelSet;
    using Wrapper = juce::AudioProcessor::WrapperType;
    // Layouts are judged by two rules. Outside VST3, input and output must be the same enabled
    // set, so 5.1 passes and mono to stereo does not. For VST3 it is the other way round for these
    // two.
    struct Case { Set in, out; bool accepted, acceptedByVst3; };
    const Case cases[] = {
        { Set::mono(),               Set::mono(),               true,  true },
        { Set::stereo(),             Set::stereo(),             true,  true },
        { Set::create5point1(),      Set::create5point1(),      true,  false },
        { Set::stereo(),             Set::mono(),               false, false },
        { Set::mono(),               Set::stereo(),             false, true },
        { Set::disabled(),           Set::disabled(),           false, false },
        { Set::disabled(),           Set::stereo(),             false, false },
    };

    for (const auto type : { Wrapper::wrapperType_Undefined, Wrapper::wrapperType_Standalone, Wrapper::wrapperType_VST3 })
    {
        // Must come before the processor, which takes its wrapper type during construction. The
        // ASSERT below stops the test if the type did not arrive, since the table would then be
        // checked against the wrong column.
        const k36test::ScopedWrapperType wrapper (type);
        PluginProcessor p;
        ASSERT_EQ (p.wrapperType, type);

        for (const auto& c : cases)
        {
            PluginProcessor::BusesLayout layout;
            // Each layout has exactly one input bus and one output bus, and a disabled set still
            // counts as a bus.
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
    // This is a static shared by the whole process, so it is put back at the end for the tests
    // that run later.
    const auto saved = current;

    struct Case { juce::AudioProcessor::WrapperType type; const char* name; bool appliedByConstructor; };
    for (const auto& c : { Case { juce::AudioProcessor::wrapperType_VST3, "VST3", true },
                           Case { juce::AudioProcessor::wrapperType_AAX, "AAX", false } })
    {
        // What the framework's plug-in entry does before it creates an instance.
        current = c.type;
        juce::AudioProcessor::setTypeOfNextNewPlugin (c.type);
        PluginProcessor p;
        // The constructor has already taken the type, so resetting it now keeps a processor
        // created later from being given this one.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        EXPECT_EQ (p.wrapperTypeName, c.name);
        // Under VST3 the constructor has applied the startup default by now. Under AAX the flag
        // must still be false, which leaves that step open.
        EXPECT_EQ (p.startupDefaultApplied, c.appliedByConstructor) << c.name;
    }

    current = saved;
}
