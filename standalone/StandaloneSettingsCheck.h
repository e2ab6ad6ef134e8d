#pragma once

#include <juce_core/juce_core.h>

// The framework's stand-alone window keeps its audio setup and the plug-in's state in
// a settings file that it parses with the framework's own reader, which blocks on a
// FIFO and runs out of stack on deep nesting. The file is checked first: when it is no
// small regular file holding a well-formed settings document, it is moved aside under
// a free name beside it (kept, never deleted) and the framework starts from its
// defaults. Returns where the file went, or an empty File when it stays (a missing or
// good file).
juce::File setAsideDamagedStandaloneSettings (const juce::File& settingsFile);
