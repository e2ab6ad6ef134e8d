/*
 * Draws a knob by choosing a film-strip frame for the slider's position, and fades its value box
 * in and out with the pointer. setKnobGeometry only stores sizes and sets needsAttach; the next
 * drawRotarySlider then calls attachTo, which registers the listeners, sets the text box style and
 * resets the fade. From there the mouse callbacks start and stop three timers, and timerCallback
 * moves boxAlpha through setBoxAlpha, which applies it to the box. Layout and drawing use the
 * stored geometry, not the slider's own size.
 */
#include "editor/widgets/SliderLAF.h"

#include "resources/ArtCatalogue.h"

#include <cmath>

namespace LAFs
{
    namespace
    {
        int frameCountForId (int imageId)
        {
            const auto* e = k36art::entryForImageId (imageId);
            return e != nullptr ? e->frames : k36art::knobFrameCount;
        }
    }

    SliderLAF::SliderLAF (int id)
        : imageId (id),
          frameCount (frameCountForId (id)),
          frames (FilmStrip::sharedFramesForId (id))
    {
        jassert (! frames->empty());
    }

    // frameCount is declared before frames, so it is already set when slice uses it. These frames
    // are made for this object alone, unlike those of the other constructor, which come from a
    // shared set.
    SliderLAF::SliderLAF (int id, const juce::Image& strip)
        : imageId (id),
          frameCount (frameCountForId (id)),
          frames (std::make_shared<const FilmStrip::Frames> (FilmStrip::slice (strip, frameCount)))
    {
        jassert (! frames->empty());
    }

    SliderLAF::~SliderLAF()
    {
        stopTimer (fadeInTimer);
        stopTimer (fadeOutTimer);
        stopTimer (leaveCheckTimer);

        // The slider should go first; if it has not, it must not keep calling a dead listener.
        if (auto* s = slider.getComponent())
        {
            s->removeListener (this);
            s->removeMouseListener (this);
            s->removeKeyListener (this);
        }
    }

    // A positive D, A, cx or cy once stored cannot be put back to 0 from here. Nothing reaches the
    // slider until its next draw, when needsAttach makes attachTo run.
    void SliderLAF::setKnobGeometry (float newW, float newH, float newD, float newA, float newCx, float newCy)
    {
        W = newW;
        H = newH;
        if (newD > 0)  D = newD;
        if (newA > 0)  A = newA;
        if (newCx > 0) cx = newCx;
        if (newCy > 0) cy = newCy;
        needsAttach = true;
    }

    void SliderLAF::attachTo (juce::Slider& s)
    {
        getSliderLayout (s);
        slider = &s;
        s.addListener (this);
        s.addMouseListener (this, true);
        s.addKeyListener (this);

        // Changing the style can make the slider build a new value box through
        // createSliderTextBox, so the fade is reset only after this, on the box that stays.
        s.setTextBoxStyle (juce::Slider::TextBoxBelow, ! s.isTextBoxEditable(), (int) W, (int) (H * 0.01f));

        stopTimer (fadeInTimer);
        stopTimer (fadeOutTimer);
        stopTimer (leaveCheckTimer);
        setBoxAlpha (0.0f);

        needsAttach = false;
    }

