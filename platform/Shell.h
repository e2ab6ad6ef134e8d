#pragma once

#include <juce_core/juce_core.h>

namespace platform
{
    // Opens a document or folder with the desktop's default application
    // (xdg-open). Returns false when no file or folder exists at the path or
    // nothing could be started.
    bool openWithShell (const juce::File& document);

    // Opens a web page in the default browser.
    bool openInBrowser (const juce::URL& page);
}
