// The pages behind the MENU button and the guide codes behind their commands.

#include "editor/MainMenu.h"

#include <gtest/gtest.h>

namespace
{
    struct Row { int id; const char* text; bool enabled; bool ticked; };

    // Compares a page with the expected rows, one by one and in order. An ASSERT in a helper
    // leaves only the helper, so a test goes on after a page of the wrong length.
    void expectPage (const InlineMenu::Page& page, std::initializer_list<Row> rows, const char* what)
    {
        // The sizes must agree before the loop, because it indexes the page by the number of
        // expected rows.
        ASSERT_EQ (page.size(), rows.size()) << what;
        size_t i = 0;

        for (const auto& row : rows)
        {
            // The index moves on here, so the messages below count rows from 1.
            const auto& item = page[i++];
            EXPECT_EQ (item.itemId, row.id) << what << " row " << i;
            EXPECT_EQ (item.text, juce::String (juce::CharPointer_UTF8 (row.text))) << what << " row " << i;
            EXPECT_EQ (item.enabled, row.enabled) << what << " row " << i;
            EXPECT_EQ (item.ticked, row.ticked) << what << " row " << i;
        }
    }

    // The three escaped bytes are one UTF-8 character, U+2039. Read as plain ASCII they would not
    // match, hence the CharPointer_UTF8 in expectPage().
    constexpr const char* back = "\xe2\x80\xb9  Back";

    TEST (MainMenu, MainPageFollowsTheTooltipSwitchAndThePresetBar)
    {
        MainMenu::State state;
        state.tooltipsOn = true;
        state.hasPresetBar = true;
        state.rescueText = "Back to Warm";
        state.canRescue = false;

        // The negative ids belong to rows that lead to another page; positive ids are commands.
        // With canRescue false the row with id 11 is still listed, but disabled.
        expectPage (MainMenu::buildPages (state)[0],
                    { { 1, "About", true, false }, { -101, "Manuals", true, false }, { -102, "MIDI", true, false },
                      { 13, "Tooltip is ON", true, true }, { 11, "Back to Warm", false, false },
                      { 10, "Open Preset Folder", true, false }, { 12, "Set Default Size", true, false } },
                    "tooltips on, with bar");

        // Without a preset bar the row with id 11 is left out altogether, even though rescueText
        // is still set. The tooltip row keeps id 13 and changes only its text and its tick.
        state.tooltipsOn = false;
        state.hasPresetBar = false;
        expectPage (MainMenu::buildPages (state)[0],
                    { { 1, "About", true, false }, { -101, "Manuals", true, false }, { -102, "MIDI", true, false },
                      { 13, "Tooltip is OFF", true, false },
                      { 10, "Open Preset Folder", true, false }, { 12, "Set Default Size", true, false } },
                    "tooltips off, no bar");
    }

    TEST (MainMenu, ManualsPageListsDarkThenPrintPerLanguage)
    {
        const auto pages = MainMenu::buildPages ({});
        ASSERT_EQ (pages.size(), 3u);
        const auto& manuals = pages[1];

        // The order is part of the check: for each language the dark guide comes before the print
        // one, although its id is higher (6 before 3).
        expectPage (manuals,
                    { { -100, back, true, false }, { 0, "Manuals", false, false }, { 9, "Quick Guides", true, false },
                      { 0, "", false, false },
                      { 6, "EN - Dark", true, false }, { 3, "EN - Print", true, false },
                      { 7, "DE - Dark", true, false }, { 4, "DE - Print", true, false },
                      { 8, "JA - Dark", true, false }, { 5, "JA - Print", true, false } },
                    "manuals");
        // Heading and separator both carry id 0 and are disabled, so only these flags tell them
        // apart.
        EXPECT_TRUE (manuals[1].isHeading);
        EXPECT_TRUE (manuals[3].isSeparator);
    }

    TEST (MainMenu, MidiPageEnablesClearOnlyWithADefaultMapping)
    {
        for (const bool exists : { false, true })
        {
            // A fresh state for each pass, so that the mapping flag is the only thing that
            // differs.
            MainMenu::State state;
            state.defaultMidiMappingExists = exists;

            // Only the last row follows the flag. Setting a default stays enabled in both passes,
            // as it needs no earlier one.
            expectPage (MainMenu::buildPages (state)[2],
                        { { -100, back, true, false }, { 0, "MIDI", false, false },
                          { 14, "Load MIDI Mappings...", true, false }, { 15, "Save MIDI Mappings...", true, false },
                          { 16, "Manage MIDI Mappings...", true, false }, { 0, "", false, false },
                          { 17, "Set Current MIDI Mappings As Default", true, false },
                          { 18, "Clear Default MIDI Mappings", exists, false } },
                        exists ? "with a Default mapping" : "without a Default mapping");
        }
    }

    TEST (MainMenu, GuideCommandsNameTheirCodes)
    {
        // Ids 3 to 5 are the print rows of the manuals page and 6 to 8 the dark ones, whose codes
        // add _D: row "DE - Dark" has id 7 and gives DE_D.
        struct Case { int id; const char* code; };
        for (const auto& c : { Case { 3, "EN" }, Case { 4, "DE" }, Case { 5, "JA" },
                               Case { 6, "EN_D" }, Case { 7, "DE_D" }, Case { 8, "JA_D" } })
        {
            const auto code = MainMenu::guideCodeFor (c.id);
            // Reading an empty optional is undefined, so the test must stop here if there is no
            // code.
            ASSERT_TRUE (code.has_value()) << c.id;
            EXPECT_EQ (*code, c.code);
        }

        // Id 9, Quick Guides, is on the same page as the guides but has no language code; 0 and
        // -100 stand for rows that are no command.
        for (const int other : { 1, 2, 9, 0, -100 })
            EXPECT_FALSE (MainMenu::guideCodeFor (other).has_value()) << other;
    }
}
