/*
 * Computes the response curves of a circuit model and handles the zoom, hover read-out and help
 * texts of the view that shows them. refreshCurves() pulls the knob settings through
 * circuitSource, runs the engine over a fixed set of frequencies and asks for a repaint; the hover
 * read-out takes the same path for one exact frequency. Both share one engine, so its era and
 * parameters must be set before a response is read from it. A timer drives the meters while the
 * view is showing.
 */
#include "scope/ScopeView.h"

#include "scope/ScopeColours.h"
#include "scope/ScopeLayout.h"
#include "scope/ScopeText.h"

#include <cmath>
#include <initializer_list>
#include <iterator>

using namespace ScopeLayout;

namespace
{
    constexpr int timerIntervalMs = 33;
    constexpr double lowestHz = 10.0;
    constexpr double decadesSpan = 2000.0;   // 10 Hz .. 20 kHz
    constexpr double responseFloor = 1e-9;   // -180 dB


    const char* const flatHelp = "FLAT - a ghost curve with bass and treble at zero: what SOURCE, SHELF and LOAD "
                                 "are doing under your tone move.";
    const char* const pinHelp = "PIN - keeps this window above the others so it stays visible while you work in the host.";
    const char* const zoomHelp = "ZOOM - vertical scale. Open it up to see small moves, close it down to fit a big "
                                 "boost on screen.";
    const char* const dryInHelp = "DRY / IN - switches the top meter between the raw inlet and the level after INPUT, "
                                  "which is what drives the valve.";
    const char* const metersHelp = "METERS - both bars read RMS. The bright line holds the highest reading briefly, "
                                   "so a quick move stays visible.";
    const char* const zeroDb1957Help = "0 dB - unity. Flat runs under it and drops away at the bottom: 1957's "
                                       "couplings are far smaller than 1952's, so the low end rolls off by design.";
    const char* const zeroDb1952Help = "0 dB - unity. Flat sits a shade under it: the 1952 circuit has a small "
                                       "insertion loss of its own, from Orlecant's output load and the valve's finite gain.";
}

ScopeView::ScopeView()
{
    // The points are evenly spaced on a logarithmic axis. Dividing by curvePoints - 1 puts the
    // last one at exponent 1, which is 10 x 2000 = 20 kHz; the middle of the range is about 447
    // Hz.
    for (size_t i = 0; i < frequencies.size(); ++i)
        frequencies[i] = lowestHz * std::pow (decadesSpan, (double) i / (double) (curvePoints - 1));

    for (auto* toggle : { &flatButton, &pinButton })
    {
        toggle->setColour (juce::ToggleButton::textColourId, juce::Colour (ScopeColours::label));
        toggle->setColour (juce::ToggleButton::tickColourId, juce::Colour (ScopeColours::curve));
        // The unticked box's outline: the grid colour would all but vanish on the background.
        toggle->setColour (juce::ToggleButton::tickDisabledColourId, juce::Colour (ScopeColours::label));
        addAndMakeVisible (*toggle);
    }

    flatButton.onClick = [this] { refreshCurves(); };
    flatButton.setLookAndFeel (&stackedLnf);

    zoomButton.setButtonText (ScopeText::zoom (zoomDb));
    zoomButton.setColour (juce::TextButton::buttonColourId, ScopeColours::zoomButton());
    zoomButton.setColour (juce::TextButton::textColourOffId, juce::Colour (ScopeColours::label));
    addAndMakeVisible (zoomButton);

    // A click on a button must not pull the keyboard focus away from the host.
    for (juce::Button* button : std::initializer_list<juce::Button*> { &flatButton, &pinButton, &zoomButton })
        button->setWantsKeyboardFocus (false);

    // A path stores a marker and two coordinates for a line point, so this holds a whole curve,
    // with one point to spare, before it has to grow.
    curvePath.preallocateSpace (3 * curvePoints + 3);

    // An opaque component must paint its whole area, because JUCE does not draw what lies behind
    // it.
    setOpaque (true);
    startTimer (timerIntervalMs);
}

ScopeView::~ScopeView()
{
    // Detached here, before the members are destroyed, so the button is not left pointing at a
    // look-and-feel that has gone.
    flatButton.setLookAndFeel (nullptr);
}

void ScopeView::resized()
{
    zoomButton.setBounds (4, 4, 68, 20);
    pinButton.setBounds (getWidth() - 76, 4, 60, 20);
    flatButton.setBounds (4, getHeight() - 62, 46, 36);
}

//==============================================================================
void ScopeView::followEra()
{
    // Without a source the era is 1952, the same default that chooseHelpText() uses for the 0 dB
    // text.
    engine.setEra (eraSource != nullptr ? eraSource() : k36e::K36Engine::Era::y1952);
}

