/*
 * Drives the mapping panel by calling its callbacks directly and by painting it into images whose
 * pixels are compared with UiPalette colours. Mappings are put into the map, and the panel's rows
 * follow only once it reads the map again: through refresh(), on being shown, or by itself while
 * visible. Search and sort order then decide which rows appear and where. Clearing takes two
 * steps, a request that opens the ConfirmOverlay and a button that carries it out or drops it. The
 * pixel positions in the paint tests depend on the layout at 500 by 297.
 */
#include "tests/editor/EditorTestHelpers.h"
#include "tests/midi/KeepSnapshot.h"
#include "tests/midi/MidiTestFixture.h"
#include "tests/midi/MappedProcessor.h"

#include "editor/widgets/UiPalette.h"
#include "midi/ui/MidiMapManagePanel.h"
#include "core/ParamIDs.h"

#include <vector>

namespace
{
    using Panel = k36p::MidiMapManagePanel;

    class MidiMapPanel : public k36test::MidiMapTest
    {
    protected:
        // Learns through the audio thread's entry, as a moved controller would.
        void learn (const juce::String& paramId, int cc)
        {
            ASSERT_TRUE (p.map.armLearn (paramId));
            p.map.handleController (cc, 64);
        }

        // Learns each (parameter, controller) in turn, then lets the panel read the map.
        void learnAll (const std::vector<std::pair<juce::String, int>>& learned)
        {
            for (const auto& [paramId, cc] : learned)
                learn (paramId, cc);

            panel.refresh();
        }

        // Gives the controllers in display order, so a comparison checks sorting as well as
        // filtering.
        std::vector<int> shownCcs() const
        {
            std::vector<int> ccs;
            for (const auto& row : panel.getShownRows())
                ccs.push_back (row.cc);
            return ccs;
        }

        std::vector<juce::String> shownNames() const
        {
            std::vector<juce::String> names;
            for (const auto& row : panel.getShownRows())
                names.push_back (row.name);
            return names;
        }

        // The text one cell paints: its colour-independent content is what the table shows.
        juce::Image paintCell (int row, int column, int width = 120, int height = 18)
        {
            // The image starts out fully transparent, so any pixel with alpha afterwards was drawn
            // by the cell.
            juce::Image image (juce::Image::ARGB, width, height, true);
            juce::Graphics g (image);
            panel.paintCell (g, row, column, width, height, false);
            return image;
        }

        // Types into the search box; the editor posts its change, as it does for a person typing.
        void search (const juce::String& text)
        {
            panel.searchBox.setText (text, true);
            // Until the posted change has been delivered, the rows still follow the previous
            // query.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }

        k36test::MappedProcessor p;
        // Built from p's processor, so it must be declared after p; it is destroyed first.
        Panel panel { p.processor.midiMap, p.processor.apvts };
    };

    // Stops at the first match, so one pixel is enough; the area has to be chosen so that nothing
    // else in it has this colour.
    bool anyPixelCloseTo (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (k36test::coloursClose (image.getPixelAt (x, y), colour, 6))
                    return true;

        return false;
    }

