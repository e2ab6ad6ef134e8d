#include "processor/PluginProcessor.h"
#include "processor/ParamIDs.h"

// Stub: the preset operations (capture with roles, the startup Default file
// written at construction and applied once) replace this file.

PresetData PluginProcessor::capturePreset (const juce::String& name, const juce::String& note, bool withoutRole) const
{
    const int mode = effectiveChannelMode.load();
    const int role = (mode >= 1 && mode <= 4) ? mode : 0;

    PresetData preset;
    preset.name = name;
    preset.note = note;
    preset.hasRole = ! withoutRole && role != 0;
    preset.role = preset.hasRole ? role : 0;

    for (const auto& id : paramIds)
    {
        if (id == ParamIDs::inout)
            continue;

        if (id == ParamIDs::chanmode)
        {
            if (! withoutRole)
                preset.values[id] = (float) role;
            continue;
        }

        if (auto* value = apvts.getRawParameterValue (id))
            preset.values[id] = value->load();
    }

    preset.isolate = withoutRole ? false : isolateOn.load();
    return preset;
}

void PluginProcessor::writeStartupDefaultPreset()
{
    // Stub: writes the Default preset file when it is missing.
}

void PluginProcessor::applyStartupDefaultOnce()
{
    if (startupDefaultApplied)
        return;

    startupDefaultApplied = true;
    // Stub: reads the Default preset file and loads it under the name "Default".
}
