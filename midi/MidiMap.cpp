/*
 * Keeps one atomic slot per MIDI controller holding a parameter index, or -1 when unmapped, and
 * moves it between the audio thread, the editor and XML files. The editor arms a target; the next
 * valid controller message takes it, rewrites the slots and then drives the parameter. Changes to
 * the table set a dirty flag and raise a counter, and the message thread later writes the file
 * from these, so the audio thread does no file work. initialise() must run first, because the
 * indices refer to the lists it builds.
 */
#include "midi/MidiMap.h"

#include "midi/MidiMapFiles.h"
#include "platform/FileSaves.h"

namespace k36p
{
    static const char* const rootTag = "K36MIDIMAP";
    static const char* const mapTag = "map";
    static const char* const ccAttribute = "cc";
    static const char* const paramAttribute = "param";

    // A controller number as C's atoi reads it (leading white space, a sign,
    // digits up to the first non-digit), except that it saturates instead of
    // wrapping, so a huge number can never alias a valid controller.
    static int parseControllerNumber (const juce::String& text) noexcept
    {
        // Text without digits gives 0, and " -12x" gives -12.
        auto p = text.getCharPointer();

        while (p.isWhitespace())
            ++p;

        const bool negative = (*p == '-');

        if (*p == '-' || *p == '+')
            ++p;

        juce::int64 n = 0;

        // The limit is tested before each digit, so n is at most 2147483647 when multiplied and
        // the 64-bit value cannot overflow. "4294967303", which would wrap to 7 in 32 bits, ends
        // as 2147483647 and is refused as a controller number by loadFromXml().
        for (; p.isDigit() && n <= std::numeric_limits<int>::max(); ++p)
            n = n * 10 + (*p - '0');

        n = juce::jmin (n, (juce::int64) std::numeric_limits<int>::max());
        return (int) (negative ? -n : n);
    }

    //==============================================================================
    MidiMap::MidiMap (juce::AudioProcessorValueTreeState& stateToUse)
        : state (&stateToUse)
    {
        // 0 is a valid parameter index, so an empty slot needs -1.
        for (auto& slot : ccToParam)
            slot.store (-1);
    }

    void MidiMap::initialise()
    {
        params.clear();
        paramIds.clear();

        for (auto* parameter : state->processor.getParameters())
        {
            auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);

            if (withId == nullptr)
                continue;

            auto* known = state->getParameter (withId->paramID);

            if (known != nullptr && known->isAutomatable())
            {
                // Both lists grow together, so one index names the same parameter in each; the
                // slots and the learn target rely on this.
                params.push_back (parameter);
                paramIds.add (withId->paramID);
            }
        }

        // A readable Current file with no entries still counts as loaded, so a deliberately
        // emptied mapping is not replaced by the Default one.
        if (! loadFromFile (getCurrentMidiMapFile()))
            loadFromFile (getDefaultMidiMapFile());

