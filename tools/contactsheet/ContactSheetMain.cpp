// Renders a contact sheet of the editor's look into a PNG: the face at full
// and at the smallest window size with one knob of each kind, the valve bay of
// every circuit vintage lit and unlit, every own widget in its states, and
// close-ups of the smallest window's pixels.
//
//   k36_contactsheet [output.png [face.png [small-face.png [close-up.png x y w h]]]]
//
// The sheet goes to k36-contact-sheet.png here by default. Further names also
// write the full-size and the smallest face on their own, and a close-up of a
// part of the full-size face at twice its size.

#include "editor/widgets/ButtonLAF.h"
#include "editor/widgets/HamburgerButton.h"
#include "editor/widgets/InputOverloadLamp.h"
#include "editor/widgets/IsolButton.h"
#include "editor/widgets/K36Slider.h"
#include "editor/widgets/MToggleButton.h"
#include "editor/widgets/MidiLearnButton.h"
#include "editor/widgets/ModeButton.h"
#include "editor/widgets/ScopeButton.h"
#include "editor/widgets/SliderLAF.h"
#include "editor/widgets/UiPalette.h"
#include "resources/ArtLayout.h"
#include "resources/EmbeddedArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
    using k36art::Art;

    // One rotary control: the id its film strip is loaded by, its place in art pixels (the 1818 x
    // 990 panel) and its position along the travel, from 0 to 1.
    struct KnobSpec { int imageId; k36art::ArtRect face; double position; };

    // The order matters: MockFace pairs its knobs with these rows by index, drawKnobFrames starts
    // a new line at the fourth, and the heading there names them in this order.
    const KnobSpec knobSpecs[] = {
        { 15, k36art::bassKnobFace,   0.62 },
        { 16, k36art::trebleKnobFace, 0.40 },
        { 17, k36art::shelfKnobFace,  0.0 },
        { 18, k36art::sourceKnobFace, 2.0 / 9.0 },
        { 19, k36art::inputKnobFace,  0.5 },
        { 20, k36art::outputKnobFace, 0.71 },
    };

    // A stand-in for the editor's face: the background, valve art and glow of a vintage,
    // the knobs, the switch, the lamp and the top row, laid out as the editor does.
    class MockFace : public juce::Component
    {
    public:
        // vintageToShow must be 0, 1 or 2, since it indexes the name table below. glowLevel runs
        // from 0, dark, to 1, fully lit.
        MockFace (int vintageToShow, float glowLevel)
            : vintage (vintageToShow), glow (glowLevel)
        {
            for (const auto& spec : knobSpecs)
            {
                // The slider does not own its look and feel. Moving the unique_ptr into the vector
                // leaves the object where it is, so the slider's reference stays good.
                auto laf = std::make_unique<LAFs::SliderLAF> (spec.imageId);
                auto knob = std::make_unique<K36Slider> ("knob");
                knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
                knob->setRange (0.0, 1.0);
                knob->setValue (spec.position);
                knob->setLookAndFeel (laf.get());
                addAndMakeVisible (*knob);
                // Both vectors grow together, because resized uses one index for a knob, its look
                // and its spec.
                knobLafs.push_back (std::move (laf));
                knobs.push_back (std::move (knob));
            }

            power.setLookAndFeel (&powerLaf);
            power.setToggleState (true, juce::dontSendNotification);
            addAndMakeVisible (power);

            lamp.state = InputOverloadLamp::overdriven;
            addAndMakeVisible (lamp);

            for (auto* b : { &bypass, &amp, &match, &scope })
            {
                b->panelStyle = true;
                addAndMakeVisible (*b);
            }
            scope.setToggleState (true, juce::dontSendNotification);
            amp.setToggleState (true, juce::dontSendNotification);

            for (auto* m : { &circuit, &channel, &load })
            {
                m->panelStyle = true;
                addAndMakeVisible (*m);
            }
            const char* vintageNames[] = { "1952", "1957", "1957 ALT" };
            circuit.setMode (vintageNames[vintage], true, true);
            circuit.litColour = vintageLampColours[(size_t) vintage];
            channel.setMode ("MID", true, true);
            channel.litColour = modeLampColours[1];
            load.setMode ("LOAD 2.5", true, true);

            isol.panelStyle = true;
            isol.applicable = true;
            isol.setToggleState (true, juce::dontSendNotification);
            addAndMakeVisible (isol);
            addAndMakeVisible (menu);
            midi.setToggleState (false, juce::dontSendNotification);
            addAndMakeVisible (midi);

            background = k36res::getImage (Art::background);
            shelfSymbols = k36res::getImage (Art::shelfSymbols);
            // Vintage 0 leaves overlay invalid, and paint then shows the background alone.
            if (vintage > 0)
                overlay = k36res::getImage (vintage == 1 ? Art::valveOverlay1957 : Art::valveOverlay1957Alt);
            for (int slot = 0; slot < 4; ++slot)
                glows[(size_t) slot] = k36res::getImage (k36art::valveGlow (vintage, slot));
        }

        // Detaches the looks before the members go, as JUCE expects that no component still uses a
        // look and feel when it is destroyed.
        ~MockFace() override
        {
            for (auto& knob : knobs)
                knob->setLookAndFeel (nullptr);
            power.setLookAndFeel (nullptr);
        }

        // Paints what lies behind the child widgets, which JUCE draws afterwards. Sizes come from
        // two grids over the same face, 1818 x 990 art pixels and 909 x 495 logical units, so each
        // figure has to be scaled by the divisor of its own grid.
        void paint (juce::Graphics& g) override
        {
            const auto W = (float) getWidth(), H = (float) getHeight();
            g.fillAll (UiPalette::get()[0]);
            g.drawImage (background, { 0, 0, W, H }, juce::RectanglePlacement::stretchToFit);

            // The shaded band behind the top row is 31 logical units high: 62 pixels at full size,
            // 31 in the smallest window.
            const auto y1 = 31.0f * H / 495.0f;
            g.setGradientFill (juce::ColourGradient (UiPalette::get()[11], 0, 0, UiPalette::get()[12], 0, y1, false));
            g.fillRect (0.0f, 0.0f, W, y1);

            // Overlay and glow images start at the panel's origin and carry their own size in art
            // pixels. One that is 1818 wide fills the whole width, and in a window 909 wide it is
            // drawn at half scale.
            const auto artScale = [&] (const juce::Image& image) {
                return juce::Rectangle<float> (0, 0, (float) image.getWidth() * W / 1818.0f, (float) image.getHeight() * H / 990.0f);
            };

            if (overlay.isValid())
                g.drawImage (overlay, artScale (overlay), juce::RectanglePlacement::stretchToFit);

            // The glow as the editor drives it: A fades in first, B only near the top.
            const auto smooth = [] (float e0, float e1, float x) { auto u = juce::jlimit (0.0f, 1.0f, (x - e0) / (e1 - e0)); return u * u * (3 - 2 * u); };
            // In slot order: left A, left B, right A, right B, with the right valve at 80 percent
            // of the drive. For a glow of 0.85 both A values reach 1, while B gets about 0.74 on
            // the left and 0.20 on the right.
            const float alphas[] = { smooth (0, 0.65f, glow), smooth (0.55f, 1, glow), smooth (0, 0.65f, glow * 0.8f), smooth (0.55f, 1, glow * 0.8f) };
            for (int slot = 0; slot < 4; ++slot)
            {
                if (alphas[slot] <= 0.002f) continue;
                g.setOpacity (alphas[slot]);
                g.drawImage (glows[(size_t) slot], artScale (glows[(size_t) slot]), juce::RectanglePlacement::stretchToFit);
                // Opacity stays set in the graphics context, so it goes back to 1 for the art that
                // follows.
                g.setOpacity (1.0f);
            }

            const auto a = k36art::shelfSymbolArea;
            // The image holds two rows, each 20 pixels high: the upper one serves vintage 0, the
            // lower one the other two.
            g.drawImage (shelfSymbols.getClippedImage ({ 0, vintage == 0 ? 0 : 20, 147, 20 }),
                         { a.x * W / 1818.0f, a.y * H / 990.0f, a.w * W / 1818.0f, a.h * H / 990.0f }, juce::RectanglePlacement::stretchToFit);

            const auto s = k36art::statusStrip;
            const juce::Rectangle<float> strip (s.x * W / 1818.0f, s.y * H / 990.0f, s.w * W / 1818.0f, s.h * H / 990.0f);
            g.setColour (juce::Colour (0x9E000000));
            g.fillRoundedRectangle (strip, 8.0f * W / 909.0f);
            g.setColour (UiPalette::get()[27]);
            // Font size, margins and corner radius all follow the width alone, so the text keeps
            // its proportions to the strip as long as the window keeps its shape.
            g.setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 12.5f * W / 909.0f, juce::Font::plain));
            g.drawFittedText ("K36 ORLECANT - hover any control to see how it works.",
                              strip.reduced (14.0f * W / 909.0f, 4.0f * W / 909.0f).toNearestInt(), juce::Justification::centredLeft, 2);
        }

        // Places the children on the same two grids as paint. The casts to int drop fractions: the
        // power switch at logical 381.5 starts at 381 in the smallest window and at 763 at full
        // size.
        void resized() override
        {
            const auto W = (float) getWidth(), H = (float) getHeight();
            const auto art = [&] (float x, float y, float w, float h) {
                return juce::Rectangle<int> ((int) (x * W / 1818.0f), (int) (y * H / 990.0f), (int) (w * W / 1818.0f), (int) (h * H / 990.0f));
            };
            const auto logical = [&] (float x, float y, float w, float h) {
                return juce::Rectangle<int> ((int) (x * W / 909.0f), (int) (y * H / 495.0f), (int) (w * W / 909.0f), (int) (h * H / 495.0f));
            };

            for (size_t i = 0; i < knobs.size(); ++i)
            {
                const auto f = knobSpecs[i].face;
                // The component reaches 36 art pixels below the face, 18 in the smallest window.
                // The geometry call gets both sizes: the component's whole pixels and the face's
                // own size, unrounded.
                knobs[i]->setBounds (art (f.x, f.y, f.w, f.h + 36));
                knobLafs[i]->setKnobGeometry ((float) knobs[i]->getWidth(), (float) knobs[i]->getHeight(),
                                              f.w * W / 1818.0f, f.h * H / 990.0f, 0, 0);
            }

            // 79 x 131 logical units are 158 x 262 pixels at full size, which agrees with the
            // 262-high switch frames that drawKnobFrames cuts.
            power.setBounds (logical (381.5f, 332.5f, 79, 131));
            powerLaf.setGeometry ((float) power.getWidth(), (float) power.getHeight(), 79 * W / 909.0f, 131 * H / 495.0f, 0, 0);
            lamp.setBounds (logical (737, 342.5f, 10, 10));

            bypass.setBounds (art (686, 10, 114, 42));
            circuit.setBounds (art (820, 10, 132, 42));
            channel.setBounds (art (964, 10, 130, 42));
            isol.setBounds (art (1106, 10, 108, 42));
            load.setBounds (art (1234, 10, 144, 42));
            amp.setBounds (art (1390, 10, 88, 42));
            match.setBounds (art (1490, 10, 114, 42));
            scope.setBounds (art (1616, 10, 108, 42));
            menu.setBounds (logical (877, 5, 24, 21));
            midi.setBounds (logical (877, 31, 24, 21));
        }

    private:
        int vintage;
        float glow;
        // Declared before knobs: members are destroyed in reverse order, so the sliders go before
        // the looks they use. powerLaf and power keep to the same order.
        std::vector<std::unique_ptr<LAFs::SliderLAF>> knobLafs;
        std::vector<std::unique_ptr<K36Slider>> knobs;
        LAFs::ButtonLAF powerLaf { 48 };
        MToggleButton power;
        InputOverloadLamp lamp;
        ScopeButton bypass { "BYPASS" }, amp { "AMP" }, match { "MATCH" }, scope { "SCOPE" };
        ModeButton circuit { "Circuit" }, channel { "Channel Mode" }, load { "Load" };
        IsolButton isol;
        HamburgerButton menu;
        MidiLearnButton midi;
        juce::Image background, overlay, shelfSymbols;
        std::array<juce::Image, 4> glows;
    };

    // Renders a component off screen, with no window needed. setSize comes first because it
    // triggers the layout in resized; paintEntireComponent then draws the component and its
    // children into a clear image. The component keeps the new size afterwards.
    juce::Image snapshot (juce::Component& c, int w, int h)
    {
        c.setSize (w, h);
        juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        c.paintEntireComponent (g, true);
        return image;
    }

    // Draws a widget at a size into the sheet with a caption under it.
    void drawWidget (juce::Graphics& g, juce::Component& widget, int x, int y, int w, int h, const juce::String& caption)
    {
        g.drawImageAt (snapshot (widget, w, h), x, y);
        g.setColour (juce::Colours::white.withAlpha (0.7f));
        g.setFont (12.0f);
        // The caption box is 20 wider than the widget, which gives the text some room under the
        // narrow ones.
        g.drawText (caption, x - 10, y + h + 2, w + 20, 14, juce::Justification::centred);
    }

    void drawHeading (juce::Graphics& g, const juce::String& text, int x, int y)
    {
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font (20.0f, juce::Font::bold));
        g.drawText (text, x, y, 1200, 26, juce::Justification::centredLeft);
    }

    // Draws each kind of widget in its states and returns the y below the last row, where the next
    // section can start. Each picture gets a fresh widget, so no state carries over from one to
    // the next.
    int drawWidgetRows (juce::Graphics& g, int top)
    {
        drawHeading (g, "Lamp buttons, selectors, ISOL, MENU, MIDI LEARN (panel and light styles; normal / highlighted / on)", 20, top);
        int x = 20, y = top + 36;
        const int w = 114, h = 42, step = 150;

        // One row for the panel style and one for the light style, 80 apart: 42 for the widget,
        // the rest for its caption and a gap.
        for (const auto panel : { true, false })
        {
            x = 20;
            for (const auto on : { false, true })
            {
                for (const auto highlighted : { false, true })
                {
                    ScopeButton b ("MATCH");
                    b.panelStyle = panel;
                    b.setToggleState (on, juce::dontSendNotification);
                    // There is no mouse here, so the hover look is forced through the button's
                    // state.
                    if (highlighted) b.setState (juce::Button::buttonOver);
                    drawWidget (g, b, x, y, w, h, juce::String (on ? "on" : "off") + (highlighted ? " hover" : ""));
                    x += step;
                }
            }

            ScopeButton breathing ("BYPASS");
            breathing.panelStyle = panel;
            breathing.setToggleState (true, juce::dontSendNotification);
            breathing.glow = 1.0f;
            drawWidget (g, breathing, x, y, w, h, "glow 1");
            x += step;

            ScopeButton ampLive ("AMP");
            ampLive.panelStyle = panel;
            ampLive.setToggleState (true, juce::dontSendNotification);
            ampLive.litColour = juce::Colour (0xFFD55E00);
            drawWidget (g, ampLive, x, y, 88, h, "overdriven");
            x += step;

            // Each tuple holds text, lit, active and dimmed. The caption looks at dimmed only for
            // an active selector, so MONO, which is lit but not active, reads as inactive.
            for (const auto& [text, lit, active, dimmed] : { std::tuple { "1957 ALT", true, true, false },
                                                             std::tuple { "MONO", true, false, false },
                                                             std::tuple { "LOAD", false, true, false },
                                                             std::tuple { "LOAD 7.0", true, true, true } })
            {
                ModeButton m ("mode");
                m.panelStyle = panel;
                m.setMode (text, lit, active);
                m.dimmed = dimmed;
                m.litColour = juce::String (text) == "1957 ALT" ? vintageLampColours[2] : UiPalette::get()[43];
                drawWidget (g, m, x, y, 132, h, active ? (dimmed ? "dimmed" : "active") : "inactive");
                x += step;
            }

            y += 80;
        }

        x = 20;
        // The tuple holds applicable, on and breath; a breath above 0 also switches breathing on.
        // Unlike the rows above, both styles share one line here: four states in two styles make
        // eight buttons, 130 apart.
        for (const auto& [applicable, on, breath] : { std::tuple { false, true, 0.0f }, std::tuple { true, false, 0.0f },
                                                      std::tuple { true, true, 0.0f }, std::tuple { true, true, 1.0f } })
        {
            for (const auto panel : { true, false })
            {
                IsolButton isol;
                isol.panelStyle = panel;
                isol.applicable = applicable;
                isol.setToggleState (on, juce::dontSendNotification);
                isol.breathing = breath > 0;
                isol.breath = breath;
                drawWidget (g, isol, x, y, 108, h, juce::String (applicable ? "" : "n/a ") + (on ? "on" : "off") + (breath > 0 ? " breath" : ""));
                x += 130;
            }
        }

        for (const auto on : { false, true })
        {
            MidiLearnButton midi;
            midi.setToggleState (on, juce::dontSendNotification);
            drawWidget (g, midi, x, y, 48, 42, on ? "learn on" : "learn off");
            x += 80;
        }

        HamburgerButton menu;
        drawWidget (g, menu, x, y, 48, 42, "menu");
        x += 80;

        for (const auto state : { 1, 2 })
        {
            InputOverloadLamp lamp;
            lamp.state = state;
            drawWidget (g, lamp, x, y, 40, 40, state == 1 ? "lamp unlit" : "lamp red");
            x += 70;
        }

        return y + 80;
    }

    // Cuts sample frames straight out of the film strips at their stored size, without going
    // through the sliders, and returns the y below the section. The strips and the art below them
    // share the same panel-coloured ground.
    int drawKnobFrames (juce::Graphics& g, int top)
    {
        drawHeading (g, "Knob film strips: frames 0, 35, 70, 105, 140 (Bass, Treble, Shelf, Source, Input, Output) and the power switch", 20, top);
        const auto y = top + 36;
        const juce::Colour panel (0xff2e2925);
        int rowTop = y, rowBottom = y;
        int x = 20;

        for (size_t i = 0; i < std::size (knobSpecs); ++i)
        {
            // Three knob kinds to a row.
            if (i == 3)
            {
                // rowBottom holds the lowest edge so far, so the second line clears the tallest
                // strip of the first.
                x = 20;
                rowTop = rowBottom + 10;
            }

            const auto strip = k36res::getImageForId (knobSpecs[i].imageId);
            // A strip is 141 frames stacked and numbered 0 to 140, so the samples below stand at
            // each quarter of the travel. Frame 35 starts at pixel row 35 * frameH.
            const auto frameH = strip.getHeight() / 141;
            for (const auto frame : { 0, 35, 70, 105, 140 })
            {
                g.setColour (panel);
                // A patch under each frame lets its transparent parts show against a panel tone
                // instead of the sheet's near-black.
                g.fillRect (x, rowTop, strip.getWidth(), frameH);
                g.drawImage (strip, x, rowTop, strip.getWidth(), frameH, 0, frame * frameH, strip.getWidth(), frameH);
                x += strip.getWidth() + 4;
            }
            x += 14;
            rowBottom = juce::jmax (rowBottom, rowTop + frameH);
        }

        const auto sw = k36res::getImage (Art::powerSwitch);
        int sx = 20;
        const auto sy = rowBottom + 20;
        for (const auto frame : { 0, 1 })
        {
            g.setColour (panel);
            g.fillRect (sx, sy, sw.getWidth(), 262);
            // The frames of the switch are 262 high, so the second one starts at pixel row 262 of
            // the image.
            g.drawImage (sw, sx, sy, sw.getWidth(), 262, 0, frame * 262, sw.getWidth(), 262);
            sx += sw.getWidth() + 20;
        }

        const auto logo = k36res::getImage (Art::aboutLogo);
        g.setColour (juce::Colours::black.withAlpha (0.8f));
        g.fillRect (sx + 20, sy, 480, 262);
        g.drawImage (logo, juce::Rectangle<float> ((float) sx + 50, (float) sy + 10, 210, 242), juce::RectanglePlacement::stretchToFit);

        const auto shelf = k36res::getImage (Art::shelfSymbols);
        g.setColour (panel);
        g.fillRect (sx + 540, sy, 300, 120);
        // Both rows of symbols at twice their size: 147 x 40 becomes 294 x 80.
        g.drawImage (shelf, sx + 550, sy + 10, 294, 80, 0, 0, 147, 40);

        return sy + 290;
    }

    // The smallest window's pixels as they fall, three times as large: the top row and the
    // knobs' figures, where the legends a user reads are at their smallest.
    int drawSmallestCloseUps (juce::Graphics& g, const juce::Image& small, int top)
    {
        drawHeading (g, "Smallest window at 3x, pixel for pixel: the top row, the valve tag and the knob row (1957 ALT)", 20, top);
        auto y = top + 36;

        // The areas are in pixels of the 909 x 495 picture, so small must have that size. The
        // widest grows from 909 to 2727, which still fits the sheet's 3696.
        for (const auto& area : { juce::Rectangle<int> (0, 0, 909, 56), juce::Rectangle<int> (260, 205, 320, 50), juce::Rectangle<int> (0, 290, 909, 170) })
        {
            // Low quality takes the nearest pixel, so each source pixel becomes a plain 3 x 3
            // block. Smoothing would hide how the small legends really fall.
            g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
            g.drawImage (small, 20, y, area.getWidth() * 3, area.getHeight() * 3, area.getX(), area.getY(), area.getWidth(), area.getHeight());
            y += area.getHeight() * 3 + 10;
        }

        return y;
    }
}

