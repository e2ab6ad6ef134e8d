// The window keeps 909:495 between the display's limits and scales every child
// from the logical or the artwork space, truncating toward zero.

#include "tests/editor/PluginEditorTestFixture.h"
#include "editor/MainMenu.h"
#include "presets/DefaultPreset.h"
#include "core/ParamIDs.h"

namespace
{
    using EditorSize = k36test::EditorFixture;

    // Makes a display of a chosen size, so the size rules can be tested without regard to the real
    // screen.
    juce::Displays::Display displayWithUserArea (int w, int h)
    {
        juce::Displays::Display d;
        d.userArea = d.totalArea = { 0, 0, w, h };
        return d;
    }

    TEST (EditorSizeRules, MaxWidthIsTheSmallestOfArtworkHeightAndWidthLimits)
    {
        struct Case { int w, h, expected; };
        // In the first row the width limit, 1920 x 0.9 = 1728, is just above the height limit of
        // 1719, so the height decides. In the second both limits are far above the artwork's 1818.
        // In the third 0.9 of 800 is 720, while the height would allow about 992.
        const Case cases[] {
            { 1920, 1040, 1719 },    // the height limit: round (1040 x 0.9 x 909 / 495)
            { 3840, 2100, 1818 },    // never beyond the artwork
            { 800, 600, 720 },       // the width limit, below 909
        };

        for (const auto& c : cases)
        {
            const auto display = displayWithUserArea (c.w, c.h);
            EXPECT_EQ (PluginEditor::getMaxWidthForDisplay (&display), c.expected) << c.w << " x " << c.h;
        }
    }

    TEST_F (EditorSize, StoredWidthIsHeldBetweenTheLimits)
    {
        // The expected widths are built from the display the test runs on. The lower limit is the
        // smaller of 909 and maxW: on a small display with a maxW of 720 both limits are 720, and
        // each stored width gives 720.
        const auto maxW = PluginEditor::getMaxWidthForDisplay (editor->findDisplay());
        const std::pair<int, int> cases[] { { 5000, maxW }, { 100, juce::jmin (909, maxW) },
                                            { 1000, juce::jlimit (juce::jmin (909, maxW), maxW, 1000) } };

        for (auto [stored, expected] : cases)
        {
            processor.apvts.state.setProperty (ProductStrings::uiWidthKey, stored, nullptr);
            EXPECT_EQ (editor->getInitialWidth(), expected) << stored;
        }
    }

    TEST_F (EditorSize, FreshInstanceOpensAtTheSmallestSizeWithTheAspectKept)
    {
        const auto maxW = PluginEditor::getMaxWidthForDisplay (editor->findDisplay());
        const auto w = juce::jmin (909, maxW);
        EXPECT_EQ (editor->getWidth(), w);
        // The height comes from the width actually used, so the ratio also holds on a display too
        // small for 909.
        EXPECT_EQ (editor->getHeight(), juce::roundToInt (w * 495.0 / 909.0));
        EXPECT_FLOAT_EQ (editor->uiScale, (float) w / 909.0f);
    }

    TEST_F (EditorSize, ResizeWritesUiWidthAndTheNextEditorStartsFromIt)
    {
        // Fixed limits replace those of the display, so that 1200 x 653 is accepted whatever
        // screen the test runs on.
        editor->setResizeLimits (909, 495, 1818, 990);
        editor->setSize (1200, 653);
        EXPECT_EQ ((int) processor.apvts.state.getProperty (ProductStrings::uiWidthKey), 1200);

        editor.reset();
        openEditor();
        const auto maxW = PluginEditor::getMaxWidthForDisplay (editor->findDisplay());
        // The new editor sets its limits from the display again, so the stored 1200 may be reduced
        // there.
        EXPECT_EQ (editor->getWidth(), juce::jlimit (juce::jmin (909, maxW), maxW, 1200));
    }

    TEST_F (EditorSize, BoundsScaleFromArtworkAndLogicalUnits)
    {
        editor->setResizeLimits (909, 495, 1818, 990);

        editor->setSize (909, 495);
        EXPECT_EQ (editor->scopeButton.getBounds(), juce::Rectangle<int> (808, 5, 54, 21));
        // This is the source knob's artwork rectangle, checked at 1818 wide below, at half scale:
        // 1016, 665, 213, 249 gives 508, 332.5, 106.5, 124.5, and the fractions are cut off.
        // Rounding would give 333 and 107.
        EXPECT_EQ (editor->sourceKnob.getBounds(), juce::Rectangle<int> (508, 332, 106, 124));
        EXPECT_EQ (editor->powerSwitch.getBounds(), juce::Rectangle<int> (381, 332, 79, 131));
        EXPECT_EQ (editor->menuButton.getBounds(), juce::Rectangle<int> (877, 5, 24, 21));

        editor->setSize (1818, 990);
        // The button's rectangle is laid out in logical units, so at scale 2 each of its numbers
        // at 909 wide is doubled exactly.
        EXPECT_EQ (editor->scopeButton.getBounds(), juce::Rectangle<int> (1616, 10, 108, 42));
        EXPECT_EQ (editor->sourceKnob.getBounds(), juce::Rectangle<int> (1016, 665, 213, 249));
        EXPECT_EQ (editor->powerSwitch.getBounds(), juce::Rectangle<int> (763, 665, 158, 262));
        EXPECT_EQ (editor->inputLamp.getBounds(), juce::Rectangle<int> (1474, 685, 20, 20));
        EXPECT_FLOAT_EQ (editor->uiScale, 2.0f);
    }
}

