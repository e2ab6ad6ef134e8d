#pragma once

#include <juce_core/juce_core.h>

namespace platform
{
    // Lower-cases one character with the C library's wide-character rules of
    // the C.UTF-8 locale, whatever locale the host process runs in (the plain
    // "C" locale would leave every non-ASCII letter as it is). Falls back to
    // the framework's own table when that locale is not installed.
    juce::juce_wchar toLowerWide (juce::juce_wchar character);
}
