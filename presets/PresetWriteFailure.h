#pragma once

#include <juce_core/juce_core.h>

// Why a preset could not be written, as one or more sentences to put after
// a failure message: the refusal of checkPresetWriteTarget when it has one,
// else what the file system says when something is written into the
// target's folder (full, read-only, no permission, no folder there). Empty
// when the folder takes a write and no reason can be told.
juce::String describePresetWriteFailure (const juce::File& target);