        // loadFromXml() marks the table as changed, so the flag has to be cleared after loading.
        dirty.store (false);
    }

    bool MidiMap::isValidIndex (int index) const noexcept
    {
        return index >= 0 && index < (int) params.size();
    }

    //==============================================================================
    void MidiMap::handleController (int controllerNumber, int value) noexcept
    {
        if (controllerNumber < 0 || controllerNumber >= numControllers)
            return;

        // Taking the target and disarming are one atomic step, so a single message consumes it.
        // Numbers out of range have returned above and leave it armed.
        const int target = learnTarget.exchange (-1);

        if (isValidIndex (target))
        {
            // A learned parameter leaves any controller it had before.
            for (auto& slot : ccToParam)
            {
                // Reset on each pass, because a failed exchange overwrites it with the slot's
                // value. The exchange clears a slot only while it still holds the target, so a
                // different value stored meanwhile by the other thread survives.
                int expected = target;
                slot.compare_exchange_strong (expected, -1);
            }

            ccToParam[(size_t) controllerNumber].store (target);
            markChanged();
        }

        // Reached after learning too, so the message that makes the mapping also moves the
        // parameter.
        const int index = ccToParam[(size_t) controllerNumber].load();

        // Scales to the host's 0 to 1 range: 127 gives 1.0 and 64 about 0.504.
        if (isValidIndex (index))
            params[(size_t) index]->setValueNotifyingHost ((float) juce::jlimit (0, 127, value) / 127.0f);
    }

    void MidiMap::handleMidiBuffer (const juce::MidiBuffer& midi) noexcept
    {
        for (const auto metadata : midi)
        {
            // Control change on any channel: status 0xBn, controller, value.
            if (metadata.numBytes >= 3 && (metadata.data[0] & 0xf0) == 0xb0)
                handleController (metadata.data[1], metadata.data[2]);
        }
    }

    //==============================================================================
    int MidiMap::indexOfParam (const juce::String& paramId) const noexcept
    {
        return paramIds.indexOf (paramId);
    }

    bool MidiMap::armLearn (const juce::String& paramId) noexcept
    {
        const int index = indexOfParam (paramId);

        if (index < 0)
            return false;

        // An unknown ID has returned above, leaving any earlier target armed.
        learnTarget.store (index);
        return true;
    }

    bool MidiMap::isLearnTarget (const juce::String& paramId) const noexcept
    {
        // Loaded once, so the index that is checked is also the one used, even if the audio thread
        // takes the target in between.
        const int target = learnTarget.load();
        return isValidIndex (target) && paramIds[target] == paramId;
    }

    int MidiMap::ccForParam (const juce::String& paramId) const noexcept
    {
        const int index = indexOfParam (paramId);

        if (index < 0)
            return -1;

        // Searches upwards, so the lowest controller is reported when a loaded file maps several
        // to one parameter.
        for (int cc = 0; cc < numControllers; ++cc)
            if (ccToParam[(size_t) cc].load() == index)
                return cc;

        return -1;
    }

    int MidiMap::getSlot (int controllerNumber) const noexcept
    {
        if (controllerNumber < 0 || controllerNumber >= numControllers)
            return -1;

        return ccToParam[(size_t) controllerNumber].load();
    }

    void MidiMap::forgetParam (const juce::String& paramId) noexcept
    {
        const int index = indexOfParam (paramId);

        if (index < 0)
            return;

        bool changed = false;

        for (auto& slot : ccToParam)
        {
            int expected = index;
            changed |= slot.compare_exchange_strong (expected, -1);
        }

        // Forgetting a parameter that has no controller leaves the map clean and causes no write.
        if (changed)
            markChanged();
    }

    void MidiMap::clearAll() noexcept
    {
        bool changed = false;

        for (auto& slot : ccToParam)
            changed |= (slot.exchange (-1) != -1);

        if (changed)
            markChanged();
    }

    std::vector<Mapping> MidiMap::getMappings() const
    {
        std::vector<Mapping> mappings;

        for (int cc = 0; cc < numControllers; ++cc)
        {
            const int index = ccToParam[(size_t) cc].load();

            if (isValidIndex (index))
                mappings.push_back ({ cc, paramIds[index] });
        }

        return mappings;
    }

    //==============================================================================
    std::unique_ptr<juce::XmlElement> MidiMap::createXml() const
    {
        auto root = std::make_unique<juce::XmlElement> (rootTag);

        for (const auto& mapping : getMappings())
        {
            auto* entry = root->createNewChildElement (mapTag);
            entry->setAttribute (ccAttribute, mapping.cc);
            entry->setAttribute (paramAttribute, mapping.paramId);
        }

        return root;
    }

    bool MidiMap::saveToFile (const juce::File& file) const
    {
        if (file == juce::File() || file.isDirectory())
            return false;

        const auto folder = file.getParentDirectory();

        if (! folder.isDirectory() && folder.createDirectory().failed())
            return false;

        // Through the project's own replace, which never waits between
        // attempts: this runs on the message thread, also from its timer.
        juce::MemoryOutputStream text;
        // The whole text is built in memory before the target file is involved.
        createXml()->writeTo (text);
        return platform::saveReplacing (file, text.getData(), text.getDataSize());
    }

    bool MidiMap::loadFromFile (const juce::File& file)
    {
        const auto root = readMidiMapXml (file);
        return root != nullptr && loadFromXml (*root);
    }

    bool MidiMap::loadFromXml (const juce::XmlElement& root)
    {
        // Checked before the slots are cleared, so a foreign document leaves the present mapping
        // intact.
        if (! root.getTagName().equalsIgnoreCase (rootTag))
            return false;

        // The document replaces the table rather than merging with it; controllers it does not
        // list end up unmapped.
        for (auto& slot : ccToParam)
            slot.store (-1);

        for (const auto* entry : root.getChildIterator())
        {
            if (! entry->getTagName().equalsIgnoreCase (mapTag) || ! entry->hasAttribute (ccAttribute))
                continue;

            const int cc = parseControllerNumber (entry->getStringAttribute (ccAttribute));
            const int index = indexOfParam (entry->getStringAttribute (paramAttribute));

            // Later entries for the same controller win.
            if (cc >= 0 && cc < numControllers && index >= 0)
                ccToParam[(size_t) cc].store (index);
        }

        markChanged();
        return true;
    }

    void MidiMap::markChanged() noexcept
    {
        dirty.store (true);
        changeCount.fetch_add (1);
    }

    bool MidiMap::saveCurrentIfDirty (bool evenWhileBackingOff)
    {
        if (! dirty.load())
            return false;

        // After a failed write the next try waits for a new change or for the
        // back-off to pass, so a file that stays unwritable costs one attempt
        // every few seconds instead of one per timer tick.
        const auto now = juce::Time::getMillisecondCounter();

        // The signed difference stays right when the 32-bit millisecond counter wraps: now
        // 4294967040 with retryAtMs 2744 gives -3000, still waiting, where a plain comparison
        // would see the time as passed.
        if (lastSaveFailed && ! evenWhileBackingOff && changeCount.load() == changeCountAtFailure
             && (juce::int32) (now - retryAtMs) < 0)
            return false;

        // Read before the flag is cleared and the table written, so a change landing during a
        // failed write makes the counts differ and the next call tries again without waiting.
        const auto changesWritten = changeCount.load();

        // Cleared before the write, not after: a change made while the file is being written sets
        // the flag again and is saved by a later call instead of being lost.
        if (! dirty.exchange (false))
            return false;

        if (saveToFile (getCurrentMidiMapFile()))
        {
            lastSaveFailed = false;
            return true;
        }

        // Keep the change pending rather than lose it.
        dirty.store (true);
        changeCountAtFailure = changesWritten;
        // The clock is read again, so the back-off runs from the end of the failed attempt.
        retryAtMs = juce::Time::getMillisecondCounter() + (juce::uint32) saveRetryBackOffMs;

        // Only the first failure after a success, or the first of all, raises the report.
        if (! lastSaveFailed)
        {
            lastSaveFailed = true;
            saveFailureToReport.store (true);
        }

        return false;
    }

    bool MidiMap::saveAsDefault() const
    {
        // Leaves the dirty flag alone, so a pending Current write still happens.
        return saveToFile (getDefaultMidiMapFile());
    }
}
