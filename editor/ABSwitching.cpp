/*
 * Works the two compare slots in the processor's abCompare. A switch first stashes the live state
 * in the current slot, then applies the target slot or fills it from the stash; a copy overwrites
 * the other slot with the live sound. Both reach a slot through SlotRef, a bundle of references,
 * so writing to one changes abCompare itself.
 */
#include "editor/ABSwitching.h"

#include "core/ParamIDs.h"
#include "processor/PluginProcessor.h"

namespace ABSwitching
{
    namespace
    {
        int clampSlot (int slot) noexcept   { return juce::jlimit (0, 1, slot); }

        struct SlotRef
        {
            PresetData& sound;
            bool& hasValue;
            juce::String& label;
            ValueMap& values;
        };

        SlotRef slotOf (ABCompare& ab, int slot)
        {
            if (clampSlot (slot) == 0)
                return { ab.slotA, ab.hasA, ab.labelA, ab.allValuesA };

            return { ab.slotB, ab.hasB, ab.labelB, ab.allValuesB };
        }

        // Only updates an entry the map already holds and never adds one. An id that the parameter
        // tree does not know leaves the stored value as it was.
        void refreshFromLive (PluginProcessor& p, ValueMap& values, const juce::String& id)
        {
            const auto found = values.find (id);

            if (found == values.end())
                return;

            if (auto* value = p.apvts.getRawParameterValue (id))
                found->second = value->load();
        }
    }

    juce::String letter (int slot)
    {
        return clampSlot (slot) == 0 ? "A" : "B";
    }

    SwitchResult switchTo (PluginProcessor& p, int target, const juce::String& barName, ValueMap& abSnapshot)
    {
        auto& ab = p.abCompare;
        SwitchResult result;

        if (target == ab.current)
            return result;

        const auto from = clampSlot (ab.current);
        const auto to = clampSlot (target);
        auto stash = slotOf (ab, from);
        auto next = slotOf (ab, to);

        // The stash must be complete before applyPreset runs below, because that call changes the
        // live settings captured here.
        stash.label = barName;
        stash.values = abSnapshot;
        stash.sound = p.captureCurrentPreset();
        stash.hasValue = true;

        result.switched = true;

        if (next.hasValue)
        {
            p.applyPreset (next.sound);
            ab.current = to;
            result.applied = true;
            result.presetName = next.label;

            // The live Channel Mode and In/Out stand, so they never light the modified dot.
            abSnapshot = next.values;
            refreshFromLive (p, abSnapshot, ParamIDs::chanmode);
            refreshFromLive (p, abSnapshot, ParamIDs::inout);

            result.statusText = "A/B - now on " + letter (to) + ": " + next.label;
        }
        else
        {
            // The live sound already is what the empty slot receives, so nothing is applied,
            // result.applied stays false and abSnapshot is left alone.
            next.sound = stash.sound;
            next.label = stash.label;
            next.values = stash.values;
            next.hasValue = true;
            ab.current = to;
            result.presetName = barName;
            result.statusText = "A/B - " + letter (to) + " started from " + letter (from) + "; change something, then compare.";
        }

        return result;
    }

    juce::String copyOver (PluginProcessor& p, const juce::String& barName, const ValueMap& abSnapshot)
    {
        auto& ab = p.abCompare;
        const auto from = clampSlot (ab.current);
        const auto to = 1 - from;
        auto source = slotOf (ab, from);
        auto other = slotOf (ab, to);

        // Only the label and values of the current slot are renewed; its sound is captured by
        // switchTo when that slot is left.
        source.label = barName;
        source.values = abSnapshot;

        auto sound = p.capturePreset ({}, {}, false);
        sound.values.erase (ParamIDs::inout);

        other.sound = sound;
        other.hasValue = true;
        other.label = source.label;
        other.values = source.values;

        return "A/B - copied " + letter (from) + " over " + letter (to) + "; both slots now match.";
    }

    juce::String helpText (int currentSlot)
    {
        // Clamped before use, so that 1 - on is again a valid slot: 0 gives 1, and 1 gives 0.
        const auto on = clampSlot (currentSlot);

        return "A/B - two temporary compare slots; you are on " + letter (on) + ". Click " + letter (1 - on)
             + " to switch - the live settings are stashed and the other slot's restored. Load a preset into each to compare them."
               " The right cell copies " + (on == 0 ? "A over B" : "B over A") + ". Never saved.";
    }
}
