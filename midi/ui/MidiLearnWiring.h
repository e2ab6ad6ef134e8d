#pragma once

#include "editor/widgets/PaletteLAF.h"
#include "midi/MidiMap.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

namespace k36p
{
    //==============================================================================
    // Connects the editor's controls to MIDI learn: while learn mode is on a press
    // on a learnable control arms it instead of moving it, and a right press on a
    // mapped knob or switch offers to forget its controllers. Every change
    // repaints the editor, whose learn marks show the armed control.
    //
    // Owned by the editor, which outlives the controls that hold the hooks.
    // Message thread only; the learning itself happens on the audio thread.
    class MidiLearnWiring
    {
    public:
        // A control and the parameter it learns.
        using Learnable = std::pair<juce::Component*, juce::String>;

        MidiLearnWiring (MidiMap& map, juce::Component& editor);

        // Installs the hooks of the mappable candidates and returns those, in order.
        // A control is an MSlider or MToggleButton (press hooks) or a ModeButton.
        std::vector<Learnable> wire (const std::vector<Learnable>& candidates);

        void arm (const juce::String& paramId);

        // Offers "MIDI Forget (CC n)" at the control when its parameter is mapped;
        // false (nothing shown) when it is not, so the press goes to the control.
        bool showForgetMenu (juce::Component& control, const juce::String& paramId);

        // The forget menu for a parameter whose lowest controller is cc, in the editor's palette.
        juce::PopupMenu createForgetMenu (int cc);
        static constexpr int forgetItemId = 1;

        // What the forget menu does when it closes: its item unmaps every
        // controller of the parameter and writes the Current mapping.
        void handleForgetMenuResult (int result, const juce::String& paramId);

    private:
        void installHooks (const Learnable&);

        MidiMap& map;
        juce::Component& editor;
        juce::SharedResourcePointer<PaletteLAF> menuLaf;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiLearnWiring)
    };
}
