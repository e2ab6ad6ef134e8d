// The startup Default preset: read as the startup sound and applied to the
// processor, its window width read, then stored again into it.
#include "tools/fuzz/FuzzSupport.h"

#include "presets/DefaultPreset.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    k36fuzz::initialise();
    static const auto file = [] { auto f = getDefaultPresetFile(); f.getParentDirectory().createDirectory(); return f; }();

    if (! k36fuzz::writeInput (file, data, size))
        return 0;

    if (PresetData preset; readStartupDefaultPreset (preset))
        k36fuzz::processor().loadPreset (preset, "Default");

    writeDefaultWindowWidth (readDefaultWindowWidth() == 1200 ? 1300 : 1200);
    return 0;
}