    bool isEmptyImage (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return false;

        return true;
    }
}

TEST_F (MidiMapPanel, ListsEveryMappingByControllerWithTheParameterName)
{
    learnAll ({ { ParamIDs::treble, 20 }, { ParamIDs::bass, 7 }, { ParamIDs::version, 3 } });

    EXPECT_EQ (shownCcs(), (std::vector<int> { 3, 7, 20 }));
    EXPECT_EQ (shownNames(), (std::vector<juce::String> { "Circuit", "Bass", "Treble" }));
    EXPECT_EQ (panel.getShownRows()[1].paramId, ParamIDs::bass);
    EXPECT_EQ (panel.getNumRows(), 3);

    // A row outside the shown rows paints nothing; every column of a real row paints its text.
    EXPECT_TRUE (isEmptyImage (paintCell (3, Panel::parameterColumn)));

    // Walks the column ids from first to last, which relies on them being consecutive.
    for (int column = Panel::parameterColumn; column <= Panel::clearColumn; ++column)
        EXPECT_FALSE (isEmptyImage (paintCell (0, column))) << column;
}

TEST_F (MidiMapPanel, SearchMatchesNameIdAndControllerAsSubstrings)
{
    learnAll ({ { ParamIDs::bass, 1 }, { ParamIDs::treble, 2 }, { ParamIDs::ztap, 10 }, { ParamIDs::source, 19 },
                { ParamIDs::input, 21 }, { ParamIDs::output, 100 }, { ParamIDs::load, 127 } });

    struct Case { const char* query; std::vector<int> ccs; };
    // The query "cc1" matches the controller text from its prefix on, so 1, 10, 19, 100 and 127
    // are found but 21 is not, although it contains a 1. The query "  BASS " shows that outer
    // blanks and case are ignored.
    const std::vector<Case> cases {
        { "",              { 1, 2, 10, 19, 21, 100, 127 } },
        { "cc1",           { 1, 10, 19, 100, 127 } },
        { "  BASS ",       { 1 } },
        { "vl_k36_bass_s", { 1 } },
        { "ohms",          { 19 } },
        { "zzz",           {} },
    };

    for (const auto& c : cases)
    {
        search (c.query);
        EXPECT_EQ (shownCcs(), c.ccs) << c.query;
    }
}

TEST_F (MidiMapPanel, SortsByParameterOrControllerAndKeepsTheOrderAcrossRefreshes)
{
    learnAll ({ { ParamIDs::input, 5 }, { ParamIDs::bass, 9 }, { ParamIDs::treble, 1 } });
    ASSERT_EQ (shownCcs(), (std::vector<int> { 1, 5, 9 }));

    // The second argument is JUCE's isForwards flag: true sorts ascending, false descending.
    panel.sortOrderChanged (Panel::parameterColumn, true);
    EXPECT_EQ (shownNames(), (std::vector<juce::String> { "Bass", "Input dB", "Treble" }));

    panel.sortOrderChanged (Panel::parameterColumn, false);
    EXPECT_EQ (shownNames(), (std::vector<juce::String> { "Treble", "Input dB", "Bass" }));

    // The fixed-text columns do not sort.
    panel.sortOrderChanged (Panel::channelColumn, true);
    panel.sortOrderChanged (Panel::modeColumn, true);
    EXPECT_EQ (shownNames(), (std::vector<juce::String> { "Treble", "Input dB", "Bass" }));

    // The new row has to land between Treble and Input dB, its place in descending name order; at
    // the end of the list it would show that refresh() had lost the sort order.
    learn (ParamIDs::output, 60);
    panel.refresh();
    EXPECT_EQ (shownNames(), (std::vector<juce::String> { "Treble", "Output dB", "Input dB", "Bass" }));

    panel.sortOrderChanged (Panel::ccColumn, false);
    EXPECT_EQ (shownCcs(), (std::vector<int> { 60, 9, 5, 1 }));
}

TEST_F (MidiMapPanel, WhileShownItPicksUpWhatTheAudioThreadLearns)
{
    panel.setVisible (true);
    EXPECT_EQ (panel.getNumRows(), 0);

    learn (ParamIDs::load, 42);
    EXPECT_EQ (panel.getNumRows(), 0) << "nothing is read until the next refresh";

    // No refresh() is called here: the wait is long enough for the visible panel to read the map
    // on its own.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (650);
    EXPECT_EQ (shownCcs(), (std::vector<int> { 42 }));

    // Hidden, it stops reading the map.
    panel.setVisible (false);
    // Learned while hidden, so controller 43 must stay out of the rows although the wait is as
    // long as before.
    learn (ParamIDs::bass, 43);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (650);
    EXPECT_EQ (shownCcs(), (std::vector<int> { 42 }));

    // Shown again, it reads the map at once.
    panel.setVisible (true);
    EXPECT_EQ (shownCcs(), (std::vector<int> { 42, 43 }));
}

TEST_F (MidiMapPanel, ClearOnARowAsksFirstAndForgetsEveryControllerOfThatParameter)
{
    // A mapping file may bind one parameter to two controllers.
    const auto twoForBass = mappingDocument ({ { 3, ParamIDs::bass }, { 9, ParamIDs::bass }, { 4, ParamIDs::treble } });
    ASSERT_TRUE (p.map.loadFromXml (twoForBass));
    // The Current file now holds all three entries, so the single entry found at the end can only
    // come from the clear.
    p.map.saveCurrentIfDirty();
    panel.refresh();
    ASSERT_EQ (shownCcs(), (std::vector<int> { 3, 4, 9 }));

    // The overlay is found as the last child, the one JUCE draws in front of the others. Adding
    // another child after it would break this lookup.
    auto& overlay = *dynamic_cast<Panel::ConfirmOverlay*> (panel.getChildComponent (panel.getNumChildComponents() - 1));
    const auto event = k36test::mouseEvent (panel, k36test::Mods::left);

    // Only the Clear column acts.
    panel.cellClicked (0, Panel::parameterColumn, event);
    // There are three rows, so row 7 lies below the list; the click must be ignored even in the
    // Clear column.
    panel.cellClicked (7, Panel::clearColumn, event);
    EXPECT_FALSE (overlay.isVisible());

    // Row 2 shows controller 9. The message names the clicked controller, not 3, the lowest one
    // bound to bass, although confirming removes both.
    panel.cellClicked (2, Panel::clearColumn, event);
    ASSERT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.message, "Remove this MIDI mapping?\n\nBass   CC 9");

