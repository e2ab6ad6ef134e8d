#pragma once

#include <juce_core/juce_core.h>

namespace host
{
    // Hands the plug-in damaged session states through IComponent::setState, as a
    // DAW restoring a damaged or hostile session would: the framework's private
    // trailer with sizes that do not fit, a huge or deeply nested private part, a
    // huge element count. Each time the plug-in must survive and take the state in
    // front of the trailer. Prints one line per check; returns the failure count.
    int runStateChecks (const juce::File& bundle);
}
