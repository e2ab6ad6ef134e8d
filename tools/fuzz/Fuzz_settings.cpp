// The global settings file: the tooltip switch and the favourites, with the
// favourites resolved against a small bank and pruned.
#include "tools/fuzz/FuzzSupport.h"

#include "platform/PlatformFolders.h"
#include "presets/Favourites.h"
#include "presets/PresetBank.h"
#include "processor/ProcessorSettings.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    k36fuzz::initialise();
    static const auto file = [] { auto f = platform::globalSettingsFile(); f.getParentDirectory().createDirectory(); return f; }();
    static const bool bank = []
    {
        for (const auto* name : { "A.K36Preset", "Sub/B.K36Preset" })
            getPresetBankRoot().getChildFile (name).create();
        return true;
    }();
    juce::ignoreUnused (bank);

    if (k36fuzz::writeInput (file, data, size))
    {
        readTooltipSwitch();
        loadFavourites();
        getFavouriteFiles();
        pruneMissingFavourites (true);
    }

    return 0;
}
