/*
 * Loads a preset from disk into the processor for tests; a failed read leaves this helper before
 * the processor is touched, but the calling test carries on.
 */
#include "tests/browser/BankOpsTestHelpers.h"
#include "presets/PresetFile.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace k36test
{
    void loadFromBank (PluginProcessor& processor, const juce::File& preset)
    {
        PresetData record;
        ASSERT_TRUE (readPresetFile (preset, record)) << preset.getFullPathName();
        processor.takeRescueSnapshot();
        processor.loadPreset (record, record.name);
        processor.setLoadedPreset (preset, record.name);
    }
}
