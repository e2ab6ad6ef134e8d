#pragma once

#include "platform/OpenerWatch.h"

#include <juce_core/juce_core.h>

namespace platform
{
    // Each of these hands its target to the desktop's opener (xdg-open) and returns at
    // once, on the message thread. The answer is false when the target is missing or the
    // system has no opener (given before the call returns), or when the opener reports
    // that no application takes the target (given when it exits). An opener still busy
    // after OpenerWatch::answerWithinMs counts as having opened it.
    using OpenerAnswer = OpenerWatch::Answer;

    // Opens a document or folder with the desktop's default application.
    void openWithShell (const juce::File& document, OpenerAnswer onAnswer);

    // Opens a web page in the default browser.
    void openInBrowser (const juce::URL& page, OpenerAnswer onAnswer);

    // Shows a folder, or the folder that holds a file, in the file manager.
    void revealInFileManager (const juce::File& item, OpenerAnswer onAnswer);
}
