/*
 * Gives the processor tests short ways to fake a plug-in wrapper, read and set parameters by plain
 * value, build and store presets, and carry state through the host's binary block. Lookups are
 * guarded by jassert, which checks in debug builds only, so callers must pass ids that exist. The
 * bank helpers work on the real folder returned by getPresetBankRoot, so what one test writes
 * there stays until emptyPresetBank runs.
 */
#include "tests/processor/PresetTestHelpers.h"
#include "presets/PresetBank.h"
#include "presets/PresetFile.h"

namespace k36test
{
    ScopedWrapperType::ScopedWrapperType (juce::AudioProcessor::WrapperType type)
        : saved (juce::PluginHostType::jucePlugInClientCurrentWrapperType)
    {
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = type;
        juce::AudioProcessor::setTypeOfNextNewPlugin (type);
    }

    ScopedWrapperType::~ScopedWrapperType()
    {
        // Only the client wrapper type was saved. The type for the next new processor goes back to
        // undefined instead, so nested scopes would not restore the outer one.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = saved;
    }

    float plainValue (const PluginProcessor& p, const juce::String& paramId)
    {
        auto* value = p.apvts.getRawParameterValue (paramId);
        jassert (value != nullptr);
        return value->load();
    }

    void setPlain (PluginProcessor& p, const juce::String& paramId, float plain)
    {
        auto* param = p.apvts.getParameter (paramId);
        jassert (param != nullptr);
        // The host interface takes normalised values, so the plain value is mapped through the
        // parameter's own range first.
        param->setValueNotifyingHost (param->convertTo0to1 (plain));
    }

    PresetData makePreset (std::map<juce::String, float> values, bool isolate)
    {
        PresetData preset;
        preset.values = std::move (values);
        preset.isolate = isolate;
        return preset;
    }

    juce::File writeBankPreset (const juce::String& key, const PresetData& preset)
    {
        const auto file = getPresetBankRoot().getChildFile (key);
        // The write stays outside the jassert, whose expression is not evaluated in release
        // builds; inside it, the file would not be written there.
        const bool written = writePresetFile (file, preset);
        jassert (written);
        juce::ignoreUnused (written);
        return file;
    }

    void emptyPresetBank()
    {
        // The search itself is not recursive: it lists the root's direct children, and
        // deleteRecursively then takes each folder with its contents.
        for (const auto& entry : juce::RangedDirectoryIterator (getPresetBankRoot(), false, "*",
                                                                juce::File::findFilesAndDirectories))
            entry.getFile().deleteRecursively();
    }

    juce::MemoryBlock binaryStateFromXml (const juce::String& xmlText)
    {
        juce::MemoryBlock block;
        const auto xml = juce::parseXML (xmlText);
        jassert (xml != nullptr);
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
        return block;
    }

    juce::MemoryBlock saveState (PluginProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    void restoreState (PluginProcessor& p, const juce::MemoryBlock& block)
    {
        p.setStateInformation (block.getData(), (int) block.getSize());
    }
}
