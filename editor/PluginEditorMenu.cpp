#include "editor/PluginEditor.h"
#include "editor/EditorTexts.h"

#include "browser/BrowserText.h"
#include "editor/MainMenu.h"
#include "editor/MakerSite.h"
#include "editor/UserGuides.h"
#include "midi/MidiMapFiles.h"
#include "platform/Shell.h"
#include "presets/PresetBank.h"
#include "processor/ProcessorSettings.h"

// The in-window menu, the main menu behind MENU and the user guides.

void PluginEditor::showInlineMenu (juce::Component& anchor, juce::Point<int> point, InlineMenu::Pages pages,
                                   std::function<void (int)> onResult)
{
    auto scale = (float) getWidth() / logicalWidth;

    // Written as a negated test so that NaN is caught as well as zero. A window of zero width
    // would otherwise divide by zero below.
    if (! (scale > 0.0f))
        scale = 1.0f;

    // The menu lives in logical units; the transform scales it to the window.
    const auto inEditor = getLocalPoint (&anchor, point.toFloat());
    // At twice the logical width, a point at x 300 becomes 150, and the transform puts it back at
    // 300 on screen.
    const juce::Point<int> logical { juce::roundToInt (inEditor.x / scale), juce::roundToInt (inEditor.y / scale) };
    const auto transform = juce::AffineTransform::scale (scale);
    inlineMenu.setTransform (transform);
    inlineMenu.getBackdrop().setTransform (transform);

    inlineMenu.show (*this, logical, { 0, 0, (int) logicalWidth, (int) logicalHeight }, std::move (pages), std::move (onResult));
}

void PluginEditor::popupInlineMenu (juce::Component& anchor, juce::Point<int> point, InlineMenu::Page page,
                                    std::function<void (int)> onResult)
{
    InlineMenu::Pages pages;
    pages.push_back (std::move (page));
    showInlineMenu (anchor, point, std::move (pages), std::move (onResult));
}

void PluginEditor::popupInlineMenu (juce::Component& anchor, juce::Point<int> point,
                                    const std::vector<VLBankBrowser::MenuItem>& page, std::function<void (int)> onResult)
{
    // A separator flag wins over a heading flag. Only ordinary items carry an id, so only they can
    // be told apart in the callback.
    InlineMenu::Page inlinePage;

    for (const auto& item : page)
    {
        if (item.separator)
            inlinePage.push_back (InlineMenuItem::separator());
        else if (item.heading)
            inlinePage.push_back (InlineMenuItem::heading (item.text));
        else
            inlinePage.emplace_back (item.id, item.text, item.enabled, item.ticked);
    }

    popupInlineMenu (anchor, point, std::move (inlinePage), std::move (onResult));
}

void PluginEditor::showMainMenu()
{
    // The state is collected afresh at each opening, so the pages reflect the tooltips, rescue and
    // default mapping as they are now. Without a bank bar the rescue fields keep their defaults.
    MainMenu::State state;
    state.tooltipsOn = tooltipsEnabled.load() != 0;
    state.hasPresetBar = bankBar != nullptr;
    if (bankBar != nullptr)
    {
        state.rescueText = bankBar->getRescueText();
        state.canRescue = bankBar->canRescue();
    }
    state.defaultMidiMappingExists = k36p::getDefaultMidiMapFile().existsAsFile();

    showInlineMenu (menuButton, { 0, menuButton.getHeight() }, MainMenu::buildPages (state),
                    [this] (int itemId) { handleMainMenuResult (itemId); });
}

void PluginEditor::handleMainMenuResult (int itemId)
{
    if (const auto code = MainMenu::guideCodeFor (itemId))
    {
        openUserGuide (getUserGuideFile (*code));
        return;
    }

    if (runMidiMenuCommand (itemId))
        return;

    switch (itemId)
    {
        case MainMenu::about:
            showAboutOverlay();
            break;

        case MainMenu::quickGuides:
            platform::openInBrowser (MakerSite::quickGuidePage(), messageUnlessOpened (EditorTexts::noBrowserForGuides));
            break;

        case MainMenu::openPresetFolder:
        {
            const auto root = getPresetBankRoot();

            if (root.getFullPathName().isNotEmpty() && root.isDirectory())
                platform::openWithShell (root, messageUnlessOpened (browserText::noFileManager (root)));

            break;
        }

        case MainMenu::rescue:
            if (bankBar != nullptr)
                bankBar->goBack();
            break;

        case MainMenu::setDefaultSize:
            if (! saveWidthAsDefault())
                showMessage ("SIZE - could not write the Default preset. The default size was NOT changed.", messageHoldMs);
            break;

        case MainMenu::toggleTooltips:
            toggleTooltips();
            break;

        default:
            break;
    }
}

void PluginEditor::openUserGuide (const juce::File& guide)
{
    if (UserGuides::isInstalled (guide))
    {
        platform::openWithShell (guide, messageUnlessOpened (EditorTexts::noPdfViewer (guide)));
        return;
    }

    showMessage (UserGuides::notInstalledMessage, 0);
}

std::function<void (bool)> PluginEditor::messageUnlessOpened (const juce::String& message)
{
    // The opener may answer after this editor has gone.
    return [safe = juce::Component::SafePointer<PluginEditor> (this), message] (bool opened)
    {
        if (! opened && safe != nullptr)
            safe->showMessage (message, messageHoldMs);
    };
}
