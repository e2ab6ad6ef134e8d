#pragma once

#include <juce_core/juce_core.h>

// The PDF user guides in the shared documents folder, by guide code: "EN",
// "DE", "JA" for the print guides, "EN_D", "DE_D", "JA_D" for the dark ones.
namespace UserGuides
{
    // What the status line shows when a guide is not there.
    extern const juce::String notInstalledMessage;   // "MANUALS - that guide is not installed yet."

    // True when the file is there as a file (not a folder).
    bool isInstalled (const juce::File& guide);
}

// <documents>/Tervoss/K36 Orlecant/User Guides/K36 Orlecant User Guide-<code>.pdf;
// an empty file when the system names no documents folder.
juce::File getUserGuideFile (const juce::String& code);
