#include "editor/widgets/ButtonLAF.h"

#include "resources/ArtCatalogue.h"

namespace LAFs
{
    namespace
    {
        int frameCountForId (int imageId)
        {
            const auto* e = k36art::entryForImageId (imageId);
            return e != nullptr ? e->frames : ButtonLAF::defaultFrameCount;
        }
    }

    ButtonLAF::ButtonLAF (int id)
        : ButtonLAF (id, FilmStrip::sharedFramesForId (id))
    {
    }

    ButtonLAF::ButtonLAF (int id, const juce::Image& strip)
        : ButtonLAF (id, std::make_shared<const FilmStrip::Frames> (FilmStrip::slice (strip, frameCountForId (id))))
    {
    }

    ButtonLAF::ButtonLAF (int id, std::shared_ptr<const FilmStrip::Frames> strip)
        : imageId (id),
          frameCount (frameCountForId (id)),
          frames (std::move (strip))
    {
        jassert (! frames->empty());

        // Frame 0 is off, frame 1 on; a one-frame strip has no on image.
        if (! frames->empty())
            offImage = frames->front();

        if (frames->size() > 1)
            onImage = (*frames)[1];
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
