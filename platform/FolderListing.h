#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <string_view>

namespace platform
{
    // Calls back with the name of everything in the folder that is not a
    // folder or a link to one, and whether it is a symbolic link: what
    // juce::RangedDirectoryIterator lists with File::findFiles and "*"
    // (hidden names too, a dangling link too). Entries are looked at through
    // the folder's own descriptor, so a folder of many files costs no path
    // lookup per file. False when the folder cannot be opened.
    bool forEachFileIn (const juce::File& folder, const std::function<void (std::string_view name, bool isLink)>& visit);
}
