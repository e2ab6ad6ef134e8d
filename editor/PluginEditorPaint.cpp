/*
 * Paints the editor in layers: background, header shading, valve overlay, valve glows, shelf
 * symbol and status strip, with the MIDI learn marks drawn above the child components. Artwork is
 * scaled by ensureScaledArtwork and kept until the window size or the shown vintage changes, so a
 * glow repaint draws ready images. While an overlay is up, paint stops after the blurred snapshot
 * and its veil.
 */
#include "editor/PluginEditor.h"
#include "editor/widgets/UiPalette.h"

void PluginEditor::paint (juce::Graphics& g)
{
    const auto& palette = UiPalette::get();
    const auto W = (float) getWidth(), H = (float) getHeight();

    g.fillAll (palette[0]);

    // While the About overlay or the MIDI mappings panel is up, only the blurred
    // overlaySnapshot and a 0x33000000 veil are painted.
    if (isAboutOverlayUp() || isMidiMapPanelShown())
    {
        if (overlaySnapshot.isValid())
            g.drawImage (overlaySnapshot, juce::Rectangle<float> (0.0f, 0.0f, W, H));

        g.fillAll (juce::Colour (0x33000000u));
        return;
    }

    // Must come before any scaled piece is drawn, because after a resize the kept pieces still
    // have the old size.
    ensureScaledArtwork();
    scaledBackground.draw (g);

    const auto y1 = 31.0f * H / logicalHeight;
    g.setGradientFill (juce::ColourGradient::vertical (palette[11], 0.0f, palette[12], y1));
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, W, y1));

    // The line is at least one pixel thick and centred at half its thickness, so it fills the
    // strip from 0 to t at the top edge.
    const auto t = juce::jmax (H / logicalHeight, 1.0f);
    g.setColour (juce::Colour (0xFF3F3F3Au));
    g.drawLine (0.0f, t / 2.0f, W, t / 2.0f, t);

    for (int i = 0; i < 5; ++i)
    {
        // A soft shadow under the header: five adjoining lines with alphas 0.2, 0.16, 0.12, 0.08
        // and 0.04, which become the bytes 51, 41, 31, 20 and 10.
        const auto alpha = 0.2f - 0.04f * (float) i;
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) juce::jlimit (0, 255, juce::roundToInt (alpha * 255.0f))));
        const auto y = y1 + ((float) i + 0.5f) * t;
        g.drawLine (0.0f, y, W, y, t);
    }

    // Images take the current colour's opacity, and the last line was nearly transparent.
    g.setOpacity (1.0f);

    scaledValveOverlay.draw (g);

    for (size_t i = 0; i < scaledGlows.size(); ++i)
        drawValveGlow (g, scaledGlows[i], valveGlowAlphas[i]);

    // Circuit 0 uses the first frame, any other index the second.
    scaledShelfSymbols[processor.getCircuitIndex() == 0 ? 0 : 1].draw (g);

    if (statusText.isNotEmpty())
    {
        const auto strip = getStatusStripArea();
        g.setColour (juce::Colour (0x9E000000u));
        g.fillRoundedRectangle (strip, 8.0f * W / logicalWidth);

        g.setColour (palette[27]);
        g.setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 12.5f * W / logicalWidth, juce::Font::plain));

        const auto inset = strip.reduced (14.0f * W / logicalWidth, 4.0f * W / logicalWidth);
        const auto area = juce::Rectangle<float> (inset.getX(), inset.getY(),
                                                  juce::jmax (0.0f, inset.getWidth()), juce::jmax (0.0f, inset.getHeight()))
                              .toNearestInt();
        g.drawFittedText (statusText, area, juce::Justification::centredLeft, 2);
    }
}

// Opacity goes back to full even when the glow is too faint to draw, so the next image does not
// inherit a leftover value.
void PluginEditor::drawValveGlow (juce::Graphics& g, const ScaledArtwork::Piece& glow, float alpha)
{
    if (alpha > 0.002f && glow.isValid())
    {
        g.setOpacity (juce::jlimit (0.0f, 1.0f, alpha));
        glow.draw (g);
    }

    g.setOpacity (1.0f);
}