    void SliderLAF::drawRotarySlider (juce::Graphics& g, int, int, int, int, float position, float, float, juce::Slider& s)
    {
        if (needsAttach)
            attachTo (s);

        // jassert does nothing in release builds, so an empty strip is caught here before front()
        // is called.
        if (frames->empty())
            return;

        const auto stripW = (float) frames->front().getWidth(), stripH = (float) frames->front().getHeight();

        if (D <= 0 && A <= 0 && cx <= 0 && cy <= 0)
        {
            frameW = W;
            frameH = W * stripH / stripW;
            frameX = 0;
            frameY = 0;
        }
        else
        {
            // The centre fractions are derived once and then reused at every size.
            frameW = D;
            // Height follows the strip's proportions. For a square frame with D 80, A 90 and cy
            // still 0, frameH is 80, cy becomes 45 / 80 = 0.5625 and frameY is 45 - 40 = 5, which
            // centres the frame vertically in the picture area.
            frameH = D * stripH / stripW;
            if (cx == 0) cx = (D * 0.5f) / W;
            if (cy == 0) cy = (A * 0.5f) / frameH;
            frameX = cx * D - frameW * 0.5f;
            frameY = cy * frameH - frameH * 0.5f;
        }

        // Position 0 to 1 maps to the first to last frame: with 101 frames, 0.5 gives frame 50.
        // Casting a NaN or infinite value to int would be undefined, so such a position shows
        // frame 0.
        const auto index = std::isfinite (position) ? (int) std::round ((float) (frameCount - 1) * position) : 0;
        lastDrawnFrame = index;

        // frameCount and the number of frames held are separate values, so the index is checked
        // against the real size.
        if (index >= 0 && index < (int) frames->size() && ! g.isClipEmpty())
            g.drawImage ((*frames)[(size_t) index], { frameX, frameY, frameW, frameH }, juce::RectanglePlacement::stretchToFit);
    }

    juce::Label* SliderLAF::createSliderTextBox (juce::Slider& s)
    {
        auto* box = juce::LookAndFeel_V2::createSliderTextBox (s);
        valueBox = box;

        if (box->getJustificationType() != juce::Justification::centred)
        {
            box->setJustificationType (juce::Justification::centred);
            box->repaint();
        }

        // Never under 12 px, where its figures would stand less than 7 px tall.
        valueBoxFont.setHeight (juce::jmax (12.0f, W * 0.155f));
        valueBoxFont.setHorizontalScale (0.8f);
        box->setFont (valueBoxFont);

        box->setColour (juce::Label::textColourId, juce::Colour (0xFFFFFFFF));
        box->setColour (juce::Label::textWhenEditingColourId, juce::Colour (0xFFFFFFFF));
        box->setColour (juce::Label::backgroundColourId, juce::Colour (0xA6000000));
        box->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (0xFF000000));
        box->setColour (juce::Label::outlineColourId, juce::Colour (0x00000000));

