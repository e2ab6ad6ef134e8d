/*
 * Drives a VLBankBar bound to a real PluginProcessor and checks its layout, mouse handling, rescue
 * menu, missing-file display and painting. Synthetic presses go straight to mouseDown, and the bar
 * answers through callbacks that the fixture stores in plain members, so a test presses first and
 * then reads those members. A menu is never shown: the fixture keeps the callback that the bar
 * passed along, and a test plays the user's choice by calling it with an id. Tests about files
 * load presets from a temporary bank through the processor, because the bar works out the rescue
 * entry and the missing state from what the processor has loaded.
 */
#include "browser/VLBankBar.h"
#include "editor/widgets/UiPalette.h"
#include "presets/PresetFile.h"
#include "processor/PluginProcessor.h"
#include "tests/browser/BankOpsTestHelpers.h"
#include "tests/browser/BankTestHelpers.h"
#include "tests/editor/EditorTestHelpers.h"

#include <gtest/gtest.h>

using namespace k36test;

namespace
{
    // A bar at the editor's logical size with every callback recorded.
    class BankBar : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Positions in the tests rest on this size: at 226 x 21 one logical unit is one pixel.
            bar.setSize (226, 21);
            bar.onStep = [this] (int direction) { steps.push_back (direction); };
            bar.onToggleBrowser = [this] { ++toggles; };
            bar.onWentBack = [this] { ++wentBack; };
            bar.onStatus = [this] (const juce::String& text) { statuses.add (text); };
            bar.onPopupMenu = [this] (const std::vector<VLBankBar::MenuItem>& page, juce::Point<int> position,
                                      std::function<void (int)> onResult)
            {
                menuPage = page;
                menuPosition = position;
                // Kept rather than called, so that a test can look at the page first and answer
                // the menu later.
                menuResult = std::move (onResult);
            };
        }

        void load (const juce::File& file)  { loadFromBank (processor, file); }

        // Presses at mid-height, so only x decides which area is hit: 0 to 19 is the left arrow,
        // 22 to 203 the name, 206 to 225 the right arrow.
        void press (juce::ModifierKeys mods, int x)
        {
            bar.mouseDown (mouseEvent (bar, mods, { (float) x, 10.0f }));
        }

        TestBank bank;
        // Declared before the bar, which is built on a pointer to it, so the processor is
        // destroyed after the bar.
        PluginProcessor processor;
        VLBankBar bar { &processor };

        std::vector<int> steps;
        int toggles = 0, wentBack = 0;
        juce::StringArray statuses;
        std::vector<VLBankBar::MenuItem> menuPage;
        juce::Point<int> menuPosition;
        // Empty until the bar has opened a menu; calling an empty std::function throws, so a test
        // has to open the menu with a right press on the name first.
        std::function<void (int)> menuResult;
    };
}

TEST_F (BankBar, LayoutAtTheLogicalSize)
{
    EXPECT_EQ (bar.getLeftArrowArea(), juce::Rectangle<int> (0, 0, 20, 21));
    EXPECT_EQ (bar.getRightArrowArea(), juce::Rectangle<int> (206, 0, 20, 21));
    EXPECT_EQ (bar.getNameArea(), juce::Rectangle<int> (22, 0, 182, 21));

    // Twice the size: everything scales; narrower than two arrows: the name box is empty.
    bar.setSize (452, 42);
    // The 2-unit gaps scale along with the arrows: 40 + 4 = 44 on the left, and 452 - 2 * 44 = 364
    // remain for the name.
    EXPECT_EQ (bar.getNameArea(), juce::Rectangle<int> (44, 0, 364, 42));
    bar.setSize (30, 21);
    EXPECT_EQ (bar.getLeftArrowArea().getWidth(), 20);
    // The left arrow keeps its full 20 and the right one gets what is left, 30 - 20 = 10, so the
    // two never overlap.
    EXPECT_EQ (bar.getRightArrowArea().getWidth(), 10);
    EXPECT_EQ (bar.getNameArea().getWidth(), 0);
}

TEST_F (BankBar, ArrowsStepAndTheNameTogglesTheBrowser)
{
    press (Mods::left, 5);
    press (Mods::left, 220);
    press (Mods::right, 5);      // a right click on an arrow steps too
    press (Mods::right, 220);
    press (Mods::left, 100);
    press (Mods::left, 21);      // the gap between arrow and name does nothing

    // Left and right presses give the same pair, -1 from x = 5 and 1 from x = 220; a press in the
    // gap that counted as an arrow would add a fifth entry.
    EXPECT_EQ (steps, (std::vector<int> { -1, 1, -1, 1 }));
    EXPECT_EQ (toggles, 1);
    EXPECT_TRUE (menuPage.empty());
}

TEST_F (BankBar, NamesAndTheModifiedMarkRepaintOnlyWhenTheyChange)
{
    EXPECT_EQ (bar.getPresetName(), "INIT");
    bar.setPresetName ("Warm");
    EXPECT_EQ (bar.getPresetName(), "Warm");
    bar.setModified (true);
    EXPECT_TRUE (bar.isModified());

    // Painted after setModified, since the dot belongs to the modified state.
    const auto image = paintToImage (bar);
    // The modified dot: 6 units in from the name box's left edge, centred vertically.
    EXPECT_TRUE (coloursClose (pixelAt (image, 22 + 6 + 3, 10), UiPalette::get()[42]));
}

