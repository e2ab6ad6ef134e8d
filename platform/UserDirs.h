#pragma once

#include <juce_core/juce_core.h>

namespace platform
{
    // The folder the desktop's ~/.config/user-dirs.dirs names for a key such as
    // "XDG_DOCUMENTS_DIR", by the framework's own rules: the first line that starts
    // with the key (after leading white space) and names an existing folder, with
    // "$HOME" replaced and quotes removed; else the fallback ("~/Documents").
    // Unlike the framework, the file is read only when it is a small regular
    // file (a link to one is followed): a FIFO, a device or a huge file in its
    // place gives the fallback instead of a hang or gigabytes read.
    juce::File resolveUserDir (const juce::String& key, const juce::String& fallback);
}