        // A box made again (after a style change) keeps the current fade instead of flashing up.
        box->setAlpha (boxAlpha);
        return box;
    }

    juce::Slider::SliderLayout SliderLAF::getSliderLayout (juce::Slider& s)
    {
        juce::Slider::SliderLayout layout;
        layout.sliderBounds = { 0, 0, (int) W, (int) H };

        const auto top = A > 0 ? A : H;
        // With W 90, H 110 and A 90 the box is 20 high and 72 wide, at x 45 - 36 = 9 and y 100 -
        // 10 = 90. Without A the top is H, and the height is held at 1 pixel.
        const auto boxHeight = juce::jmax (1.0f, H - top);
        const auto boxWidth = (int) (W * 0.8f);
        layout.textBoxBounds = { (int) (W * 0.5f) - boxWidth / 2,
                                 (int) (top + boxHeight * 0.5f) - (int) boxHeight / 2,
                                 boxWidth,
                                 (int) boxHeight };

        s.repaint();
        return layout;
    }

    // Paints nothing itself: the call serves to centre the editor's text and to derive its font
    // from valueBoxFont, so typed figures follow the knob's size.
    void SliderLAF::fillTextEditorBackground (juce::Graphics&, int, int, juce::TextEditor& editor)
    {
        if (editor.getJustificationType() != juce::Justification::centred)
        {
            editor.setJustification (juce::Justification::centred);
            editor.repaint();
        }

        juce::Font font (juce::jlimit (0.1f, 10000.0f, 0.95f * valueBoxFont.getHeight()));
        font.setHorizontalScale (0.95f);

        // Applying a font repaints the editor, so only when it differs (else every paint asks for another).
        if (editor.getFont() != font)
            editor.applyFontToAllText (font);
    }

    void SliderLAF::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&)
    {
    }

    void SliderLAF::setBoxAlpha (float alpha)
    {
        boxAlpha = juce::jlimit (0.0f, 1.0f, alpha);

        // A box too faint to see cannot be clicked into editing (single click only, never a double-click;
        // focus loss keeps the typed text).
        if (auto* box = valueBox.getComponent())
        {
            box->setAlpha (boxAlpha);
            box->setEditable (boxAlpha >= 0.01f, false, false);
        }
    }

    // Stops the opposing timers first; otherwise fade-out steps would pull the alpha down between
    // the fade-in steps.
    void SliderLAF::startFadeIn()
    {
        stopTimer (fadeOutTimer);
        stopTimer (leaveCheckTimer);
        startTimer (fadeInTimer, fadeInIntervalMs);
    }

    void SliderLAF::mouseEnter (const juce::MouseEvent&)
    {
        startFadeIn();
    }

    void SliderLAF::mouseMove (const juce::MouseEvent&)
    {
        // Movement over the knob also cancels a fade-out under way. At full alpha the restarted
        // timer ticks once and stops itself.
        if (! isTimerRunning (fadeInTimer))
            startFadeIn();
    }

    void SliderLAF::mouseExit (const juce::MouseEvent&)
    {
        // The pointer may only have moved onto the value box, or a drag may go on outside the
        // knob, so the fade-out waits until leaveCheckTimer finds neither.
        startTimer (leaveCheckTimer, leaveCheckIntervalMs);
    }

    void SliderLAF::mouseDown (const juce::MouseEvent& e)
    {
        // Runs after the slider's own press: Ctrl+left and right drags move the knob in velocity mode.
        if (auto* s = slider.getComponent())
            s->setVelocityModeParameters (0.01, 0, 0.1, true,
                                          e.mods.isRightButtonDown() ? juce::ModifierKeys::rightButtonModifier
                                                                     : juce::ModifierKeys::ctrlModifier);
    }

    void SliderLAF::mouseDrag (const juce::MouseEvent&)        {}
    void SliderLAF::mouseUp (const juce::MouseEvent&)          {}
    void SliderLAF::mouseDoubleClick (const juce::MouseEvent&) {}

    void SliderLAF::timerCallback (int timerID)
    {
        auto* s = slider.getComponent();
        auto* box = valueBox.getComponent();

        if (s == nullptr || box == nullptr || ! fadeEnabled)
            return;

        // Alpha is kept in steps of 0.2 and 0.1; snapping at the ends keeps float error from adding a step.
        constexpr float endTolerance = 1.0e-4f;

        switch (timerID)
        {
            case fadeInTimer:
                // Five steps of 0.2 at 25 ms take the box from 0 to 1 in about 125 ms; the
                // fade-out below needs ten steps of 0.1 at 50 ms, about 500 ms.
                setBoxAlpha (boxAlpha + 0.2f >= 1.0f - endTolerance ? 1.0f : boxAlpha + 0.2f);
                if (boxAlpha >= 1.0f)
                    stopTimer (fadeInTimer);
                break;

            case leaveCheckTimer:
                // Passing true includes child components, and typing in the box also holds off the
                // fade-out.
                if (! s->isMouseOverOrDragging (true) && ! box->isMouseOverOrDragging (true) && ! box->isBeingEdited())
                {
                    stopTimer (leaveCheckTimer);
                    startTimer (fadeOutTimer, fadeOutIntervalMs);
                }
                break;

            case fadeOutTimer:
                setBoxAlpha (boxAlpha - 0.1f <= endTolerance ? 0.0f : boxAlpha - 0.1f);
                if (boxAlpha <= 0.0f)
                {
                    stopTimer (fadeOutTimer);
                    // The argument true discards text still being typed, as the box is now
                    // invisible.
                    box->hideEditor (true);
                }
                break;

            default:
                break;
        }
    }

    void SliderLAF::labelTextChanged (juce::Label*) {}
    void SliderLAF::editorShown (juce::Label*, juce::TextEditor&) {}
    void SliderLAF::editorHidden (juce::Label*, juce::TextEditor&) {}

    bool SliderLAF::keyPressed (const juce::KeyPress&, juce::Component*)
    {
        // Keeps the modifier record fresh for the drag modes; the key itself is never consumed.
        juce::ModifierKeys::getCurrentModifiersRealtime();
        return false;
    }

    void SliderLAF::sliderValueChanged (juce::Slider*) {}
}