// Multiplies the engine's linear magnitude by the speaker's load factor and converts the product
// to decibels, so 0.5 gives about -6 dB. It uses whatever era and parameters the engine holds, so
// callers set them first.
float ScopeView::responseDbAt (double hz, double loadOhms)
{
    const auto magnitude = std::abs (engine.acResponse (hz)) * speaker.loadResponse (loadOhms, hz, 0.0);

    // Written so that a NaN response lands on the floor too.
    return (float) (20.0 * std::log10 (magnitude > responseFloor ? magnitude : responseFloor));
}

void ScopeView::computeCurve (const k36::CircuitParameters& p, Curve& out)
{
    followEra();
    engine.setParameters (p);

    // Read once per curve, so its points share one load even if the source changes.
    const auto loadOhms = loadSource != nullptr ? loadSource() : 0.0;

    for (size_t i = 0; i < out.size(); ++i)
        out[i] = responseDbAt (frequencies[i], loadOhms);
}

void ScopeView::refreshCurves()
{
    if (circuitSource == nullptr)
        return;

    // One snapshot serves the hinge and the curves, so they describe the same knob positions.
    const auto p = circuitSource();
    followEra();
    hingeHz = k36e::trebleHingeHz (engine, p);

    computeCurve (p, boldCurve);

    // The variants change copies and leave p intact. Each computeCurve() call leaves its own
    // parameters in the engine, so later readers have to set theirs again.
    auto bassOnly = p;
    bassOnly.treble = 0.0;
    computeCurve (bassOnly, bassOnlyCurve);

    auto trebleOnly = p;
    trebleOnly.bass = 0.0;
    computeCurve (trebleOnly, trebleOnlyCurve);

    // While FLAT is off the ghost keeps its old values; it is not drawn then.
    if (flatButton.getToggleState())
    {
        auto flat = p;
        flat.bass = 0.0;
        flat.treble = 0.0;
        computeCurve (flat, flatCurve);
    }

    repaint();
}

//==============================================================================
void ScopeView::cycleZoom (int step)
{
    static constexpr float zoomSteps[] = { 24.0f, 12.0f, 6.0f, 3.0f };
    constexpr int numSteps = (int) std::size (zoomSteps);

    const auto isAt = [this] (float db) { return std::abs (zoomDb - db) < 0.01f; };
    // The tolerance lets a zoom restored with a slight rounding error still match its step.
    const int index = isAt (3.0f) ? 3 : isAt (6.0f) ? 2 : isAt (12.0f) ? 1 : 0;   // anything else counts as 24

    // Adding numSteps after the first remainder keeps the index from going negative. From 24 dB,
    // step -1 gives -1, then 3, which is 3 dB; from 12 dB, step 1 gives 2, which is 6 dB.
    zoomDb = zoomSteps[(size_t) (((index + step) % numSteps + numSteps) % numSteps)];
    zoomButton.setButtonText (ScopeText::zoom (zoomDb));
    repaint();
}

// A finite positive value is kept up to maxZoomDb even when it is not one of the cycle's steps;
// infinity takes the default, not the maximum.
void ScopeView::setZoom (float dB)
{
    // A saved state may be damaged: zero or NaN would break the level scale and a
    // huge range would make the grid loops run for ever.
    zoomDb = dB > 0.0f && std::isfinite (dB) ? juce::jmin (dB, maxZoomDb) : defaultZoomDb;
    zoomButton.setButtonText (ScopeText::zoom (zoomDb));
    repaint();
}

void ScopeView::setMeterIn (bool shouldShowIn)
{
    meterIn = shouldShowIn;
    repaint();
}

//==============================================================================
float ScopeView::frequencyToX (double hz) const noexcept
{
    // The inverse of the mapping in updateHover(); hz must be above zero for the logarithm. In a
    // view 600 wide, 10 Hz lands at x 40 and 20 kHz at 496.
    const auto position = (float) (std::log (hz / lowestHz) / std::log (decadesSpan));
    return (float) plotLeft + (float) (getWidth() - plotLeft - plotRightMargin) * position;
}

// The scale spans zoomDb either side of 0 dB, which sits mid-plot: at 12 dB zoom, +12 gives t = 0,
// 0 gives 0.5 and -12 gives 1. The -180 dB floor would give 8 and is held at 4.
float ScopeView::dbToY (float db) const noexcept
{
    // Points far outside are pinned a few plot heights away; the clip hides them.
    const auto t = juce::jlimit (-3.0f, 4.0f, (zoomDb - db) / (2.0f * zoomDb));
    return (float) plotTop + (float) (getHeight() - plotTop - plotBottomMargin) * t;
}

juce::Rectangle<int> ScopeView::plotArea() const noexcept
{
    return { plotLeft, plotTop, getWidth() - plotLeft - plotRightMargin, getHeight() - plotTop - plotBottomMargin };
}