int main (int argc, char** argv)
{
    // Starts the parts of JUCE that components rely on, so it must come before any of them; as the
    // first local in main it is also destroyed last.
    juce::ScopedJuceInitialiser_GUI juce;

    // A relative name is resolved against the working directory, while an absolute one is taken as
    // it stands.
    const auto target = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? juce::String::fromUTF8 (argv[1])
                                                                                        : juce::String ("k36-contact-sheet.png"));
    // Two columns as wide as the full face, with three margins of 20, make 3696. The second column
    // therefore starts at 20 + 1818 + 20 = 1858.
    const int sheetW = 2 * 1818 + 60;
    // 3200 is an upper limit for the height; the part left over at the bottom is cut off before
    // writing.
    juce::Image sheet (juce::Image::RGB, sheetW, 3200, true, juce::SoftwareImageType());
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff101010));

    drawHeading (g, "Face at full size (1818 x 990), circuit 1952, valves lit", 20, 8);
    {
        MockFace face (0, 0.85f);
        // Rendered once and used for the sheet, the close-up and the separate face file, so all
        // three show the same pixels.
        const auto full = snapshot (face, 1818, 990);
        g.drawImageAt (full, 20, 40);

        // A close-up: a part of the face drawn twice as large.
        if (argc > 8)
        {
            // argv[4] is the file name and 5 to 8 are the rectangle in pixels of the full-size
            // face, so the block runs only when all of them are given. An area of 100 x 50 gives a
            // picture of 200 x 100.
            const juce::Rectangle<int> area (juce::String (argv[5]).getIntValue(), juce::String (argv[6]).getIntValue(),
                                             juce::String (argv[7]).getIntValue(), juce::String (argv[8]).getIntValue());
            juce::Image zoom (juce::Image::ARGB, area.getWidth() * 2, area.getHeight() * 2, true);
            juce::Graphics zg (zoom);
            zg.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
            zg.drawImage (full, 0, 0, zoom.getWidth(), zoom.getHeight(), area.getX(), area.getY(), area.getWidth(), area.getHeight());
            juce::FileOutputStream zoomOut (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[4])));
            if (! zoomOut.openedOk() || ! juce::PNGImageFormat().writeImageToStream (zoom, zoomOut))
                std::cerr << "k36_contactsheet: could not write the close-up\n";
        }

        if (argc > 2)
        {
            juce::FileOutputStream faceOut (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[2])));
            // FileOutputStream opens an existing file at its end, so the stream is rewound and the
            // file truncated first; otherwise the new picture would follow the old bytes. A
            // failure here is reported but leaves the exit code alone.
            if (! faceOut.openedOk() || ! (faceOut.setPosition (0) && faceOut.truncate().wasOk()) || ! juce::PNGImageFormat().writeImageToStream (full, faceOut))
                std::cerr << "k36_contactsheet: could not write the face\n";
        }
    }

    juce::Image smallest;
    drawHeading (g, "Smallest window (909 x 495): 1957 lit, 1957 ALT unlit", 1858, 8);
    {
        MockFace face (1, 1.0f);
        g.drawImageAt (snapshot (face, 909, 495), 1858, 40);
        MockFace unlit (2, 0.0f);
        const auto small = snapshot (unlit, 909, 495);
        // Sits 10 below the lit face and spans 545 to 1040, so the widget rows that start at 1060
        // clear it.
        g.drawImageAt (small, 1858, 40 + 495 + 10);
        // Kept past this block for the close-ups. JUCE images share their pixels by reference, so
        // the assignment copies none.
        smallest = small;

        if (argc > 3)
        {
            juce::FileOutputStream smallOut (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[3])));
            if (! smallOut.openedOk() || ! juce::PNGImageFormat().writeImageToStream (small, smallOut))
                std::cerr << "k36_contactsheet: could not write the small face\n";
        }
    }

    // Each section returns where it ended and the next one starts 10 lower, so a section that
    // grows pushes the later ones down.
    auto y = drawWidgetRows (g, 1060);
    y = drawKnobFrames (g, y + 10);
    y = drawSmallestCloseUps (g, smallest, y + 10);

    // The crop leaves 20 under the last section and is capped at the sheet's own height, so it
    // cannot reach outside the image.
    const auto used = sheet.getClippedImage ({ 0, 0, sheetW, juce::jmin (sheet.getHeight(), y + 20) });
    juce::FileOutputStream out (target);
    // The sheet is the one output whose failure ends the run with 1; its file is emptied first for
    // the same reason as the face's.
    if (! out.openedOk() || ! (out.setPosition (0) && out.truncate().wasOk()) || ! juce::PNGImageFormat().writeImageToStream (used, out))
    {
        std::cerr << "k36_contactsheet: could not write " << target.getFullPathName() << "\n";
        return 1;
    }

    std::cout << target.getFullPathName() << "\n";
    return 0;
}
