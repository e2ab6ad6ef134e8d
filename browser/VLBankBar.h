#pragma once

#include "browser/VLBankBrowser.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class PluginProcessor;

// The small bar at the top left of the editor that names the loaded preset:
// arrows step through the browser's current list, a click on the name opens
// or closes the browser, a right click offers the sound from before the last
// load, a dot marks a modified sound, and the name fades while the loaded
// preset's file is missing. It reaches the browser and the editor only
// through the callbacks the editor sets. Message thread only.
class VLBankBar : public juce::Component,
                  private juce::Timer
{
public:
    // One row of the rescue menu, as the editor's in-window menu takes it.
    using MenuItem = VLBankBrowser::MenuItem;

    using MenuPopup = std::function<void (const std::vector<MenuItem>& page, juce::Point<int> positionInBar,
                                          std::function<void (int result)> onResult)>;

    explicit VLBankBar (PluginProcessor* processor);
    ~VLBankBar() override;

    std::function<void (int direction)> onStep;          // -1 left arrow, +1 right arrow
    std::function<void()> onToggleBrowser;               // click on the name
    std::function<void()> onWentBack;                    // after a successful rescue
    std::function<void (const juce::String&)> onStatus;  // a message for the editor's status line
    MenuPopup onPopupMenu;                               // the editor's in-window menu

    void setPresetName (const juce::String& name);
    void setModified (bool isModified);

    const juce::String& getPresetName() const noexcept   { return presetName; }
    bool isModified() const noexcept                     { return modified; }
    bool isFileMissing() const noexcept                  { return fileMissing; }

    bool canRescue() const;
    juce::String getRescueText() const;
    void goBack();

    juce::Rectangle<int> getLeftArrowArea() const noexcept  { return leftArrowArea; }
    juce::Rectangle<int> getNameArea() const noexcept       { return nameArea; }
    juce::Rectangle<int> getRightArrowArea() const noexcept { return rightArrowArea; }

    // The existence check of the loaded preset's file, run every second.
    void checkLoadedFile();

    static constexpr int checkIntervalMs = 1000;

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override;
    void showRescueMenu (juce::Point<int> position);
    float unit() const noexcept;
    void paintArrow (juce::Graphics&, juce::Rectangle<int> area, bool pointsLeft) const;

    PluginProcessor* processor;

    juce::String presetName { "INIT" };
    bool modified = false;
    bool fileMissing = false;

    juce::Rectangle<int> leftArrowArea, nameArea, rightArrowArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VLBankBar)
};
