#pragma once

#include "midi/MidiMap.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace k36p
{
    //==============================================================================
    // Connects the editor's controls to MIDI learn: while learn mode is on a press
    // on a learnable control arms it instead of moving it, a right press on a
    // mapped knob or switch offers to forget its controller, and the editor is
    // repainted every 100 ms so the learn marks follow the armed target and the
    // mappings the audio thread learns.
    //
    // Owned by the editor, which outlives the controls that hold the hooks.
    // Message thread only; the learning itself happens on the audio thread.
    class MidiLearnWiring : private juce::Timer
    {
    public:
        struct Learnable
        {
            juce::Component* control = nullptr;
            juce::String paramId;
        };

        static constexpr int learnRepaintIntervalMs = 100;

        MidiLearnWiring (MidiMap& map, juce::Component& editor);
        ~MidiLearnWiring() override;

        // Keeps the mappable candidates, in order, and installs their hooks. A
        // control is an MSlider or MToggleButton (press hooks) or a ModeButton.
        void wire (const std::vector<Learnable>& candidates);
        const std::vector<Learnable>& getLearnables() const noexcept { return learnables; }

        // The MIDI LEARN switch. Off drops an armed target and writes the Current
        // mapping when learning changed it.
        void setLearnMode (bool shouldBeOn);

        // Learn mode lives in the map, so a new editor picks up where the last one was.
        void resumeFromMap();

        bool isRepainting() const noexcept { return isTimerRunning(); }

        void arm (const juce::String& paramId);

        // Offers "MIDI Forget (CC n)" at the control when its parameter is mapped;
        // false (nothing shown) when it is not, so the press goes to the control.
        bool showForgetMenu (juce::Component& control, const juce::String& paramId);

        // Unmaps every controller of the parameter, as the forget menu does.
        void forget (const juce::String& paramId);

        // The forget menu for a parameter whose lowest controller is cc.
        static juce::PopupMenu createForgetMenu (int cc);
        static constexpr int forgetItemId = 1;

        // What the forget menu does when it closes with a result.
        void handleForgetMenuResult (int result, const juce::String& paramId);

    private:
        void timerCallback() override;
        void installHooks (const Learnable&);

        MidiMap& map;
        juce::Component& editor;
        std::vector<Learnable> learnables;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiLearnWiring)
    };
}