namespace
{
    using EditorRestore = k36test::EditorFixture;

    // A host restore brings a state without the window's width: the next tick writes it back.
    TEST_F (EditorRestore, TickAfterAStateRestoreRewritesUiWidth)
    {
        processor.apvts.state.removeProperty (ProductStrings::uiWidthKey, nullptr);
        // The raised stateGeneration is what tells the editor that a state was restored. The tick
        // then writes the window's present width into the state, rather than resizing the window.
        ++processor.stateGeneration;
        tick();
        EXPECT_EQ ((int) processor.apvts.state.getProperty (ProductStrings::uiWidthKey), editor->getWidth());
    }
}

namespace
{
    using EditorDefaultSize = k36test::EditorFixture;

    TEST_F (EditorDefaultSize, SetDefaultSizeWritesTheWidthIntoTheDefaultPreset)
    {
        editor->setResizeLimits (909, 495, 1818, 990);
        editor->setSize (1000, 545);
        // The return value tells whether the preset file was written, so the read below looks at a
        // file from this call.
        ASSERT_TRUE (editor->saveWidthAsDefault());
        EXPECT_EQ (readDefaultWindowWidth(), 1000);

        // A fresh instance without a stored width opens at the Default's width.
        processor.apvts.state.removeProperty (ProductStrings::uiWidthKey, nullptr);
        // The Default's width goes through the same limits as a stored one, so a small display
        // still reduces the 1000.
        const auto maxW = PluginEditor::getMaxWidthForDisplay (editor->findDisplay());
        EXPECT_EQ (editor->getInitialWidth(), juce::jlimit (juce::jmin (909, maxW), maxW, 1000));
    }
}

namespace
{
    using EditorDefaultSizeFailure = k36test::EditorFixture;

    // A folder where the Default preset must be written: the write is refused whoever runs the test.
    TEST_F (EditorDefaultSizeFailure, AFailedWriteSaysSoForFourSecondsAndChangesNothing)
    {
        const auto defaultFile = getDefaultPresetFile();
        // deleteFile also succeeds when there is no file, so this holds with or without an earlier
        // Default preset. The path has to be free before a folder can take its place.
        ASSERT_TRUE (defaultFile.deleteFile());
        ASSERT_TRUE (defaultFile.createDirectory().wasOk());

        editor->setResizeLimits (909, 495, 1818, 990);
        editor->setSize (1000, 545);
        editor->showMainMenu();
        ASSERT_TRUE (editor->inlineMenu.isVisible());
        // The choice is made through the menu, because the message in the status line belongs to
        // that path and not to saveWidthAsDefault alone.
        editor->inlineMenu.choose (MainMenu::setDefaultSize);

        const juce::String failed = "SIZE - could not write the Default preset. The default size was NOT changed.";
        EXPECT_EQ (editor->statusText, failed);
        EXPECT_TRUE (defaultFile.isDirectory());
        // With no readable preset at the path the width reads as 0.
        EXPECT_EQ (readDefaultWindowWidth(), 0);

        // It holds against hover help for 4000 ms, then the line belongs to the mouse again.
        hover (editor->bassKnob);
        // 3900 ms is still inside the 4000 ms hold. Another 200 ms makes 4100, and the hover help
        // may replace the message.
        tick (3900);
        EXPECT_EQ (editor->statusText, failed);
        tick (200);
        EXPECT_NE (editor->statusText, failed);

        // The folder must go, or a later write of the Default preset would be refused as well.
        defaultFile.deleteRecursively();
    }

    using EditorDefaultSizeRecord = k36test::EditorFixture;

    // Only the Default itself is recorded again: a loaded file whose name differs only in
    // letter case is another file here, and must stay the loaded one.
    TEST_F (EditorDefaultSizeRecord, OnlyTheDefaultItselfIsRecordedAgain)
    {
        const auto defaultFile = getDefaultPresetFile();
        ASSERT_TRUE (defaultFile.getParentDirectory().createDirectory());
        const auto lookalike = defaultFile.getParentDirectory().getChildFile (defaultFile.getFileName().toUpperCase());
        // Makes sure that upper case really gives a different path. If the default name were
        // already in capitals, both rows would test the same file.
        ASSERT_NE (lookalike.getFullPathName(), defaultFile.getFullPathName());
        ASSERT_TRUE (lookalike.replaceWithText ("x"));

        struct Case { juce::File loaded; bool recordedAgain; };
        const Case cases[] { { lookalike, false }, { defaultFile, true } };

        for (const auto& c : cases)
        {
            processor.setLoadedPreset (c.loaded, "Loaded");
            // Set after setLoadedPreset, so that 1 is the value saveWidthAsDefault finds. Any
            // other value afterwards shows that the time was recorded again.
            processor.loadedPresetModTimeMs = 1;   // an old record
            ASSERT_TRUE (editor->saveWidthAsDefault());

            // The loaded path stays as it was in both rows: saving the size must not make the
            // Default the loaded preset.
            EXPECT_EQ (processor.loadedPresetPath, c.loaded.getFullPathName());
            EXPECT_EQ (processor.loadedPresetModTimeMs != 1, c.recordedAgain) << c.loaded.getFileName();
        }

        lookalike.deleteFile();
    }
}
