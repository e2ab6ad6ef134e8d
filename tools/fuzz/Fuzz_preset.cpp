// A preset file in the bank: the reader, and the partial rewrite of an accepted one.
#include "tools/fuzz/FuzzSupport.h"

#include "presets/PresetBank.h"
#include "presets/PresetFile.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    k36fuzz::initialise();
    static const auto file = getPresetBankRoot().getChildFile ("Fuzz.K36Preset");

    if (! k36fuzz::writeInput (file, data, size))
        return 0;

    if (PresetData preset; readPresetFile (file, preset))
        rewritePresetNoteAndTags (file, preset.note, preset.tags);

    return 0;
}
