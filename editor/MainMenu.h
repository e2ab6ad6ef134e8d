#pragma once

#include "editor/widgets/InlineMenu.h"

#include <optional>

// The pages behind the MENU button and the meaning of their result codes.
// The editor gathers the state the pages show and carries out the commands.
namespace MainMenu
{
    enum Command
    {
        about = 1,
        guideEnPrint = 3, guideDePrint = 4, guideJaPrint = 5,
        guideEnDark = 6, guideDeDark = 7, guideJaDark = 8,
        quickGuides = 9,
        openPresetFolder = 10,
        rescue = 11,
        setDefaultSize = 12,
        toggleTooltips = 13,
        loadMidiMappings = 14,
        saveMidiMappings = 15,
        manageMidiMappings = 16,
        setMidiMappingsAsDefault = 17,
        clearDefaultMidiMappings = 18
    };

    enum PageIndex { mainPage = 0, manualsPage = 1, midiPage = 2 };

    struct State
    {
        bool tooltipsOn = false;
        bool hasPresetBar = false;          // the rescue row shows only with a preset bar
        juce::String rescueText;
        bool canRescue = false;
        bool defaultMidiMappingExists = false;
    };

    InlineMenu::Pages buildPages (const State&);

    // The guide code behind a guide command ("EN", "DE_D", ...), or nothing for other ids.
    std::optional<juce::String> guideCodeFor (int itemId);

    // "‹  Back": the first row of every sub-page.
    juce::String backText();
}
