#include "editor/PluginEditor.h"

#include "editor/ABSwitching.h"

// The A/B strip's operations. The slots live in the processor; the editor
// keeps abSnapshot, the values the modified dot compares against.

juce::String PluginEditor::presetBarName() const
{
    return bankBar->getPresetName();
}

void PluginEditor::switchAB (int targetSlot)
{
    const auto result = ABSwitching::switchTo (processor, targetSlot, presetBarName(), abSnapshot);

    if (! result.switched)
        return;

    if (result.applied)
        bankBar->setPresetName (result.presetName);

    // Held like the bar's messages, or the strip's own hover text would replace it at once.
    showMessage (result.statusText, messageHoldMs);
    abStrip.setCurrent (processor.abCompare.current);
    updateModifiedDot();
    refreshAbHelp();
}

void PluginEditor::copyAB()
{
    showMessage (ABSwitching::copyOver (processor, presetBarName(), abSnapshot), messageHoldMs);
}

void PluginEditor::refreshAbHelp()
{
    hoverTexts[&abStrip] = ABSwitching::helpText (processor.abCompare.current);

    if (isMouseOverControl (abStrip) && ! messageHolds())
        showHoverText (&abStrip);
}

void PluginEditor::snapshotLiveValues()
{
    abSnapshot = processor.getAllPlainValues();
}
