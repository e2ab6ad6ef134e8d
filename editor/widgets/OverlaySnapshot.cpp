/*
 * Prepares the editor for a panel drawn over it and undoes that afterwards. makeBlurred has to run
 * before hideChildren if the picture is to show the children, and restoreChildren works from the
 * list that hideChildren filled.
 */
#include "editor/widgets/OverlaySnapshot.h"

namespace OverlaySnapshot
{
    juce::Image makeBlurred (juce::Component& editor)
    {
        const auto bounds = editor.getLocalBounds();

        if (bounds.isEmpty())
            return {};

        const auto snapshot = editor.createComponentSnapshot (bounds, true, 1.0f);
        // The kernel reads neighbouring pixels from the source while it writes the result, so the
        // two must not share pixel data; a plain Image copy would share it.
        auto blurred = snapshot.createCopy();

        juce::ImageConvolutionKernel kernel (7);
        kernel.createGaussianBlur (3.0f);
        kernel.applyToImage (blurred, snapshot, snapshot.getBounds());
        return blurred;
    }

    void hideChildren (juce::Component& editor, const juce::Component* panel, HiddenChildren& hidden)
    {
        // A list holding only deleted children would otherwise count as an overlay still open and
        // block the hiding.
        hidden.erase (std::remove (hidden.begin(), hidden.end(), nullptr), hidden.end());

        if (! hidden.empty())
            return;

        for (auto* child : editor.getChildren())
        {
            if (child == panel || ! child->isVisible() || dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr)
                continue;

            hidden.emplace_back (child);
        }

        for (auto& child : hidden)
            child->setVisible (false);
    }

    void restoreChildren (HiddenChildren& hidden)
    {
        for (auto& child : hidden)
            if (child != nullptr)
                child->setVisible (true);

        hidden.clear();
    }
}
