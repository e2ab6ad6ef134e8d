// The global settings file: the tooltip switch and the favourites.
#include "tools/fuzz/FuzzSupport.h"

#include "platform/PlatformFolders.h"
#include "presets/Favourites.h"
#include "processor/ProcessorSettings.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    k36fuzz::initialise();
    // Looked up once, after initialise() has moved HOME; the folder is made here because
    // writeInput() only opens the file and can't create missing parents.
    static const auto file = [] { auto f = platform::globalSettingsFile(); f.getParentDirectory().createDirectory(); return f; }();

    if (k36fuzz::writeInput (file, data, size))
    {
        readTooltipSwitch();
        loadFavourites();
    }

    return 0;
}
