/*
 * Captures the current sound as a preset, applies presets back through host gestures, and keeps
 * the record of which preset is loaded. Loading first compares stored with current values, then
 * sets the parameters, and lastly asks the matcher and engines to start over if the sound really
 * changed. Channel Mode and isolate form a preset's role, which can be left out when capturing or
 * applied alone. The loaded name, path, file time and startup error text are shared under
 * stateLock, which is held only for the short assignments and reads.
 */
#include "processor/PluginProcessor.h"
#include "core/ParamIDs.h"
#include "platform/FileTimes.h"
#include "presets/DefaultPreset.h"
#include "presets/PresetRoles.h"

#include <cmath>

namespace
{
    // The value the parameter would hold after being set to `plain`: clamped
    // and snapped by its range, as the host sees it.
    float snappedPlainValue (const juce::RangedAudioParameter& param, float plain)
    {
        // For Bass, 0.12345 becomes 0.123 and 1.7 becomes 1. Comparing in this form stops a stored
        // value that merely lacks rounding from looking like a change.
        return param.convertFrom0to1 (param.convertTo0to1 (plain));
    }

    float currentPlainValue (const juce::RangedAudioParameter& param)
    {
        // Uses the same conversion back to plain units as snappedPlainValue, which is what makes
        // an exact float comparison between the two workable.
        return param.convertFrom0to1 (param.getValue());
    }

    // True when setting the stored value would change the parameter. A NaN on
    // either side counts as a change.
    bool storedValueDiffers (const juce::AudioProcessorValueTreeState& state, const PresetData& preset,
                             const juce::String& id)
    {
        // An id absent from the preset or unknown to this plugin counts as unchanged, because
        // applyPreset would not set it either.
        const auto entry = preset.values.find (id);
        if (entry == preset.values.end())
            return false;

        auto* param = state.getParameter (id);
        if (param == nullptr)
            return false;

        const float current = currentPlainValue (*param);
        if (! std::isfinite (entry->second) || ! std::isfinite (current))
            return true;

        return snappedPlainValue (*param, entry->second) != current;
    }

    bool anyStoredValueDiffers (const juce::AudioProcessorValueTreeState& state, const PresetData& preset,
                                std::initializer_list<const juce::String*> ids)
    {
        for (const auto* id : ids)
            if (storedValueDiffers (state, preset, *id))
                return true;

        return false;
    }

    // One host gesture: begin, set with notification, end. An equal or
    // unusable value sends nothing.
    void setAsGesture (juce::RangedAudioParameter& param, float plain)
    {
        // Tested before the conversion so that a NaN in a preset cannot reach the host; the
        // parameter keeps its value.
        if (! std::isfinite (plain))
            return;

        const float normalised = param.convertTo0to1 (plain);
        // Returning before the gesture begins keeps begin and end paired, and spares the host
        // empty automation entries and undo steps.
        if (param.convertFrom0to1 (normalised) == currentPlainValue (param))
            return;

        param.beginChangeGesture();
        param.setValueNotifyingHost (normalised);
        param.endChangeGesture();
    }
}

//==============================================================================
PresetData PluginProcessor::capturePreset (const juce::String& name, const juce::String& note, bool withoutRole) const
{
    // Taken from the parameter tree, so the role and the stored values come from the same source.
    // It is 0 for stereo and for any layout without two inputs.
    const int role = getRoleChannelMode();

    PresetData preset;
    preset.hasRole = ! withoutRole && role != 0;
    preset.role = preset.hasRole ? role : 0;

    for (const auto& id : paramIds)
    {
        // In/Out is neither captured nor applied, so switching presets does not alter the
        // listener's comparison state.
        if (id == ParamIDs::inout)
            continue;

        if (id == ParamIDs::chanmode)
        {
            // A mono bus stores STEREO.
            if (! withoutRole)
                preset.values[id] = (float) role;
            continue;
        }

        if (auto* value = apvts.getRawParameterValue (id))
            preset.values[id] = value->load();
    }

    // Isolate belongs to the role, so a preset captured without one stores it as off.
    preset.isolate = withoutRole ? false : isolateOn.load();
    preset.name = applyRoleToName (name, preset.hasRole, preset.role);
    preset.note = applyRoleToNote (note, preset.hasRole, preset.role);
    return preset;
}

PresetData PluginProcessor::captureCurrentPreset() const
{
    return capturePreset ({}, {}, false);
}

// Unlike capturePreset, this includes In/Out and the raw Channel Mode value, even on a mono
// layout.
std::map<juce::String, float> PluginProcessor::getAllPlainValues() const
{
    std::map<juce::String, float> values;

    for (const auto& id : paramIds)
        if (auto* value = apvts.getRawParameterValue (id))
            values[id] = value->load();

    return values;
}

