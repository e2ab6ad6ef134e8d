// The host state: setStateInformation, then a save of whatever it left.
#include "tools/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    k36fuzz::initialise();
    auto& p = k36fuzz::processor();
    p.setStateInformation (data, (int) juce::jmin (size, (size_t) 1 << 20));

    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    return 0;
}
