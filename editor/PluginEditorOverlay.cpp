#include "editor/PluginEditor.h"

#include "editor/widgets/OverlaySnapshot.h"

// The About window and the hide-and-blur mechanism it shares with the MIDI
// mappings panel.

void PluginEditor::showAboutOverlay()
{
    // Taken before the panel shows: the picture is of the editor itself.
    auto blurred = OverlaySnapshot::makeBlurred (*this);
    setAboutHidden (! versionWindow.shown);
    versionWindow.shown = true;   // the next tick shows the panel and hides the rest
    overlaySnapshot = std::move (blurred);
}

void PluginEditor::setAboutHidden (bool hidden)
{
    versionWindow.setVisible (! hidden);
    hideChildrenForOverlay (hidden);
}

bool PluginEditor::isAboutOverlayUp() const
{
    return versionWindow.isVisible();
}

void PluginEditor::hideChildrenForOverlay (bool restore)
{
    if (restore)
    {
        OverlaySnapshot::restoreChildren (overlayHiddenChildren);
        return;
    }

    inlineMenu.dismiss();
    OverlaySnapshot::hideChildren (*this, &versionWindow, overlayHiddenChildren);
}
