#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// What the editor does while a panel covers it (the About window, the MIDI
// mappings panel): a blurred picture of the whole window to paint behind the
// panel, and the list of children it hid so that exactly those come back.
namespace OverlaySnapshot
{
    // Safe pointers: a child deleted while hidden is simply skipped on restore.
    using HiddenChildren = std::vector<juce::Component::SafePointer<juce::Component>>;

    // The editor with its children at scale 1, blurred by a 7 x 7 Gaussian of
    // radius 3. Invalid for an editor without area.
    juce::Image makeBlurred (juce::Component& editor);

    // Hides every visible child except the panel itself and the host's resize
    // corner, in child order, and lists them. Does nothing while the list still
    // holds children from an earlier overlay, so two overlays can overlap.
    void hideChildren (juce::Component& editor, const juce::Component* panel, HiddenChildren& hidden);

    // Shows the listed children again, in order, and empties the list.
    void restoreChildren (HiddenChildren& hidden);
}
