// One pass of the bank index over a folder of fuzzed presets, then a second pass
// that reuses the first: the input is cut into up to six files, in the root, in
// folders, under the names the pass treats specially.
#include "tools/fuzz/FuzzSupport.h"

#include "browser/BankIndex.h"
#include "presets/PresetBank.h"

#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    k36fuzz::initialise();
    static const auto root = getPresetBankRoot();
    static const char* const names[] = { "Warm.K36Preset", "Sub/Lead.K36Preset", "Sub/Deep/Pad.k36preset",
                                         "Lead_temp1a2b.K36Preset", "Sub/x_tempABCD.K36Preset", "Default.K36Preset" };

    root.deleteRecursively();
    root.createDirectory();

    FuzzedDataProvider input (data, size);
    for (const auto* name : names)
    {
        if (input.remaining_bytes() == 0)
            break;

        const auto bytes = input.ConsumeRandomLengthString (size);
        const auto file = root.getChildFile (name);
        file.getParentDirectory().createDirectory();
        k36fuzz::writeInput (file, reinterpret_cast<const uint8_t*> (bytes.data()), bytes.size());
    }

    const auto first = buildBankIndex (root, nullptr, {});
    const auto second = buildBankIndex (root, first.get(), {});
    juce::ignoreUnused (second);
    return 0;
}