    // Calling onClick directly runs the handler at once, so no message loop is needed before the
    // checks.
    overlay.cancelButton.onClick();
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (p.map.getMappings().size(), 3u);

    // Cancelling dropped the request, so the row has to be clicked again before there is anything
    // to confirm.
    panel.cellClicked (2, Panel::clearColumn, event);
    overlay.deleteButton.onClick();
    EXPECT_FALSE (overlay.isVisible());
    // The test does not call refresh() here; the panel has to update its rows itself after the
    // clear.
    EXPECT_EQ (shownCcs(), (std::vector<int> { 4 }));
    EXPECT_EQ (p.map.ccForParam (ParamIDs::bass), -1);

    // The change is the Current mapping at once.
    EXPECT_FALSE (p.map.isDirty());
    const auto current = juce::parseXML (k36p::getCurrentMidiMapFile());
    ASSERT_NE (current, nullptr);
    // Only treble's entry may remain in the file.
    EXPECT_EQ (current->getNumChildElements(), 1);
}

TEST_F (MidiMapPanel, ClearAllAsksWithTheCountAndDoesNothingWithoutMappings)
{
    auto& overlay = *dynamic_cast<Panel::ConfirmOverlay*> (panel.getChildComponent (panel.getNumChildComponents() - 1));

    panel.clearAllButton.onClick();
    EXPECT_FALSE (overlay.isVisible()) << "nothing to clear";

    learn (ParamIDs::source, 30);
    // The panel was not refreshed after the learn, so the count of 1 cannot come from the rows it
    // showed before.
    panel.clearAllButton.onClick();
    ASSERT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.message, "Remove ALL 1 MIDI mappings?");
    overlay.cancelButton.onClick();

    learn (ParamIDs::output, 31);
    panel.clearAllButton.onClick();
    EXPECT_EQ (overlay.message, "Remove ALL 2 MIDI mappings?");
    overlay.deleteButton.onClick();

    EXPECT_TRUE (p.map.getMappings().empty());
    EXPECT_EQ (panel.getNumRows(), 0);
    const auto current = juce::parseXML (k36p::getCurrentMidiMapFile());
    // Clearing everything still leaves a Current file, a root without entries, instead of deleting
    // it.
    ASSERT_NE (current, nullptr);
    EXPECT_EQ (current->getNumChildElements(), 0);
}

TEST_F (MidiMapPanel, ButtonsCallTheEditorAndSetAsDefaultWritesTheDefaultMapping)
{
    int loads = 0, saves = 0, closes = 0;
    panel.onLoad = [&] { ++loads; };
    panel.onSave = [&] { ++saves; };
    panel.onClose = [&] { ++closes; };

    panel.loadButton.onClick();
    panel.saveButton.onClick();
    panel.saveButton.onClick();
    panel.closeButton.onClick();
    // Save is clicked twice and the others once, so a button connected to the wrong callback would
    // change the counts.
    EXPECT_EQ (std::vector<int> ({ loads, saves, closes }), (std::vector<int> { 1, 2, 1 }));

    learn (ParamIDs::inout, 64);
    // The file must not exist yet, or the check below could pass on an old one.
    ASSERT_FALSE (k36p::getDefaultMidiMapFile().exists());
    panel.setDefaultButton.onClick();

    const auto saved = juce::parseXML (k36p::getDefaultMidiMapFile());
    ASSERT_NE (saved, nullptr);
    ASSERT_EQ (saved->getNumChildElements(), 1);
    EXPECT_EQ (saved->getChildElement (0)->getStringAttribute ("param"), ParamIDs::inout);
    EXPECT_TRUE (p.map.isDirty()) << "the Default mapping is not the Current one";
}

