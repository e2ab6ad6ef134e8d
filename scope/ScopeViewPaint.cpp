/*
 * Draws the whole view from stored values: the grids, the hinge mark, the curves, the hover
 * read-out and the help line, with the meters last. The order is the stacking order, so later
 * parts cover earlier ones. No response is computed here; a change in the circuit shows only once
 * the stored curves have been refreshed. Besides drawing, the level grid records where its 0 dB
 * label went, and the curves share one path object that each of them clears and refills.
 */
#include "scope/ScopeView.h"

#include "scope/ScopeColours.h"
#include "scope/ScopeLayout.h"
#include "scope/ScopeText.h"

using namespace ScopeLayout;

namespace
{
    juce::String defaultHelpText()
    {
        // The text holds a character outside ASCII, so it must be passed as UTF-8; a String made
        // from a plain char pointer expects ASCII.
        return juce::String (juce::CharPointer_UTF8 ("bold line = what you hear   \xc2\xb7   faint = each tone knob on its own"
                                                     "   \xc2\xb7   red dot = where the treble starts to bite"));
    }

    float levelGridStep (float zoomDb)
    {
        // Gives three or four steps on each side of 0 dB at the button's ranges: 24 / 6, 12 / 3, 6
        // / 2 and 3 / 1. Each step is a whole number, which the labelled lines rely on when they
        // count in integers.
        return zoomDb >= 24.0f ? 6.0f : zoomDb >= 12.0f ? 3.0f : zoomDb >= 6.0f ? 2.0f : 1.0f;
    }
}

void ScopeView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (ScopeColours::background));
    g.setFont (juce::Font (10.0f));

    drawFrequencyGrid (g);
    drawLevelGrid (g);
    drawHingeMark (g);

    {
        // The clip holds only for the curves. It must end with this block, or the read-out, help
        // line and meters would be cut to the plot as well.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (plotArea());
        drawCurves (g);
    }

    drawHoverReadout (g);
    drawHelpLine (g);
    drawMeters (g);
}

void ScopeView::drawFrequencyGrid (juce::Graphics& g)
{
    const auto top = (float) plotTop;
    const auto bottom = (float) (getHeight() - plotBottomMargin);

    for (const double decade : { 10.0, 100.0, 1000.0, 10000.0 })
    {
        for (const int multiplier : { 1, 2, 5 })
        {
            const auto hz = multiplier * decade;

            // Of the twelve products only 50000 falls outside the axis; the last line is at 20000
            // Hz.
            if (hz < 10.0 || hz > 20000.0)
                continue;

            const auto x = frequencyToX (hz);
            g.setColour (juce::Colour (multiplier == 1 ? ScopeColours::majorGrid : ScopeColours::minorGrid));
            g.drawLine (x, top, x, bottom, 1.0f);

            g.setColour (juce::Colour (ScopeColours::label));
            g.drawText (ScopeText::gridFrequency (hz), juce::Rectangle<float> (x - 16.0f, (float) getHeight() - 18.0f, 32.0f, 14.0f),
                        juce::Justification::centred, true);
        }
    }
}

void ScopeView::drawLevelGrid (juce::Graphics& g)
{
    const auto left = (float) plotLeft;
    const auto right = (float) (getWidth() - plotRightMargin);
    const auto step = levelGridStep (zoomDb);

    // Labelled lines, leaving out the very top and bottom edges.
    const auto z = (int) zoomDb;
    // At a range of 24 with a step of 6 the lines run from -18 to 18; at 6 with a step of 2, from
    // -4 to 4.
    const auto labelStep = (int) step;
    // Cleared first, so a pass that draws no 0 dB line leaves no old rectangle behind.
    zeroDbLabelRect = {};

    for (int db = labelStep - z; db <= z - labelStep; db += labelStep)
    {
        const auto y = dbToY ((float) db);
        const auto isZero = db == 0;

        g.setColour (juce::Colour (isZero ? ScopeColours::majorGrid : ScopeColours::minorGrid));
        g.drawLine (left, y, right, y, isZero ? 1.4f : 1.0f);

        const juce::Rectangle<float> labelBox (2.0f, y - 7.0f, 32.0f, 14.0f);
        g.setColour (juce::Colour (ScopeColours::label));
        g.drawText (ScopeText::gridLevel (db), labelBox, juce::Justification::centredRight, true);

        if (isZero)
            zeroDbLabelRect = labelBox.toType<int>();
    }

    // Minor lines half-way between, and at the outer half steps.
    g.setColour (ScopeColours::minorLevelLine());

    // At a range of 6 with a step of 2 this gives -5, -3, -1, 1, 3 and 5. The small allowance
    // keeps rounding in the running sum from dropping the last line.
    for (auto db = step / 2.0f - zoomDb; db <= zoomDb - step / 2.0f + 0.001f; db += step)
    {
        const auto y = dbToY (db);
        g.drawLine (left, y, right, y, 1.0f);
    }
}

