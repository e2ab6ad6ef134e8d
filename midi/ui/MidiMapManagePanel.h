#pragma once

#include "editor/widgets/PaletteLAF.h"
#include "midi/MidiMap.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace k36p
{
    //==============================================================================
    // The overlay inside the editor that lists every mapped controller with its
    // parameter: search, sort by parameter or controller, remove one mapping or
    // all of them after a confirmation, load, save and make the default.
    //
    // Message thread only. While shown it re-reads the map every 500 ms, so
    // mappings the audio thread learns appear without anyone telling it.
    class MidiMapManagePanel : public juce::Component,
                               public juce::TableListBoxModel,
                               private juce::Timer
    {
    public:
        struct Row
        {
            int cc = -1;
            juce::String paramId;
            juce::String name;
        };

        //==============================================================================
        // The dimmed layer over the whole panel with a box asking to confirm a
        // removal. While it is up nothing below it can be clicked.
        class ConfirmOverlay : public juce::Component
        {
        public:
            ConfirmOverlay();
            ~ConfirmOverlay() override;

            void paint (juce::Graphics&) override;
            void resized() override;

            // The dialog box inside the overlay, for an overlay of the given size.
            static juce::Rectangle<int> getBoxBounds (int overlayWidth, int overlayHeight);

            juce::String message;
            std::function<void()> onConfirm, onCancel;
            juce::TextButton deleteButton { "Delete" }, cancelButton { "Cancel" };

        private:
            JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfirmOverlay)
        };

        //==============================================================================
        // The five buttons' look: the panel's palette look with a font that grows with the button.
        class PanelLAF : public PaletteLAF
        {
        public:
            juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
        };

        //==============================================================================
        // The search box keeps its prompt while it has the keyboard focus and is empty:
        // the panel gives it the focus when it opens, so the prompt would otherwise
        // never be seen.
        class SearchBox : public juce::TextEditor
        {
        public:
            void setPrompt (const juce::String& text, juce::Colour colour);
            void paintOverChildren (juce::Graphics&) override;

        private:
            juce::Colour promptColour;
        };

        //==============================================================================
        // The parameter state gives each mapped parameter its display name.
        MidiMapManagePanel (MidiMap&, juce::AudioProcessorValueTreeState&);
        ~MidiMapManagePanel() override;

        // Set by the editor: the "Load...", "Save..." and "Close" buttons.
        std::function<void()> onLoad, onSave, onClose;

        // Re-reads the map, keeping the search text and the sort order.
        void refresh();

        void rebuildRows();
        void applyFilter();
        void sortRows();
        void confirmClearAll();
        void showConfirm (const juce::String& message, std::function<void()> action);

        const std::vector<Row>& getShownRows() const noexcept { return shownRows; }

        // Where the editor puts the panel: 0.55 x 0.6 of its size within fixed limits, centred.
        static juce::Rectangle<int> boundsInEditor (int editorWidth, int editorHeight);

        //==============================================================================
        void visibilityChanged() override;
        void paint (juce::Graphics&) override;
        void paintOverChildren (juce::Graphics&) override;
        void resized() override;

        int getNumRows() override;
        void paintRowBackground (juce::Graphics&, int rowNumber, int width, int height, bool rowIsSelected) override;
        void paintCell (juce::Graphics&, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;
        void cellClicked (int rowNumber, int columnId, const juce::MouseEvent&) override;
        void sortOrderChanged (int newSortColumnId, bool isForwards) override;

        // Column ids of the table.
        enum ColumnIds { parameterColumn = 1, ccColumn, channelColumn, modeColumn, clearColumn };

        juce::Label title;
        SearchBox searchBox;
        juce::TableListBox table;
        juce::TextButton clearAllButton { "Clear All" }, loadButton { "Load..." }, saveButton { "Save..." },
                         setDefaultButton { "Set As Default" }, closeButton { "Close" };

    private:
        void timerCallback() override;
        void updateTable();
        std::array<juce::TextButton*, 5> buttons() noexcept;

        MidiMap& map;
        juce::AudioProcessorValueTreeState& state;
        std::vector<Row> rows, shownRows;
        int sortColumn = ccColumn;
        bool sortForwards = true;

        PaletteLAF panelLaf;
        PanelLAF buttonLaf;
        ConfirmOverlay confirmation;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiMapManagePanel)
    };
}
