/*
 * Turns meter readings into two moving bars with held peaks, and draws them with their scale and
 * captions in the strip on the right. Each tick stores a cleaned reading, feeds it to the bars'
 * smoothing and asks for a repaint; drawing then uses only the stored values. Painting also
 * records the DRY/IN caption's rectangle, which the mouse handler tests, so a click has no effect
 * until the strip has been painted once.
 */
#include "scope/ScopeView.h"

#include "scope/ScopeColours.h"
#include "scope/ScopeLayout.h"
#include "scope/ScopeText.h"

#include <cmath>

using namespace ScopeLayout;

namespace
{
    constexpr float silenceDb = -100.0f;
    constexpr int peakHoldTicks = 45;        // about 1.5 s of 33 ms ticks
    constexpr float peakFallPerTick = 0.35f;
    // Each tick closes about 10.5 % of the gap to the reading: a time constant of 9 ticks, or some
    // 0.3 s at 33 ms.
    const float levelSmoothing = 1.0f - (float) std::exp (-1.0 / 9.0);

    // The producer reads fields the audio thread writes; a damaged value must not
    // stick in the smoothing for ever.
    ScopeView::Meters sanitised (ScopeView::Meters m)
    {
        // Infinities are replaced as well as NaN, so a minus infinity from the logarithm of zero
        // reads as -100 dB.
        for (auto* level : { &m.level0, &m.level1, &m.level2 })
            if (! std::isfinite (*level))
                *level = silenceDb;

        if (! std::isfinite (m.matchDb))
            m.matchDb = 0.0f;

        return m;
    }

    // One tick of a bar: smoothed level, and a peak that holds, then falls towards the reading.
    void followLevel (float raw, float& smoothed, float& peak, int& hold)
    {
        // From -100 dB, a steady reading of 0 dB brings the bar to about -89.5 after one tick and
        // about -80 after two.
        smoothed += (raw - smoothed) * levelSmoothing;

        // An equal reading counts too, so a steady level keeps renewing the hold.
        if (raw >= peak)
        {
            peak = raw;
            hold = peakHoldTicks;
            return;
        }

        // The hold stops at -1 instead of counting down without end. Set to 45, it reaches 0 on
        // the 45th lower reading, and the peak starts to fall on the 46th, by 35 % of the
        // remaining gap per tick. It therefore nears the reading but never drops below it.
        hold = juce::jmax (hold - 1, -1);

        if (hold < 0)
            peak += (raw - peak) * peakFallPerTick;
    }

    void drawCentred (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box)
    {
        g.drawText (text, box, juce::Justification::centred, true);
    }
}

void ScopeView::advanceMeters()
{
    if (metersSource == nullptr)
        return;

    lastMeters = sanitised (metersSource());

    // Only the chosen input level is followed. The other one stays in lastMeters, where a click on
    // DRY/IN picks it up.
    followLevel (meterIn ? lastMeters.level1 : lastMeters.level0, inSmoothed, inPeak, inHold);
    followLevel (lastMeters.level2, outSmoothed, outPeak, outHold);

    repaint (meterStrip());
    updateHoverHelp();
}

float ScopeView::meterY (float db) const noexcept
{
    const auto span = (float) (getHeight() - meterTop - meterBottomMargin);
    // The fraction is 0 at the top of the scale and 1 at the bottom, as y grows downwards. Levels
    // off the scale are held at its ends, so -100 dB lands on the bottom line.
    return (float) meterTop + span * juce::jlimit (0.0f, 1.0f, (meterTopDb - db) / (meterTopDb - meterBottomDb));
}

void ScopeView::mouseDown (const juce::MouseEvent& e)
{
    // The rectangle comes from the last paint and is empty before the first.
    if (! dryInRect.contains (e.getPosition()))
        return;

    // The input bar starts again from the new source's last reading, without a ramp.
    meterIn = ! meterIn;
    // Reads meterIn after the flip. With the hold at 0, the next lower reading lets the peak fall
    // at once.
    inSmoothed = inPeak = meterIn ? lastMeters.level1 : lastMeters.level0;
    inHold = 0;

    if (onStateChanged != nullptr)
        onStateChanged();

    repaint();
}

