#pragma once

#include <juce_core/juce_core.h>

// Preset files and states may name parameters by short names ("bass",
// "chanmode"). Returns the full parameter ID for one of the eleven short
// names (exact match; Amp has none) and any other text unchanged.
// Safe on any thread.
juce::String resolveParamId (const juce::String& id);