TEST_F (MidiMapPanel, LayoutFollowsThePanelSize)
{
    panel.setSize (500, 297);

    // The parts stack with 11 pixel margins and 6 pixel gaps: the title ends at 36 and the search
    // box starts at 42, the search box ends at 63 and the table starts at 69, the table ends at
    // 255 and the buttons start at 261. These end at 286, 11 above the bottom edge at 297.
    EXPECT_EQ (panel.title.getBounds(), juce::Rectangle<int> (11, 11, 478, 25));
    EXPECT_EQ (panel.searchBox.getBounds(), juce::Rectangle<int> (11, 42, 478, 21));
    EXPECT_EQ (panel.table.getBounds(), juce::Rectangle<int> (11, 69, 478, 186));
    EXPECT_EQ (panel.table.getRowHeight(), 18);
    EXPECT_EQ (panel.table.getHeaderHeight(), 18);

    // The widths add up to 478, so the columns fill the table exactly. Column ids start at 1,
    // hence the index of column - 1.
    const std::vector<int> widths { 201, 67, 67, 76, 67 };
    for (int column = 1; column <= 5; ++column)
        EXPECT_EQ (panel.table.getHeader().getColumnWidth (column), widths[(size_t) column - 1]) << column;

    const std::vector<juce::TextButton*> buttons { &panel.clearAllButton, &panel.loadButton, &panel.saveButton,
                                                   &panel.setDefaultButton, &panel.closeButton };
    // Five slots of 95 pixels share the 478; each button is inset by 3 on both sides, which leaves
    // 89. The first one starts at x 14 and the last at 394.
    for (size_t i = 0; i < buttons.size(); ++i)
        EXPECT_EQ (buttons[i]->getBounds(), juce::Rectangle<int> (11 + 95 * (int) i + 3, 261, 89, 25)) << i;

    // The minimum column widths hold in a small panel.
    panel.setSize (200, 150);
    // With the same margins a 200 pixel panel leaves 178 for the table, less than these two
    // columns need together, so the minimum widths win over fitting.
    EXPECT_EQ (panel.table.getHeader().getColumnWidth (Panel::parameterColumn), 120);
    EXPECT_EQ (panel.table.getHeader().getColumnWidth (Panel::ccColumn), 60);

    struct Case { int w, h; juce::Rectangle<int> box; };
    // The box is centred: (500 - 310) / 2 is 95, and (297 - 134) / 2 is 81 after rounding down. In
    // the small panel it keeps a width of 220, wider than the panel itself, so x becomes -10.
    for (const auto& c : { Case { 500, 297, { 95, 81, 310, 134 } },
                           Case { 200, 150, { -10, 15, 220, 120 } },
                           Case { 1200, 900, { 340, 290, 520, 320 } } })
        EXPECT_EQ (Panel::ConfirmOverlay::getBoxBounds (c.w, c.h), c.box) << c.w;
}

TEST_F (MidiMapPanel, SitsCentredInTheEditorWithinItsLimits)
{
    struct Case { int w, h; juce::Rectangle<int> bounds; };
    // The height is 0.6 of the editor's: 297 of 495 and 594 of 990. For 327 that would be 196 and
    // for 1634 it would be 980, so 260 and 620 are the limits. The position centres the result, as
    // in (909 - 500) / 2, which gives 204 after rounding down.
    for (const auto& c : { Case { 909, 495, { 204, 99, 500, 297 } },
                           Case { 1818, 990, { 459, 198, 900, 594 } },
                           Case { 600, 327, { 120, 33, 360, 260 } },
                           Case { 3000, 1634, { 1050, 507, 900, 620 } } })
        EXPECT_EQ (Panel::boundsInEditor (c.w, c.h), c.bounds) << c.w;
}

