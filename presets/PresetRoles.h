#pragma once

#include <juce_core/juce_core.h>

// A role is the channel mode a preset was made for: 1 MID, 2 SIDE, 3 L, 4 R;
// no role (0) means the whole stereo pair. It shows as a suffix on the name
// ("Warm — MID") and a sentence at the start of the note.

// "MID", "SIDE", "L", "R", or "NONE" for any other value.
const char* roleName (int role);

// The four name suffixes (separator, then the role's name) in the order
// MID, SIDE, L, R; built once.
const juce::StringArray& getRoleSuffixes();

// The name with every trailing role suffix removed and, when applyRole is
// set and role is not 0, the role's suffix added.
juce::String applyRoleToName (const juce::String& name, bool applyRole, int role);

// The note with every leading role sentence removed and, when applyRole is
// set and role is not 0, the role's sentence put in front.
juce::String applyRoleToNote (const juce::String& note, bool applyRole, int role);