void PluginEditor::ensureScaledArtwork()
{
    const juce::Point<int> size (getWidth(), getHeight());

    if (size == scaledArtworkSize && shownVintage == scaledArtworkVintage)
        return;

    const auto W = (float) size.x, H = (float) size.y;
    // Art is measured against an 1818 by 990 design, so an image 400 px wide takes 200 px in a
    // window 909 px wide.
    const auto inWindow = [W, H] (const juce::Image& art)
    {
        return juce::Rectangle<float> (0.0f, 0.0f, (float) art.getWidth() * W / 1818.0f, (float) art.getHeight() * H / 990.0f);
    };

    // Background and shelf symbols depend on the size alone. A vintage change rebuilds just the
    // valve overlay and the glows below.
    if (size != scaledArtworkSize)
    {
        scaledBackground = ScaledArtwork::scaleInto (background, { 0.0f, 0.0f, W, H });

        const juce::Rectangle<float> shelfArea (548.0f * W / 1818.0f, 870.0f * H / 990.0f, 147.0f * W / 1818.0f, 20.0f * H / 990.0f);
        // The sheet holds two frames of 147 by 20 stacked vertically, so frame 1 starts at y = 20.
        // An invalid sheet gives empty pieces.
        for (int frame = 0; frame < 2; ++frame)
            scaledShelfSymbols[(size_t) frame] = shelfSymbols.isValid()
                ? ScaledArtwork::scaleInto (shelfSymbols.getClippedImage ({ 0, frame * 20, 147, 20 }), shelfArea)
                : ScaledArtwork::Piece {};
    }

    scaledValveOverlay = ScaledArtwork::scaleAndTrim (valveOverlay, inWindow (valveOverlay));

    for (size_t i = 0; i < scaledGlows.size(); ++i)
        scaledGlows[i] = ScaledArtwork::scaleAndTrim (valveGlowImages[i], inWindow (valveGlowImages[i]));

    scaledArtworkSize = size;
    scaledArtworkVintage = shownVintage;
}

juce::Rectangle<int> PluginEditor::getValveGlowArea()
{
    // The bounds come from the scaled pieces, so these must match the current size first;
    // otherwise updateValveGlow would repaint the wrong area after a resize.
    ensureScaledArtwork();
    juce::Rectangle<int> area;

    for (const auto& glow : scaledGlows)
        area = area.getUnion (glow.getBounds());

    return area;
}

void PluginEditor::paintOverChildren (juce::Graphics& g)
{
    if (processor.midiMap.learnMode && ! isAboutOverlayUp())
        paintLearnMarks (g);
}

void PluginEditor::paintLearnMarks (juce::Graphics& g)
{
    const auto& palette = UiPalette::get();
    const auto& map = processor.midiMap;

    for (const auto& [control, paramId] : learnables)
    {
        if (! control->isVisible() || ! control->isShowing())
            continue;

        const auto b = getLocalArea (control, control->getLocalBounds()).toFloat();
        const juce::Rectangle<float> r (b.getX() - 2.0f, b.getY() - 2.0f,
                                        juce::jmax (0.0f, b.getWidth() + 4.0f), juce::jmax (0.0f, b.getHeight() + 4.0f));

        // The control waiting for a controller gets the filled orange mark and no badge, even if
        // it already has a mapping.
        if (map.isLearnTarget (paramId))
        {
            const juce::Colour orange (0xFFFFA500u);
            g.setColour (orange.withAlpha ((juce::uint8) 0x59));
            g.fillRoundedRectangle (r, 3.0f);
            g.setColour (orange);
            g.drawRoundedRectangle (r, 3.0f, 2.0f);
            continue;
        }

        const auto index = map.indexOfParam (paramId);
        int controller = -1;
        // A negative index skips the search and leads to the plain white outline. If several
        // controllers map to the parameter, the lowest number is shown.
        for (int cc = 0; cc < 128 && index >= 0; ++cc)
        {
            if (map.getSlot (cc) == index)
            {
                controller = cc;
                break;
            }
        }

        if (controller >= 0)
        {
            g.setColour (palette[43]);
            g.drawRoundedRectangle (r, 3.0f, 1.5f);

            // One badge size for every control, following the window's scale rather than the
            // control's, and kept inside the editor (LOAD sits against the top edge). Its
            // figures stand 7 px tall at the smallest window.
            const auto text = "CC" + juce::String (controller);
            const auto bh = juce::jmax (15.0f, 15.0f * (float) getWidth() / 909.0f);
            // The width follows the text: at 909 px the height is 15, so CC74 takes 15 * 0.62 * 4
            // + 4 = 41.2 px.
            const auto bw = bh * 0.62f * (float) text.length() + 4.0f;
            const auto badge = juce::Rectangle<float> (r.getRight() - bw, r.getY() - bh / 2.0f, bw, bh)
                                   .constrainedWithin (getLocalBounds().toFloat());
            g.fillRoundedRectangle (badge, bh * 0.3f);
            g.setColour (juce::Colours::black);
            g.setFont (juce::Font (bh * 0.8f, juce::Font::bold));
            g.drawText (text, badge, juce::Justification::centred, true);
        }
        else
        {
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x73));
            g.drawRoundedRectangle (r, 3.0f, 1.5f);
        }
    }
}