TEST_F (MidiMapPanel, HintShowsOnlyWhenTheMapIsEmpty)
{
    const auto hint = UiPalette::get()[24];
    // The table starts at 69 and its header is 18 high, so this area begins 2 pixels below the
    // header.
    const juce::Rectangle<int> hintArea (40, 89, 420, 25);

    // Below the header the empty table paints no text, so the hint colour there is the hint.
    search ("bass");
    EXPECT_TRUE (anyPixelCloseTo (k36test::paintToImage (panel, 500, 297), hintArea, hint)) << "empty map, even with a search";

    // The search for "bass" is still active, so the list stays empty although the map is not. The
    // hint depends on the map, not on the number of rows.
    learn (ParamIDs::treble, 2);
    panel.refresh();
    EXPECT_EQ (panel.getNumRows(), 0);
    EXPECT_FALSE (anyPixelCloseTo (k36test::paintToImage (panel, 500, 297), hintArea, hint)) << "a search that matches nothing";
}

TEST_F (MidiMapPanel, PaintsItsListAndConfirmation)
{
    learnAll ({ { ParamIDs::bass, 1 }, { ParamIDs::treble, 2 }, { ParamIDs::output, 74 }, { ParamIDs::load, 16 } });
    const auto list = k36test::paintToImage (panel, 500, 297);

    // Corners stay clear of the rounded panel; the top is UiPalette 1, the odd row brighter than the even one.
    EXPECT_EQ (list.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_TRUE (k36test::coloursClose (list.getPixelAt (250, 4), UiPalette::get()[1], 4));
    // Table top, header height and one more pixel give 88. The samples at 89 and 107 are then one
    // row height apart, each close to the top edge of its row.
    const int firstRowY = 69 + 18 + 1;
    EXPECT_TRUE (k36test::coloursClose (list.getPixelAt (300, firstRowY + 1), UiPalette::get()[5]));
    EXPECT_TRUE (k36test::coloursClose (list.getPixelAt (300, firstRowY + 18 + 1), UiPalette::get()[48]));

    k36test::keepSnapshot (list, "k36-midi-panel.png");

    panel.cellClicked (0, Panel::clearColumn, k36test::mouseEvent (panel, k36test::Mods::left));
    const auto confirm = k36test::paintToImage (panel, 500, 297);

    // Dimmed everywhere outside the box, the box itself UiPalette 3.
    EXPECT_LT (confirm.getPixelAt (250, 4).getBrightness(), list.getPixelAt (250, 4).getBrightness());
    // The box covers 310 by 134 pixels from (95, 81), so (100, 90) is just inside its top left
    // corner.
    EXPECT_TRUE (k36test::coloursClose (confirm.getPixelAt (100, 90), UiPalette::get()[3]));
    k36test::keepSnapshot (confirm, "k36-midi-panel-confirm.png");
}

namespace
{
    // Rows of an image holding any pixel that is not fully transparent: the height of what was drawn.
    int inkHeight (const juce::Image& image)
    {
        int rowsWithInk = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0x40)
                {
                    // Only alpha above 64 of 255 counts, so faint antialiased edges do not add to
                    // the height. The break leaves the row after its first such pixel, so a row is
                    // counted once.
                    ++rowsWithInk;
                    break;
                }

        return rowsWithInk;
    }

    // The point is relative to the button's parent, so it fits a picture of the panel only if that
    // parent starts at the panel's top left corner. A button of 89 by 25 at (14, 261) gives (20,
    // 273).
    juce::Point<int> insideFaceOf (const juce::Component& button)
    {
        // Near the left end, clear of the outline and of the centred text.
        return button.getBounds().getTopLeft() + juce::Point<int> (6, button.getHeight() / 2);
    }
}

