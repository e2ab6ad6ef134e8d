#include "editor/PluginEditor.h"
#include "presets/DefaultPreset.h"
#include "core/ParamIDs.h"

// The window keeps 909:495, from 909 pixels wide (or less on a small display)
// up to the artwork's own 1818, and at most nine tenths of the display.

const juce::Displays::Display* PluginEditor::findDisplay() const
{
    return juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds());
}

int PluginEditor::getMaxWidthForDisplay (const juce::Displays::Display* display)
{
    const auto area = display != nullptr ? display->userArea
                                         : juce::Desktop::getInstance().getDisplays().getTotalBounds (true);

    const auto byHeight = juce::roundToInt ((float) area.getHeight() * 0.9f * logicalWidth / logicalHeight);
    const auto byWidth = juce::roundToInt ((float) area.getWidth() * 0.9f);
    return juce::jmin (maximumWidth, byHeight, byWidth);
}

void PluginEditor::applySizeLimits()
{
    cachedDisplay = findDisplay();
    const auto maxW = getMaxWidthForDisplay (cachedDisplay);
    const auto maxH = juce::roundToInt ((float) maxW * logicalHeight / logicalWidth);

    // Also re-applies the current bounds through the constrainer.
    setResizeLimits (juce::jmin (minimumWidth, maxW), juce::jmin ((int) logicalHeight, maxH), maxW, maxH);
}

int PluginEditor::getInitialWidth()
{
    int width = 0;
    {
        const juce::ScopedLock sl (processor.stateLock);
        width = (int) processor.apvts.state.getProperty (ProductStrings::uiWidthKey, 0);
    }

    if (width < 1)
        width = readDefaultWindowWidth();

    if (width < 1)
        width = minimumWidth;

    const auto maxW = getMaxWidthForDisplay (findDisplay());
    const auto lower = juce::jmin (minimumWidth, maxW);
    return width < lower ? lower : juce::jmin (maxW, width);
}

void PluginEditor::writeUiWidth (int width)
{
    const juce::ScopedLock sl (processor.stateLock);
    // setProperty sends nothing when the value is already there.
    processor.apvts.state.setProperty (ProductStrings::uiWidthKey, width, nullptr);
}

bool PluginEditor::saveWidthAsDefault()
{
    writeUiWidth (getWidth());
    const auto written = writeDefaultWindowWidth (getWidth());

    if (written)
    {
        {
            const juce::ScopedLock sl (processor.stateLock);
            const auto defaultFile = getDefaultPresetFile();

            // Re-recording refreshes the file time, so the preset bar does not see its own write as a
            // change. Paths compare as the file system does: another file that differs only in case
            // is not the Default, and must not be recorded as it.
            if (processor.loadedPresetPath == defaultFile.getFullPathName())
                processor.setLoadedPreset (defaultFile, processor.loadedPresetName);
        }

        // Outside the lock: the browser takes it itself.
        if (bankBrowser->isVisible() && ! bankBrowser->isInlinePanelShown())
            bankBrowser->refreshLists();
    }

    processor.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));
    return written;
}

void PluginEditor::keepOpeningSize()
{
    if (! openingSize.has_value())
        return;

    if (hostWindowWatch.isReady (now()))
        openingSize.reset();
    else if (getWidth() != openingSize->x || getHeight() != openingSize->y)
        setSize (openingSize->x, openingSize->y);
}