void ScopeView::drawHingeMark (juce::Graphics& g)
{
    // Written as a negation so that NaN is turned away too, along with the -1 held before the
    // first refresh.
    if (! (hingeHz > 0.0))
        return;

    const auto x = frequencyToX (hingeHz);
    const auto bottom = getHeight() - plotBottomMargin;

    g.setColour (juce::Colour (ScopeColours::hingeLine));
    g.drawLine (x, (float) plotTop, x, (float) bottom, 1.0f);

    // The dot sits on the bottom edge of the plot, the label just above it.
    g.setColour (juce::Colour (ScopeColours::hinge));
    // Reaches 4 pixels below the plot's edge, so the mark has to be drawn outside the curves'
    // clip.
    g.fillEllipse (x - 4.0f, (float) bottom - 4.0f, 8.0f, 8.0f);

    g.setFont (juce::Font (9.5f, juce::Font::bold));
    g.drawText (ScopeText::hinge (hingeHz), juce::Rectangle<int> ((int) x - 24, bottom - 22, 48, 12),
                juce::Justification::centred, true);
}

void ScopeView::drawCurves (juce::Graphics& g)
{
    if (flatButton.getToggleState())
    {
        g.setColour (juce::Colour (ScopeColours::ghostCurve));
        drawCurve (g, flatCurve, 1.2f, true);
    }

    // A plate keeps the FLAT toggle readable where it overlaps the plot.
    const auto button = flatButton.getBounds();
    // The plate's place in the order matters: it covers the grid and the ghost curve, while the
    // faint and bold curves still run across it.
    g.setColour (juce::Colour (ScopeColours::buttonPlate));
    g.fillRoundedRectangle (juce::Rectangle<int> (button.getX() - 3, button.getY() - 2,
                                                  juce::jmax (0, button.getWidth() + 6), juce::jmax (0, button.getHeight() + 4)).toFloat(),
                            3.0f);

    g.setColour (juce::Colour (ScopeColours::faintCurve));
    drawCurve (g, bassOnlyCurve, 1.2f, false);
    drawCurve (g, trebleOnlyCurve, 1.2f, false);

    g.setColour (juce::Colour (ScopeColours::curve));
    drawCurve (g, boldCurve, 2.2f, false);
}

void ScopeView::drawCurve (juce::Graphics& g, const Curve& curve, float thickness, bool dashed)
{
    curvePath.clear();

    for (size_t i = 0; i < curve.size(); ++i)
    {
        // Point i of a curve belongs to frequencies[i]. The x positions are worked out at each
        // paint, so a resize needs no new curves.
        const auto x = frequencyToX (frequencies[i]);
        const auto y = dbToY (curve[i]);

        if (i == 0)
            curvePath.startNewSubPath (x, y);
        else
            curvePath.lineTo (x, y);
    }

    if (! dashed)
    {
        g.strokePath (curvePath, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
        return;
    }

    static constexpr float dashLengths[] = { 6.0f, 5.0f };
    juce::Path dashedPath;
    // The dashes, 6 pixels on and 5 off, come back as a finished outline, which is why the result
    // is filled and not stroked.
    juce::PathStrokeType (thickness, juce::PathStrokeType::mitered)
        .createDashedStroke (dashedPath, curvePath, dashLengths, (int) std::size (dashLengths));
    g.fillPath (dashedPath);
}

void ScopeView::drawHoverReadout (juce::Graphics& g)
{
    // A negative position means that there is nothing to read out.
    if (hoverX < 0)
        return;

    const auto x = (float) hoverX;
    const auto y = dbToY (hoverDb);
    const auto top = (float) plotTop;
    const auto bottom = (float) (getHeight() - plotBottomMargin);

    g.setColour (juce::Colour (ScopeColours::readoutLine));
    g.drawLine (x, top, x, bottom, 1.0f);

    // A level outside the visible range gets no dot, but the vertical line and the text still
    // appear.
    if (y >= top && y <= bottom)
    {
        g.setColour (juce::Colour (ScopeColours::readoutHalo));
        g.fillEllipse (x - 5.0f, y - 5.0f, 10.0f, 10.0f);
        g.setColour (juce::Colour (ScopeColours::readout));
        g.fillEllipse (x - 2.5f, y - 2.5f, 5.0f, 5.0f);
    }

    const auto box = readoutBox();
    g.setColour (juce::Colour (ScopeColours::readoutPlate));
    // The plate has a fixed size and starts 4 pixels left of the text.
    g.fillRoundedRectangle (juce::Rectangle<int> (box.getX() - 4, box.getY(), 112, 16).toFloat(), 3.0f);

    g.setFont (juce::Font (11.0f, juce::Font::bold));
    g.setColour (juce::Colour (ScopeColours::readout));
    g.drawText (ScopeText::hoverReadout (hoverHz, hoverDb), box, juce::Justification::centredLeft, true);
}

void ScopeView::drawHelpLine (juce::Graphics& g)
{
    const auto text = helpText.isNotEmpty() ? helpText : defaultHelpText();
    // The text starts at x = 80, so its lines end 98 pixels before the right edge. A view 420
    // pixels wide wraps at 242.
    const auto wrapWidth = getWidth() - 178;

    if (wrapWidth <= 0)
        return;

    g.setColour (juce::Colour (ScopeColours::helpLine));
    g.setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 12.5f, juce::Font::plain));
    // 21 is the baseline of the first line, not its top; wrapped lines follow below.
    g.drawMultiLineText (text, 80, 21, wrapWidth, juce::Justification::left, 0.0f);
}
