// A mapping file, loaded into the processor's MIDI map.
#include "tools/fuzz/FuzzSupport.h"

#include "midi/MidiMapFiles.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    k36fuzz::initialise();
    static const auto file = [] { auto f = k36p::getCurrentMidiMapFile(); f.getParentDirectory().createDirectory(); return f; }();

    if (k36fuzz::writeInput (file, data, size))
        k36fuzz::processor().midiMap.loadFromFile (file);

    return 0;
}
