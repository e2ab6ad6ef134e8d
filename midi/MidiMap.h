#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

namespace k36p
{
    // One controller-to-parameter binding, as listed by MidiMap::getMappings.
    struct Mapping
    {
        int cc = -1;
        juce::String paramId;
    };

    //==============================================================================
    // The table from the 128 MIDI controller numbers to the processor's mappable
    // parameters, with MIDI learn.
    //
    // Threads: the audio thread calls only handleController / handleMidiBuffer,
    // which take no lock and allocate nothing of their own. Everything else runs
    // on the message thread. The slots, the learn target and the dirty flag are
    // atomics so both sides can touch them without a lock; the parameter lists
    // are written once by initialise(), before audio can run.
    class MidiMap
    {
    public:
        static constexpr int numControllers = 128;

        explicit MidiMap (juce::AudioProcessorValueTreeState& stateToUse);

        // Collects the mappable parameters (those with an ID that the state knows
        // and that are automatable, in the processor's order), then loads the
        // Current mapping, else the Default one. A loaded file is not a change.
        void initialise();

        //==============================================================================
        // Audio thread. Learns the armed target from this controller and drives the
        // parameter the controller is mapped to. Numbers outside 0..127 are ignored.
        void handleController (int controllerNumber, int value) noexcept;

        // Audio thread. Runs handleController for every control change of the
        // buffer, in buffer order; every other message is ignored.
        void handleMidiBuffer (const juce::MidiBuffer& midi) noexcept;

        //==============================================================================
        // Message thread.
        int indexOfParam (const juce::String& paramId) const noexcept;
        bool armLearn (const juce::String& paramId) noexcept;
        bool isLearnTarget (const juce::String& paramId) const noexcept;
        int ccForParam (const juce::String& paramId) const noexcept;

        void forgetParam (const juce::String& paramId) noexcept;
        void clearAll() noexcept;

        std::vector<Mapping> getMappings() const;

        // The parameter index held by a controller slot, -1 when unmapped.
        int getSlot (int controllerNumber) const noexcept;

        const juce::StringArray& getParamIds() const noexcept  { return paramIds; }
        bool isDirty() const noexcept                           { return dirty.load(); }

        //==============================================================================
        // Mapping files.
        bool saveToFile (const juce::File& file) const;
        bool loadFromFile (const juce::File& file);
        bool loadFromXml (const juce::XmlElement& root);

        // Writes the Current mapping when the table changed since the last write.
        // A failed write leaves the map dirty; it is tried again on the next
        // change, or once saveRetryBackOffMs have passed (at once when asked to,
        // as at the end of the plug-in's life). Message thread only.
        bool saveCurrentIfDirty (bool evenWhileBackingOff = false);
        static constexpr int saveRetryBackOffMs = 3000;
        bool saveAsDefault() const;

        // True once for each run of failed Current writes, for the editor's
        // status line; the retries that follow are not reported again.
        bool takeSaveFailureReport() noexcept                   { return saveFailureToReport.exchange (false); }
        static constexpr const char* saveFailedMessage =
            "MIDI - could not save the MIDI mappings. They still work here, and are saved as soon as the file can be written.";

        //==============================================================================
        // The editor's MIDI LEARN switch; the audio thread never reads it.
        bool learnMode = false;

        // The armed target (index into the mappable parameters), -1 when none.
        // The editor stores it; the next controller message takes it by exchange.
        std::atomic<int> learnTarget { -1 };

    private:
        bool isValidIndex (int index) const noexcept;
        void markChanged() noexcept;
        std::unique_ptr<juce::XmlElement> createXml() const;

        juce::AudioProcessorValueTreeState* state;
        std::vector<juce::AudioProcessorParameter*> params;
        juce::StringArray paramIds;
        std::array<std::atomic<int>, numControllers> ccToParam;
        std::atomic<bool> dirty { false };
        std::atomic<juce::uint32> changeCount { 0 };
        bool lastSaveFailed = false;
        juce::uint32 changeCountAtFailure = 0, retryAtMs = 0;
        std::atomic<bool> saveFailureToReport { false };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiMap)
    };
}