//==============================================================================
void PluginProcessor::applyPreset (const PresetData& preset)
{
    // A Match switched off just before is not handed over into the new sound's
    // Output dB; cleared first, so no block in between can compute it.
    matchHandOverArmed.store (false);

    // Both comparisons must happen before the loop below, since afterwards the parameters already
    // hold the preset's values. Load counts for the matcher but not for the circuit; trims and
    // switches count for neither.
    const bool matcherChange = anyStoredValueDiffers (apvts, preset, { &ParamIDs::bass, &ParamIDs::treble, &ParamIDs::ztap,
                                                                      &ParamIDs::source, &ParamIDs::version, &ParamIDs::load });
    const bool circuitChange = anyStoredValueDiffers (apvts, preset, { &ParamIDs::bass, &ParamIDs::treble, &ParamIDs::ztap,
                                                                      &ParamIDs::source, &ParamIDs::version });

    for (const auto& [id, value] : preset.values)
    {
        if (id == ParamIDs::inout)
            continue;

        if (auto* param = apvts.getParameter (id))
            setAsGesture (*param, value);
    }

    if (preset.isolate != isolateOn.load())
        setIsolate (preset.isolate);

    // Requested after the parameters are set, so that the matcher starts over on the new sound and
    // not on the old one.
    if (matcherChange)
        matcherResetRequested.store (true);

    if (circuitChange)
        ++recomputeCounter;
}

void PluginProcessor::loadPreset (const PresetData& preset, const juce::String& name)
{
    auto copy = preset;
    // emplace leaves an existing entry alone, so a preset that does carry a Channel Mode keeps it.
    // The copy is needed because the caller's preset is const.
    copy.values.emplace (ParamIDs::chanmode, 0.0f);   // a preset without a role plays on the whole pair
    applyPreset (copy);
    abCompare.resetBoth (name);
}

void PluginProcessor::applyPresetRole (const PresetData& preset)
{
    if (preset.isolate != isolateOn.load())
        setIsolate (preset.isolate);

    // A preset without a Channel Mode leaves the current one in place here, whereas loadPreset
    // would switch to stereo.
    if (const auto mode = preset.values.find (ParamIDs::chanmode); mode != preset.values.end())
        if (auto* param = apvts.getParameter (ParamIDs::chanmode))
            setAsGesture (*param, mode->second);
}

//==============================================================================
void PluginProcessor::writeStartupDefaultPreset()
{
    // The helper gets a callback, so the sound is captured only if it asks for it, and without a
    // role. Its work runs before the lock is taken; just the resulting message is stored under it.
    auto message = ensureStartupDefaultPreset ([this] (const juce::String& name, const juce::String& note)
                                               {
                                                   return capturePreset (name, note, true);
                                               });

    const juce::ScopedLock lock (stateLock);
    startupErrorText = std::move (message);
}

void PluginProcessor::applyStartupDefaultOnce()
{
    if (startupDefaultApplied)
        return;

    // Set before reading, so a failed read is not tried again by later calls.
    startupDefaultApplied = true;

    // The reader already leaves out Channel Mode, the role and isolate.
    PresetData preset;
    if (! readStartupDefaultPreset (preset))
        return;

    loadPreset (preset, "Default");

    // Locked only after loadPreset has returned, because setting parameters calls into the host
    // and listeners, which should not run while stateLock is held.
    const juce::ScopedLock lock (stateLock);
    loadedPresetName = "Default";
}

bool PluginProcessor::stateLacksUiWidth() const
{
    // Tests for presence and not value, so a stored width of 0 still counts as present.
    return ! apvts.state.hasProperty (ProductStrings::uiWidthKey);
}

//==============================================================================
void PluginProcessor::setLoadedPreset (const juce::File& file, const juce::String& name)
{
    // The file system is queried before locking, so a slow disk does not hold up other users of
    // stateLock. The three fields then change together.
    const auto modTime = platform::lastWriteTimeMsOrZero (file);

    const juce::ScopedLock lock (stateLock);
    loadedPresetPath = file.getFullPathName();
    loadedPresetModTimeMs = modTime;
    loadedPresetName = name;
}

juce::String PluginProcessor::getLoadedPresetName() const
{
    // The returned string is copied while the lock is held. Name and path are fetched by separate
    // calls, so a load in between can make them belong to different presets.
    const juce::ScopedLock lock (stateLock);
    return loadedPresetName;
}

juce::String PluginProcessor::getLoadedPresetPath() const
{
    const juce::ScopedLock lock (stateLock);
    return loadedPresetPath;
}

void PluginProcessor::clearLoadedPreset()
{
    // Path and time are cleared together, so no old file time is left without its path; the name
    // is not touched. clearRescueSnapshot runs with stateLock held.
    const juce::ScopedLock lock (stateLock);
    loadedPresetPath.clear();
    loadedPresetModTimeMs = 0;
    clearRescueSnapshot();
}
