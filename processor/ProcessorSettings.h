#pragma once

#include <juce_core/juce_core.h>
#include <atomic>

// Whether the editor shows hover help. One flag for every instance in the
// process: read from the global settings once, toggled by any editor.
extern std::atomic<int> tooltipsEnabled;

// The "tooltip_on" value of the global settings file: 1 or 0, and 0 for a
// missing file, a missing key or any other value.
int readTooltipSwitch();

// Moves settings files that older versions left beside the Settings folder
// (in the product folder or the vendor folder) into it. A file that already
// exists in the Settings folder wins; failures are ignored.
void migrateSettingsFiles();

// The two once-per-process steps of the first processor construction. They
// block concurrent constructors until the first has finished.
void migrateSettingsFilesOnce();
void loadTooltipSwitchOnce();
