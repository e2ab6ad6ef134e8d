#pragma once

#include "engine/CircuitParameters.h"
#include "engine/K36Engine.h"
#include "engine/SpeakerModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

/** The content of the scope window: the tone circuit's response on a log
    frequency axis (10 Hz to 20 kHz), each tone knob on its own, the FLAT ghost
    curve, the treble hinge mark, a hover read-out, a help line, and the level
    and gain-match meters in a strip on the right.

    It knows nothing of the processor: everything it shows comes through the
    function objects its owner sets. Curves are computed only by refreshCurves()
    (into fixed arrays, with an engine that is never prepared); paint() draws the
    stored dB values. Message thread only.
*/
class ScopeView : public juce::Component,
                  private juce::Timer
{
public:
    /** One meter reading, made by the owner's metersSource on every tick. */
    struct Meters
    {
        float level0 = -100.0f;   // input RMS in dB before the Input trim ("DRY")
        float level1 = -100.0f;   // input RMS in dB after the Input trim ("IN")
        float level2 = -100.0f;   // output RMS in dB ("OUT")
        float matchDb = 0.0f;     // the gain-match correction in dB
        bool matchOn = false;     // the Match switch
    };

    /** The ZOOM button: a left click is a plain click, a right click calls onRightClick. */
    class CycleTextButton : public juce::TextButton
    {
    public:
        std::function<void()> onRightClick;

        void mouseDown (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;

    private:
        bool rightPressed = false;
    };

    /** Draws a toggle as its text on top and a tick box centred below (FLAT). */
    class StackedToggleLNF : public juce::LookAndFeel_V4
    {
    public:
        void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    };

    static constexpr int curvePoints = 150;
    using Curve = std::array<float, curvePoints>;

    ScopeView();
    ~ScopeView() override;

    //==============================================================================
    // Set by the owner right after construction; each may stay empty.
    std::function<k36::CircuitParameters()> circuitSource;
    std::function<double()> loadSource;                     // amplifier output ohms; 0 = Load OFF
    std::function<k36e::K36Engine::Era()> eraSource;

    juce::ToggleButton flatButton { "FLAT" };
    juce::ToggleButton pinButton { "PIN" };                 // acted on by the owner
    CycleTextButton zoomButton;

    std::function<Meters()> metersSource;
    std::function<void()> onStateChanged;                   // the DRY/IN switch changed

    //==============================================================================
    /** Recomputes the hinge and the curves from the sources and repaints. Does nothing
        until circuitSource is set.
    */
    void refreshCurves();

    /** Steps the vertical range through 24, 12, 6, 3 dB; any other range counts as 24. */
    void cycleZoom (int step);

    /** Sets any vertical half range, as restored from a saved state. A value that is not
        a positive number takes the default 6 dB; larger ranges are held at maxZoomDb.
    */
    void setZoom (float dB);
    float getZoomDb() const noexcept                        { return zoomDb; }

    static constexpr float defaultZoomDb = 6.0f;
    static constexpr float maxZoomDb = 120.0f;

    /** The left meter shows the level after the Input trim (IN) instead of before (DRY). */
    void setMeterIn (bool shouldShowIn);
    bool isMeterIn() const noexcept                         { return meterIn; }

    /** The response in dB of the engine's current settings at hz, with the loudspeaker
        driven through loadOhms (0 = no loudspeaker), held at -180 dB or more.
    */
    float responseDbAt (double hz, double loadOhms);

    /** Fills out with the response of p at the curve frequencies, for the source's era and load. */
    void computeCurve (const k36::CircuitParameters& p, Curve& out);

    /** Picks the help text for the mouse's position and repaints the help line when it changed. */
    void updateHoverHelp();

    /** The help text for a mouse over one of the three buttons (or none) at a view position. */
    juce::String chooseHelpText (const juce::Component* buttonUnderMouse, juce::Point<int> position) const;

    /** One meter tick: reads the meters, smooths the bars, holds the peaks and repaints the
        strip. Runs on the view's 33 ms timer while the view is on screen.
    */
    void advanceMeters();

    //==============================================================================
    // Geometry, in view pixels.
    float frequencyToX (double hz) const noexcept;
    float dbToY (float db) const noexcept;
    float meterY (float db) const noexcept;

    juce::Rectangle<int> plotArea() const noexcept;
    juce::Rectangle<int> meterStrip() const noexcept;
    juce::Rectangle<int> readoutArea (int x) const noexcept;
    juce::Rectangle<int> helpArea() const noexcept;

    /** Where the hover read-out's text goes for the current hover position and level. */
    juce::Rectangle<int> readoutBox() const noexcept;

    //==============================================================================
    // What the view holds, for its owner and its tests.
    double getFrequency (int index) const noexcept          { return frequencies[(size_t) index]; }
    const Curve& getBoldCurve() const noexcept              { return boldCurve; }
    const Curve& getBassOnlyCurve() const noexcept          { return bassOnlyCurve; }
    const Curve& getTrebleOnlyCurve() const noexcept        { return trebleOnlyCurve; }
    const Curve& getFlatCurve() const noexcept              { return flatCurve; }
    double getHingeHz() const noexcept                      { return hingeHz; }

    int getHoverX() const noexcept                          { return hoverX; }
    double getHoverHz() const noexcept                      { return hoverHz; }
    float getHoverDb() const noexcept                       { return hoverDb; }
    const juce::String& getHelpText() const noexcept        { return helpText; }

    const Meters& getLastMeters() const noexcept            { return lastMeters; }
    float getInputLevel() const noexcept                    { return inSmoothed; }
    float getInputPeak() const noexcept                     { return inPeak; }
    float getOutputLevel() const noexcept                   { return outSmoothed; }
    float getOutputPeak() const noexcept                    { return outPeak; }

    // Recorded while painting: where the help texts and the DRY/IN click apply.
    juce::Rectangle<int> getDryInRect() const noexcept      { return dryInRect; }
    juce::Rectangle<int> getZeroDbLabelRect() const noexcept { return zeroDbLabelRect; }
    juce::Rectangle<int> getMetersRect() const noexcept     { return metersRect; }

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override;

    void followEra();
    void updateHover (int x);

    void drawFrequencyGrid (juce::Graphics&);
    void drawLevelGrid (juce::Graphics&);
    void drawHingeMark (juce::Graphics&);
    void drawCurves (juce::Graphics&);
    void drawCurve (juce::Graphics&, const Curve&, float thickness, bool dashed);
    void drawHoverReadout (juce::Graphics&);
    void drawHelpLine (juce::Graphics&);
    void drawMeters (juce::Graphics&);
    void drawMeterBar (juce::Graphics&, int x, float levelDb, float peakDb);

    //==============================================================================
    StackedToggleLNF stackedLnf;
    k36e::K36Engine engine;
    k36e::SpeakerModel speaker;

    double hingeHz = -1.0;
    std::array<double, curvePoints> frequencies {};
    Curve boldCurve {}, bassOnlyCurve {}, trebleOnlyCurve {}, flatCurve {};
    juce::Path curvePath;   // reused by every curve so that painting keeps its storage

    float zoomDb = defaultZoomDb;

    int hoverX = -1;
    double hoverHz = 0.0;
    float hoverDb = 0.0f;

    juce::String helpText;

    bool meterIn = false;
    float inSmoothed = -100.0f, outSmoothed = -100.0f;
    float inPeak = -100.0f, outPeak = -100.0f;
    int inHold = 0, outHold = 0;
    Meters lastMeters;

    juce::Rectangle<int> dryInRect, zeroDbLabelRect, metersRect;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScopeView)
};