void ScopeView::drawMeters (juce::Graphics& g)
{
    const auto h = getHeight();
    const auto x0 = getWidth() - stripWidth;
    const auto left = (float) (x0 + 11);
    const auto right = (float) (x0 + 77);

    g.setColour (ScopeColours::stripBackground());
    g.fillRect (x0, 0, stripWidth, h);
    g.setColour (juce::Colour (ScopeColours::minorGrid));
    g.fillRect (x0, 0, 1, h);

    g.setFont (juce::Font (9.0f));

    // The box spans x0 + 34 to x0 + 54, so a labelled line stops at x0 + 33 and goes on at x0 +
    // 55.
    const auto tickLabelBox = [x0] (float y) { return juce::Rectangle<float> ((float) (x0 + 34), y - 6.0f, 20.0f, 12.0f); };
    // On a scale shorter than 252 pixels the ticks between the 6 dB steps lose their labels and
    // run through unbroken.
    const auto showMinorLabels = h - meterTop - meterBottomMargin >= 252;

    // A labelled tick leaves a gap for its label, which would otherwise sit on the line.
    const auto drawTick = [&] (int db, juce::Colour lineColour, bool labelled)
    {
        const auto y = meterY ((float) db);
        const auto box = tickLabelBox (y);
        g.setColour (lineColour);

        if (labelled)
        {
            g.drawLine (left, y, box.getX() - 1.0f, y, 1.0f);
            g.drawLine (box.getRight() + 1.0f, y, right, y, 1.0f);
            g.setColour (juce::Colour (ScopeColours::meterLabel));
            drawCentred (g, juce::String (db), box);
        }
        else
        {
            g.drawLine (left, y, right, y, 1.0f);
        }
    };

    for (const int db : { 3, -3, -9, -15 })
        drawTick (db, juce::Colour (ScopeColours::meterTick), showMinorLabels);

    for (int db = (int) meterTopDb; db >= (int) meterBottomDb; db -= 6)
        drawTick (db, juce::Colour (db == 0 ? ScopeColours::majorGrid : ScopeColours::minorGrid), true);

    // Drawn after the ticks, so the bars lie over the lines that cross them.
    drawMeterBar (g, x0 + 14, inSmoothed, inPeak);
    drawMeterBar (g, x0 + 56, outSmoothed, outPeak);

    metersRect = { x0 + 14, meterTop, 60, juce::jmax (0, h - meterTop - meterBottomMargin) };
    dryInRect = { x0 + 8, h - 31, 30, 14 };

    g.setFont (juce::Font (10.0f, juce::Font::bold));
    g.setColour (juce::Colour (meterIn ? ScopeColours::curve : ScopeColours::label));
    drawCentred (g, meterIn ? "IN" : "DRY", dryInRect.toFloat());
    g.setColour (juce::Colour (ScopeColours::label));
    drawCentred (g, "OUT", juce::Rectangle<int> (x0 + 50, h - 31, 30, 14).toFloat());

    g.setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 10.0f, juce::Font::plain));
    g.setColour (juce::Colour (lastMeters.matchOn ? ScopeColours::curve : ScopeColours::matchOffLabel));
    drawCentred (g, ScopeText::match (lastMeters.matchOn, lastMeters.matchDb),
                 juce::Rectangle<int> (x0, h - 16, stripWidth, 14).toFloat());
}

void ScopeView::drawMeterBar (juce::Graphics& g, int x, float levelDb, float peakDb)
{
    const auto left = (float) x;
    const auto top = (float) meterTop;
    // In a view too short for the margins the bottom is held at the top, which gives the well no
    // height rather than a negative one.
    const auto bottom = (float) juce::jmax (meterTop, getHeight() - meterBottomMargin);
    const auto well = juce::Rectangle<float> (left, top, (float) barWidth, bottom - top);

    g.setColour (ScopeColours::meterWell());
    g.fillRect (well);

    // The bar is filled from the level down to the bottom, so a level at or below the scale's end
    // draws nothing.
    const auto y = meterY (levelDb);
    g.setColour (juce::Colour (ScopeColours::meterBar));
    g.fillRect (juce::Rectangle<float> (left, y, (float) barWidth, juce::jmax (0.0f, bottom - y)));

    const auto peakY = meterY (peakDb);
    g.setColour (ScopeColours::meterPeak());
    g.drawLine (left, peakY, left + (float) barWidth, peakY, 1.4f);

    g.setColour (juce::Colour (ScopeColours::minorGrid));
    g.drawRect (well, 1.0f);
}
