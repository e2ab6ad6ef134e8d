/*
 * Draws a toggle button from a film strip whose first frame is the off state and whose second is
 * the on state. The constructor slices the strip once, and drawing only picks one of the two
 * images. The first draw after setGeometry also registers this object as a listener on the button,
 * which the destructor undoes if the button still exists.
 */
#include "editor/ButtonLAF.h"

#include "editor/FilmStrip.h"
#include "resources/EmbeddedArt.h"

namespace LAFs
{
    ButtonLAF::ButtonLAF (int id)
        : ButtonLAF (id, k36res::getImageForId (id))
    {
    }

    ButtonLAF::ButtonLAF (int id, const juce::Image& strip)
        : imageId (id)
    {
        const auto* e = k36art::entryForImageId (id);
        // An id without an entry is treated as a strip of two frames.
        frameCount = e != nullptr ? e->frames : 2;
        frames = FilmStrip::slice (strip, frameCount);
        jassert (! frames.empty());

        if (! frames.empty())
            offImage = frames.front();

        if (frames.size() > 1)
            onImage = frames[1];
    }

    ButtonLAF::~ButtonLAF()
    {
        if (auto* b = button.getComponent())
        {
            b->removeMouseListener (this);
            b->removeListener (this);
        }
    }

    void ButtonLAF::setGeometry (float a, float b, float c, float d, float e, float f)
    {
        sizeA = a;
        sizeB = b;
        // c decides for both sizes: setGeometry (40, 20, 0, 0, 0, 0) gives w 40, h 20 and the
        // centre 20, 10.
        w = c > 0 ? c : a;
        h = c > 0 ? d : b;
        cx = e > 0 ? e : a / 2;
        cy = f > 0 ? f : b / 2;
        needsAttach = true;
    }

    void ButtonLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& b, bool, bool)
    {
        if (needsAttach)
        {
            button = &b;
            b.addMouseListener (this, false);
            b.addListener (this);
            needsAttach = false;
        }

        const auto& image = b.getToggleState() ? onImage : offImage;

        if (image.isValid() && ! g.isClipEmpty())
            g.drawImage (image, getDestination(), juce::RectanglePlacement::stretchToFit);
    }

    void ButtonLAF::mouseDown (const juce::MouseEvent&) {}
    void ButtonLAF::mouseUp (const juce::MouseEvent&)   {}
    void ButtonLAF::timerCallback (int)                 {}
    void ButtonLAF::buttonClicked (juce::Button*)       {}
}
