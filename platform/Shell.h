#pragma once

#include <juce_core/juce_core.h>

namespace platform
{
    // Each of these hands its target to the desktop's opener (xdg-open) and returns
    // false when the target is missing, when the system has no opener, or when the
    // opener reports that no application takes it. An opener still busy after a moment
    // counts as having opened it.

    // Opens a document or folder with the desktop's default application.
    bool openWithShell (const juce::File& document);

    // Opens a web page in the default browser.
    bool openInBrowser (const juce::URL& page);

    // Shows a folder, or the folder that holds a file, in the file manager.
    bool revealInFileManager (const juce::File& item);
}