TEST_F (MidiMapPanel, ButtonsAndConfirmationAreDrawnInTheEditorsPalette)
{
    learn (ParamIDs::bass, 1);
    panel.refresh();
    const auto face = UiPalette::get()[13];

    // Painted before the loop, because the buttons must be laid out for this size before their
    // bounds are used as sample points.
    const auto list = k36test::paintToImage (panel, 500, 297);
    for (auto* button : { &panel.clearAllButton, &panel.loadButton, &panel.closeButton })
    {
        const auto at = insideFaceOf (*button);
        EXPECT_TRUE (k36test::coloursClose (list.getPixelAt (at.x, at.y), face, 4))
            << button->getButtonText() << " " << list.getPixelAt (at.x, at.y).toDisplayString (true);
    }

    panel.cellClicked (0, Panel::clearColumn, k36test::mouseEvent (panel, k36test::Mods::left));
    auto& overlay = *dynamic_cast<Panel::ConfirmOverlay*> (panel.getChildComponent (panel.getNumChildComponents() - 1));
    const auto confirm = k36test::paintToImage (panel, 500, 297);

    // The confirmation's buttons must have the same face colour as the panel's own.
    for (auto* button : { &overlay.deleteButton, &overlay.cancelButton })
    {
        const auto at = insideFaceOf (*button);
        EXPECT_TRUE (k36test::coloursClose (confirm.getPixelAt (at.x, at.y), face, 4))
            << button->getButtonText() << " " << confirm.getPixelAt (at.x, at.y).toDisplayString (true);
    }
}

TEST_F (MidiMapPanel, RowTextIsLargeEnoughToRead)
{
    learn (ParamIDs::bass, 1);
    panel.refresh();

    // "Bass" and "CC 1" have no descenders: their ink is the capital height.
    EXPECT_GE (inkHeight (paintCell (0, Panel::parameterColumn, 200, 18)), 8);
    EXPECT_GE (inkHeight (paintCell (0, Panel::ccColumn, 80, 18)), 8);
}

TEST_F (MidiMapPanel, HintStaysBelowTheTableHeader)
{
    // Taken while the map is still empty; the learn below removes the hint for the second picture.
    const auto withHint = k36test::paintToImage (panel, 500, 297);
    k36test::keepSnapshot (withHint, "k36-midi-panel-empty.png");

    // A map with a mapping and a search matching nothing: the same empty table, no hint.
    learn (ParamIDs::treble, 2);
    panel.refresh();
    search ("zzz");
    ASSERT_EQ (panel.getNumRows(), 0);
    const auto withoutHint = k36test::paintToImage (panel, 500, 297);

    const auto header = panel.table.getBounds().withHeight (panel.table.getHeaderHeight());
    // Moving the header rectangle down by its own height gives the strip right beneath it, here 30
    // pixels high.
    EXPECT_TRUE (anyPixelCloseTo (withHint, header.translated (0, header.getHeight()).withHeight (30), UiPalette::get()[24]))
        << "the hint is drawn just below the header";

    // Both pictures show an empty table, so a differing header pixel would mean that the hint
    // reaches into the header. The search text differs as well, but it lies above the table.
    for (int y = header.getY(); y < header.getBottom(); ++y)
        for (int x = header.getX(); x < header.getRight(); ++x)
            ASSERT_EQ (withHint.getPixelAt (x, y), withoutHint.getPixelAt (x, y)) << x << ", " << y;
}

TEST_F (MidiMapPanel, FocusedEmptySearchBoxStillShowsItsPrompt)
{
    panel.setSize (500, 297);
    // Keyboard focus needs a real window, so the panel is put on the desktop; without a display
    // the test is skipped, not failed.
    k36test::OnDesktop onDesktop (panel);

    if (! onDesktop.isShowing())
        GTEST_SKIP() << "needs a display with a window manager";

    // The window manager activates the new window in its own time; focus follows only then.
    panel.toFront (true);
    // Tries up to 100 times with 20 ms of dispatching each, about two seconds in all, and stops as
    // soon as the box has focus.
    for (int i = 0; i < 100 && ! panel.searchBox.hasKeyboardFocus (false); ++i)
    {
        panel.searchBox.grabKeyboardFocus();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    // Fatal on purpose: without focus the pixels counted below would say nothing about a focused
    // box.
    ASSERT_TRUE (panel.searchBox.hasKeyboardFocus (false));

    // Count the prompt's ink to the right of where the caret stands.
    const auto box = k36test::paintToImage (panel.searchBox);
    // The prompt is counted as whatever differs from this background. Starting at x 12 skips the
    // caret, and leaving out 3 pixels at the other edges skips the outline.
    const auto background = UiPalette::get()[5];
    int ink = 0;

    for (int y = 3; y < box.getHeight() - 3; ++y)
        for (int x = 12; x < box.getWidth() - 3; ++x)
            if (! k36test::coloursClose (box.getPixelAt (x, y), background, 12))
                ++ink;

    EXPECT_GT (ink, 40);
}
