/*
 * Translates short parameter names into full IDs through a fixed table, passing other text
 * through.
 */
#include "presets/ParamIdAliases.h"
#include "core/ParamIDs.h"

#include <map>

juce::String resolveParamId (const juce::String& id)
{
    // Built on the first call, which C++ makes thread-safe for a local static, and only read after
    // that, so lookups need no lock.
    static const std::map<juce::String, juce::String> fullIds {
        { "bass",     ParamIDs::bass },
        { "treble",   ParamIDs::treble },
        { "ztap",     ParamIDs::ztap },
        { "source",   ParamIDs::source },
        { "input",    ParamIDs::input },
        { "output",   ParamIDs::output },
        { "load",     ParamIDs::load },
        { "version",  ParamIDs::version },
        { "chanmode", ParamIDs::chanmode },
        { "inout",    ParamIDs::inout },
        { "match",    ParamIDs::match },
    };

    const auto found = fullIds.find (id);
    return found != fullIds.end() ? found->second : id;
}
