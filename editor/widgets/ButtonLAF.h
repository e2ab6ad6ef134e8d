#pragma once

#include "editor/widgets/FilmStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace LAFs
{
    // Draws the In/Out power switch as one of its two film-strip frames: on
    // exactly while the toggle is on, whatever the hover or press state.
    class ButtonLAF : public juce::Component,
                      public juce::LookAndFeel_V4,
                      public juce::MultiTimer,
                      public juce::Button::Listener
    {
    public:
        // Loads the strip of an image id (48: the power switch).
        explicit ButtonLAF (int imageId);
        // Uses the given strip instead of the embedded one (test art).
        ButtonLAF (int imageId, const juce::Image& strip);
        ~ButtonLAF() override;

        static constexpr int defaultFrameCount = 2;

        // a x b: the button's size; c x d: the drawing size (a x b when c is 0 or less);
        // e, f: the drawing centre (the middle of a x b when 0 or less).
        void setGeometry (float a, float b, float c, float d, float e, float f);

        juce::Rectangle<float> getDestination() const noexcept { return { cx - w / 2, cy - h / 2, w, h }; }
        int getNumFrames() const noexcept { return (int) frames->size(); }

        using juce::LookAndFeel_V4::setColour;
        using juce::LookAndFeel_V4::findColour;

        void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

        void mouseDown (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void timerCallback (int timerID) override;
        void buttonClicked (juce::Button*) override;

    private:
        ButtonLAF (int imageId, std::shared_ptr<const FilmStrip::Frames>);

        int imageId;
        juce::Component::SafePointer<juce::Button> button;
        int frameCount;
        std::shared_ptr<const FilmStrip::Frames> frames;
        juce::Image onImage, offImage;
        float sizeA = 90, sizeB = 90;
        float w = 90, h = 90, cx = 45, cy = 45;
        bool needsAttach = true;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonLAF)
    };
}
