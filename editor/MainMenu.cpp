/*
 * Builds the menu's three pages from a snapshot of the state and translates guide commands into
 * guide codes. A row carries either a command id or a link to another page. Texts, ticks and
 * enabled flags are fixed when the pages are built, so a changed state shows only after building
 * them again.
 */
#include "editor/MainMenu.h"

namespace MainMenu
{
    namespace
    {
        struct Guide { const char* code; int darkId; int printId; };

        // Both the menu rows and guideCodeFor walk this table, so a guide's rows and codes stay in
        // step.
        constexpr Guide guides[] = { { "EN", guideEnDark, guideEnPrint },
                                     { "DE", guideDeDark, guideDePrint },
                                     { "JA", guideJaDark, guideJaPrint } };

        void addGuideItems (InlineMenu::Page& page, const juce::String& code, int darkId, int printId)
        {
            page.emplace_back (darkId, code + " - Dark");
            page.emplace_back (printId, code + " - Print");
        }
    }

    juce::String backText()
    {
        // The bytes are marked as UTF-8 because a juce::String made from a plain char pointer
        // expects ASCII.
        return juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xb9  Back"));
    }

    InlineMenu::Pages buildPages (const State& state)
    {
        InlineMenu::Page main;
        main.emplace_back (about, "About");
        // Page 1 is stored as -100 - 1 = -101, and linkedPage turns it back with -100 + 101 = 1.
        // Commands are positive, so the two kinds of id cannot clash.
        main.emplace_back (InlineMenuItem::linkToPage (manualsPage), "Manuals");
        main.emplace_back (InlineMenuItem::linkToPage (midiPage), "MIDI");
        main.emplace_back (toggleTooltips, state.tooltipsOn ? "Tooltip is ON" : "Tooltip is OFF", true, state.tooltipsOn);

        // Without a preset bar the row is left out altogether; with one it is present but greyed
        // unless canRescue is set.
        if (state.hasPresetBar)
            main.emplace_back (rescue, state.rescueText, state.canRescue);

        main.emplace_back (openPresetFolder, "Open Preset Folder");
        main.emplace_back (setDefaultSize, "Set Default Size");

        InlineMenu::Page manuals;
        manuals.emplace_back (InlineMenuItem::linkToPage (mainPage), backText());
        manuals.push_back (InlineMenuItem::heading ("Manuals"));
        manuals.emplace_back (quickGuides, "Quick Guides");
        manuals.push_back (InlineMenuItem::separator());

        for (const auto& guide : guides)
            addGuideItems (manuals, guide.code, guide.darkId, guide.printId);

        InlineMenu::Page midi;
        midi.emplace_back (InlineMenuItem::linkToPage (mainPage), backText());
        midi.push_back (InlineMenuItem::heading ("MIDI"));
        midi.emplace_back (loadMidiMappings, "Load MIDI Mappings...");
        midi.emplace_back (saveMidiMappings, "Save MIDI Mappings...");
        midi.emplace_back (manageMidiMappings, "Manage MIDI Mappings...");
        midi.push_back (InlineMenuItem::separator());
        midi.emplace_back (setMidiMappingsAsDefault, "Set Current MIDI Mappings As Default");
        midi.emplace_back (clearDefaultMidiMappings, "Clear Default MIDI Mappings", state.defaultMidiMappingExists);

        // Links address pages by position, so this order must match PageIndex: main 0, manuals 1,
        // midi 2.
        return { std::move (main), std::move (manuals), std::move (midi) };
    }

    std::optional<juce::String> guideCodeFor (int itemId)
    {
        // For example, 4 gives "DE" and 7 gives "DE_D", while quickGuides (9) matches no entry and
        // falls through to nullopt.
        for (const auto& guide : guides)
        {
            if (itemId == guide.printId)
                return juce::String (guide.code);

            if (itemId == guide.darkId)
                return juce::String (guide.code) + "_D";
        }

        return std::nullopt;
    }
}