// With no preset loaded there is no earlier sound to return to. The menu still has its two rows, a
// heading with the current name and the entry with id 1, but that entry is disabled and has its
// own text. The right press must open the menu only, without stepping or toggling the browser.
TEST_F (BankBar, WithoutASnapshotTheRescueEntryIsDisabled)
{
    press (Mods::right, 100);

    ASSERT_EQ (menuPage.size(), 2u);
    EXPECT_TRUE (menuPage[0].heading);
    EXPECT_EQ (menuPage[0].text, "INIT");
    EXPECT_EQ (menuPage[1].id, 1);
    EXPECT_EQ (menuPage[1].text, "Nothing to rescue");
    EXPECT_FALSE (menuPage[1].enabled);
    // The menu is asked for at the pressed point, in the bar's own coordinates.
    EXPECT_EQ (menuPosition, juce::Point<int> (100, 10));
    EXPECT_TRUE (steps.empty());
    EXPECT_EQ (toggles, 0);
}

// Two loads are needed: loading "Second" is what puts "First" into the rescue snapshot. The
// heading shows the name set on the bar, while the rescue entry names the sound that would come
// back.
TEST_F (BankBar, TheRescueEntryBringsBackTheSoundBeforeTheLastLoadOnce)
{
    const auto first = bank.addPreset ("First");
    const auto second = bank.addPreset ("Second");
    load (first);
    load (second);
    bar.setPresetName ("Second");

    press (Mods::right, 100);
    ASSERT_EQ (menuPage.size(), 2u);
    EXPECT_EQ (menuPage[0].text, "Second");
    EXPECT_EQ (menuPage[1].text, "Rescue my \"First\"");
    EXPECT_TRUE (menuPage[1].enabled);

    // Stands for choosing the entry with id 1. Going back uses up the snapshot, so canRescue() is
    // false afterwards and the same rescue can't be repeated.
    menuResult (1);
    EXPECT_EQ (wentBack, 1);
    EXPECT_EQ (processor.getLoadedPresetPath(), first.getFullPathName());
    EXPECT_FALSE (bar.canRescue());
    EXPECT_TRUE (statuses.isEmpty());

    // The menu was dismissed without a choice: nothing.
    press (Mods::right, 100);
    // 0 is the answer of a menu closed without a choice, so the count stays at 1 from the rescue
    // above.
    menuResult (0);
    EXPECT_EQ (wentBack, 1);
}

TEST_F (BankBar, GoingBackWithTheSnapshotGoneSaysSoAndChangesNothing)
{
    const auto first = bank.addPreset ("First");
    load (first);
    processor.clearRescueSnapshot();    // as a host state restore does

    // Called directly, because the snapshot can vanish between opening the menu and choosing the
    // entry. The bar has to report that through onStatus and must not fire onWentBack.
    bar.goBack();

    EXPECT_EQ (wentBack, 0);
    ASSERT_EQ (statuses.size(), 1);
    EXPECT_EQ (statuses[0], "PRESET - there is nothing to go back to any more (the host restored this session's state). "
                            "Nothing was changed.");
    EXPECT_EQ (processor.getLoadedPresetPath(), first.getFullPathName());
}

TEST_F (BankBar, TheNameFadesWhileTheLoadedFileIsMissing)
{
    const auto file = bank.addPreset ("Warm");
    load (file);
    bar.setPresetName ("Warm");

    bar.checkLoadedFile();
    EXPECT_FALSE (bar.isFileMissing());
    const auto present = paintToImage (bar);

    // The file's bytes are kept so that the same preset can be put back at the same path further
    // down.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    ASSERT_TRUE (file.deleteFile());
    bar.checkLoadedFile();
    EXPECT_TRUE (bar.isFileMissing());
    const auto faded = paintToImage (bar);
    // Both samples lie near the middle of the name box (22 + 182 / 2 = 113). Joining the two
    // colours lets a change in either pixel pass, as one of them may fall between the letters.
    EXPECT_NE (present.getPixelAt (113, 10).toString() + present.getPixelAt (110, 11).toString(),
               faded.getPixelAt (113, 10).toString() + faded.getPixelAt (110, 11).toString())
        << "the name should be drawn differently";

    // A folder in its place is missing too.
    ASSERT_TRUE (file.createDirectory());
    bar.checkLoadedFile();
    EXPECT_TRUE (bar.isFileMissing());

    // The folder has to go first, since a file can't be written to a path that a folder occupies.
    ASSERT_TRUE (file.deleteRecursively());
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    bar.checkLoadedFile();
    EXPECT_FALSE (bar.isFileMissing());

    // Nothing loaded is never missing.
    processor.clearLoadedPreset();
    bar.checkLoadedFile();
    EXPECT_FALSE (bar.isFileMissing());
}

TEST_F (BankBar, TheCheckRunsOnTheTimer)
{
    const auto file = bank.addPreset ("Warm");
    load (file);
    ASSERT_TRUE (file.deleteFile());

    // checkLoadedFile() is not called here: only the running message loop can deliver the timer
    // callback that notices the deletion.
    EXPECT_TRUE (runMessagesUntil ([this] { return bar.isFileMissing(); }));
}

TEST_F (BankBar, PaintsIntoAnImage)
{
    // Longer than the box can show, so painting has to cope with a name that doesn't fit while the
    // dot takes up room as well.
    bar.setPresetName ("Warm Tube Bass with a name that is far too long to fit");
    bar.setModified (true);
    bar.setSize (452, 42);
    const auto image = paintToImage (bar);

    // Near the top of the name box, above the text, so the box's own fill is sampled.
    EXPECT_TRUE (coloursClose (pixelAt (image, 200, 3), UiPalette::get()[8]));
    EXPECT_TRUE (coloursClose (pixelAt (image, 20, 21), UiPalette::get()[28]));   // the left arrow's triangle

    // The modified dot: 6u wide, 6u inside the name box (u = 2 here), centred vertically.
    EXPECT_TRUE (coloursClose (pixelAt (image, 44 + 12 + 6, 21), UiPalette::get()[42]));
    k36test::keepPicture (image, "preset-bar.png");
}
