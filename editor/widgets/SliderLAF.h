#pragma once

#include "editor/widgets/FilmStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace LAFs
{
    // Draws one knob from its film strip (frame by position along the travel)
    // and shapes its value box: font, colours, placement below the knob and a
    // fade in while the pointer is over the knob. One object serves one slider;
    // it attaches itself as that slider's mouse, key and value listener on the
    // first draw after every layout.
    class SliderLAF : public juce::Component,
                      public juce::LookAndFeel_V4,
                      public juce::MultiTimer,
                      public juce::Label::Listener,
                      public juce::KeyListener,
                      public juce::Slider::Listener
    {
    public:
        // Timers of the value-box fade.
        enum FadeTimer { fadeInTimer = 0, fadeOutTimer = 1, leaveCheckTimer = 2 };

        // Loads the strip of a knob image id (15 to 20).
        explicit SliderLAF (int imageId);
        // Uses the given strip instead of the embedded one (test art).
        SliderLAF (int imageId, const juce::Image& strip);
        ~SliderLAF() override;

        // W x H: the knob component's size; D: the knob's drawing width; A: the height of the
        // picture area above the value box; cx, cy: centre fractions. D, A, cx, cy are kept when 0 or less.
        void setKnobGeometry (float W, float H, float D, float A, float cx, float cy);

        int getFrameCount() const noexcept          { return frameCount; }
        int getNumFrames() const noexcept           { return (int) frames->size(); }
        int getLastDrawnFrame() const noexcept      { return lastDrawnFrame; }
        juce::Rectangle<float> getLastFrameRect() const noexcept { return { frameX, frameY, frameW, frameH }; }
        juce::Label* getValueBox() const noexcept   { return valueBox.getComponent(); }

        using juce::LookAndFeel_V4::setColour;
        using juce::LookAndFeel_V4::findColour;
        using juce::Component::keyPressed;

        // Text editor (the value box while the user types)
        void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
        void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

        // Slider
        void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                               float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
        juce::Label* createSliderTextBox (juce::Slider&) override;
        juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

        // Mouse events of the slider and its value box
        void mouseMove (const juce::MouseEvent&) override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;

        void timerCallback (int timerID) override;

        void labelTextChanged (juce::Label*) override;
        void editorShown (juce::Label*, juce::TextEditor&) override;
        void editorHidden (juce::Label*, juce::TextEditor&) override;

        bool keyPressed (const juce::KeyPress&, juce::Component*) override;

        void sliderValueChanged (juce::Slider*) override;

        static constexpr int fadeInIntervalMs = 25;
        static constexpr int fadeOutIntervalMs = 50;
        static constexpr int leaveCheckIntervalMs = 50;

    private:
        void attachTo (juce::Slider&);
        void setBoxAlpha (float alpha);
        void startFadeIn();

        int imageId;
        bool fadeEnabled = true;
        int frameCount;
        std::shared_ptr<const FilmStrip::Frames> frames;
        float frameX = 0, frameY = 0, frameW = 0, frameH = 0;
        float W = 90, H = 90;
        float D = 0, A = 0;
        float cx = 0, cy = 0;
        bool needsAttach = true;
        // Safe pointers: a fade timer can still fire after the slider has gone.
        juce::Component::SafePointer<juce::Label> valueBox;
        juce::Component::SafePointer<juce::Slider> slider;
        juce::Font valueBoxFont { 17.0f };
        int lastDrawnFrame = -1;
        float boxAlpha = 0.0f;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderLAF)
    };
}
