/*
 * Maps palette entries to the framework's colour ids in two layers. The colour scheme passed to
 * the LookAndFeel_V4 base sets the defaults for its widgets, then the constructor overrides single
 * ids on top. setWidgetColours is static and writes to whichever look it is given, so other looks
 * can take the shared part without deriving from PaletteLAF.
 */
#include "editor/widgets/PaletteLAF.h"

#include "editor/widgets/UiPalette.h"

namespace
{
    // Entries are matched to roles by position alone, so swapping two still compiles and recolours
    // the widgets that use those roles.
    juce::LookAndFeel_V4::ColourScheme paletteScheme()
    {
        const auto& p = UiPalette::get();

        // windowBackground, widgetBackground, menuBackground, outline, defaultText,
        // defaultFill, highlightedText, highlightedFill, menuText
        return { p[3], p[13], p[6], p[62], p[23], p[42], p[23], p[42], p[23] };
    }
}

void PaletteLAF::setWidgetColours (juce::LookAndFeel& look)
{
    const auto& p = UiPalette::get();

    look.setColour (juce::TextButton::buttonColourId, p[13]);
    look.setColour (juce::TextButton::buttonOnColourId, p[14]);
    look.setColour (juce::TextButton::textColourOffId, p[28]);
    look.setColour (juce::TextButton::textColourOnId, p[28]);

    look.setColour (juce::TextEditor::backgroundColourId, p[5]);
    look.setColour (juce::TextEditor::textColourId, p[23]);
    look.setColour (juce::TextEditor::outlineColourId, p[62]);
    look.setColour (juce::TextEditor::focusedOutlineColourId, p[42]);
    // The byte cast selects the overload that takes alpha as 0 to 255: 0x66 is 102, or 40 %
    // opacity, so the box background shows through the selection.
    look.setColour (juce::TextEditor::highlightColourId, p[42].withAlpha ((juce::uint8) 0x66));
    look.setColour (juce::TextEditor::highlightedTextColourId, p[23]);
    look.setColour (juce::CaretComponent::caretColourId, p[43]);

    look.setColour (juce::ScrollBar::thumbColourId, p[64]);
    look.setColour (juce::ScrollBar::trackColourId, p[65]);

    look.setColour (juce::ListBox::backgroundColourId, p[5]);
    look.setColour (juce::ListBox::outlineColourId, p[62]);
}

PaletteLAF::PaletteLAF()
    : juce::LookAndFeel_V4 (paletteScheme())
{
    const auto& p = UiPalette::get();
    // Runs after the base constructor has applied the scheme, so these values win where both set
    // the same id.
    setWidgetColours (*this);

    setColour (juce::TableHeaderComponent::backgroundColourId, p[3]);
    setColour (juce::TableHeaderComponent::textColourId, p[23]);
    setColour (juce::TableHeaderComponent::outlineColourId, p[62]);
    setColour (juce::TableHeaderComponent::highlightColourId, p[47]);

    setColour (juce::PopupMenu::backgroundColourId, p[6]);
    setColour (juce::PopupMenu::textColourId, p[23]);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, p[42]);
    setColour (juce::PopupMenu::highlightedTextColourId, p[23]);
}