juce::Rectangle<int> ScopeView::meterStrip() const noexcept
{
    return { getWidth() - stripWidth, 0, stripWidth, getHeight() };
}

juce::Rectangle<int> ScopeView::readoutArea (int x) const noexcept
{
    if (x < 0)
        return {};

    // The read-out box reaches at most 114 pixels to either side of the hover line, so 130 covers
    // both placements with room to spare.
    return { x - 130, plotTop, 260, getHeight() - plotTop - plotBottomMargin };
}

juce::Rectangle<int> ScopeView::helpArea() const noexcept
{
    // Starts just right of the zoom button and ends 4 pixels before the meter strip; a view
    // narrower than 174 gets an empty area.
    return { 78, 8, juce::jmax (0, getWidth() - 174), 52 };
}

//==============================================================================
void ScopeView::updateHover (int x)
{
    const auto oldX = hoverX;
    const auto span = getWidth() - plotLeft - plotRightMargin;

    if (x >= plotLeft && x <= getWidth() - plotRightMargin && circuitSource != nullptr)
    {
        hoverX = x;
        // With no plot width left, the guard avoids a division by zero.
        const auto t = span > 0 ? (float) (x - plotLeft) / (float) span : 0.0f;
        hoverHz = lowestHz * std::pow (decadesSpan, (double) t);

        // Read afresh at the exact frequency, not from the curve points.
        followEra();
        engine.setParameters (circuitSource());
        hoverDb = responseDbAt (hoverHz, loadSource != nullptr ? loadSource() : 0.0);
    }
    else
    {
        hoverX = -1;
    }

    // The old area is included to erase the previous read-out. An area for -1 is empty and adds
    // nothing to the union.
    if (hoverX != oldX)
        repaint (readoutArea (oldX).getUnion (readoutArea (hoverX)));
}

void ScopeView::mouseMove (const juce::MouseEvent& e)   { updateHover (e.x); }
void ScopeView::mouseEnter (const juce::MouseEvent& e)  { updateHover (e.x); }
// JUCE sends drags instead of moves while a button is held, so the read-out needs this to keep
// following.
void ScopeView::mouseDrag (const juce::MouseEvent& e)   { updateHover (e.x); }

void ScopeView::mouseExit (const juce::MouseEvent&)
{
    if (hoverX < 0)
        return;

    // Taken before hoverX is reset, since the area to erase depends on it.
    const auto oldArea = readoutArea (hoverX);
    hoverX = -1;
    repaint (oldArea);
}

juce::Rectangle<int> ScopeView::readoutBox() const noexcept
{
    const auto plotRight = getWidth() - plotRightMargin;
    // In a view 600 wide the plot ends at 496: at hoverX 382 the box fits exactly on the right, at
    // 383 it moves left.
    const auto x = hoverX + 114 > plotRight ? hoverX - 114 : hoverX + 10;   // flips left near the right edge

    // The box is 16 high, so starting 24 above the curve leaves 8 pixels between them until the
    // limits below take over.
    auto y = (int) dbToY (hoverDb) - 24;

    if (y < 30)
        y = 30;
    else if (y > getHeight() - 40)
        y = getHeight() - 40;

    return { x, y, 104, 16 };
}

//==============================================================================
juce::String ScopeView::chooseHelpText (const juce::Component* buttonUnderMouse, juce::Point<int> position) const
{
    // Buttons are tested first, so a button lying over one of the areas wins; a position that
    // matches nothing gives an empty text.
    if (buttonUnderMouse == &flatButton)  return flatHelp;
    if (buttonUnderMouse == &pinButton)   return pinHelp;
    if (buttonUnderMouse == &zoomButton)  return zoomHelp;

    if (dryInRect.contains (position))   return dryInHelp;
    if (metersRect.contains (position))  return metersHelp;

    if (zeroDbLabelRect.contains (position))
    {
        const auto is1952 = eraSource == nullptr || eraSource() == k36e::K36Engine::Era::y1952;
        return is1952 ? zeroDb1952Help : zeroDb1957Help;
    }

    return {};
}

void ScopeView::updateHoverHelp()
{
    const juce::Component* buttonUnderMouse = nullptr;

    for (const juce::Component* button : std::initializer_list<const juce::Component*> { &flatButton, &pinButton, &zoomButton })
    {
        if (button->isMouseOver (true))
        {
            buttonUnderMouse = button;
            break;
        }
    }

    // The mouse position is asked for relative to this view, the space the help rectangles are
    // tested in.
    const auto text = chooseHelpText (buttonUnderMouse, getMouseXYRelative());

    // Repainting only on a change keeps repeated calls with a resting mouse cheap.
    if (text != helpText)
    {
        helpText = text;
        repaint (helpArea());
    }
}

void ScopeView::timerCallback()
{
    // A hidden window keeps its last meter values and resumes from them.
    if (isShowing())
        advanceMeters();
}
