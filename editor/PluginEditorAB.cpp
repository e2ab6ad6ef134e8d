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

    // A/B messages hold no time of their own.
    statusText = result.statusText;
    abStrip.setCurrent (processor.abCompare.current);
    updateModifiedDot();
    refreshAbHelp();
    repaint();
}

void PluginEditor::copyAB()
{
    statusText = ABSwitching::copyOver (processor, presetBarName(), abSnapshot);
    repaint();
}

void PluginEditor::refreshAbHelp()
{
    hoverTexts[&abStrip] = ABSwitching::helpText (processor.abCompare.current);

    if (isMouseOverControl (abStrip))
        showHoverText (&abStrip);
}

void PluginEditor::snapshotLiveValues()
{
    abSnapshot = processor.getAllPlainValues();
}
