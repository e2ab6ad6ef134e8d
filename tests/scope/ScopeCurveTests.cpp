// The curves the scope draws: each point is the circuit's response (with the
// loudspeaker when a Load is set) at its frequency, for the whole setting, each
// tone knob alone and the FLAT ghost; and the treble hinge.

#include "tests/common/AllocationCounter.h"
#include "tests/scope/ScopeTestHelpers.h"

#include <gtest/gtest.h>

using namespace k36test;

namespace
{
    // Indices into a curve, spread from the first point to the high end. They must stay below
    // ScopeView::curvePoints.
    constexpr int samplePoints[] = { 0, 23, 60, 99, 131, 149 };
    constexpr double dbTolerance = 1e-4;

    // One complete setting of the scope. A loadOhms of 0 stands for no loudspeaker.
    struct CurveCase
    {
        const char* name;
        k36::CircuitParameters circuit;
        Era era;
        double loadOhms;
    };

    // Bass and treble are both non-zero in each row. With either at zero, one of the single-knob
    // curves would equal the bold curve, and a mix-up between the two would go unnoticed.
    const CurveCase curveCases[] = {
        { "1952 boost both",        circuitSettings (0.7, 0.5),                      Era::y1952,    0.0 },
        { "1957 cut, shelf, load",  circuitSettings (-0.6, -0.4, 22000.0, 600.0),    Era::y1957,    3.5 },
        { "1957 ALT, stiff load",   circuitSettings (0.2, 0.9, -1.0, 150.0),         Era::y1957Alt, 0.7 },
    };

    // The expected level comes from expectedDb, not from the view. The frequency does come from
    // the view, so an error in the axis does not show here; the spacing test covers that.
    void expectCurveMatches (const ScopeView& view, const ScopeView::Curve& curve, const k36::CircuitParameters& p,
                             Era era, double loadOhms, const char* what)
    {
        for (const auto i : samplePoints)
            EXPECT_NEAR (curve[(size_t) i], expectedDb (p, era, loadOhms, view.getFrequency (i)), dbTolerance)
                << what << " at " << view.getFrequency (i) << " Hz";
    }

    TEST (ScopeCurves, PointsAreLogSpacedFromTenHertzToTwentyKilohertz)
    {
        ScopeView view;
        EXPECT_DOUBLE_EQ (view.getFrequency (0), 10.0);
        EXPECT_DOUBLE_EQ (view.getFrequency (ScopeView::curvePoints - 1), 20000.0);

        // Log spacing means an equal factor from each point to the next. The whole axis spans a
        // factor of 2000, split into curvePoints - 1 equal steps.
        const auto ratio = view.getFrequency (1) / view.getFrequency (0);
        for (int i = 1; i < ScopeView::curvePoints; ++i)
            EXPECT_NEAR (view.getFrequency (i) / view.getFrequency (i - 1), ratio, 1e-12);
    }

    TEST (ScopeCurves, EachCurveIsTheResponseOfItsSettings)
    {
        for (const auto& c : curveCases)
        {
            // A new scope for each case, so no curve or engine state is carried over from the case
            // before.
            WiredScope scope;
            scope.circuit = c.circuit;
            scope.era = c.era;
            scope.loadOhms = c.loadOhms;
            // The ghost is computed only while FLAT is on, so the toggle has to be set before the
            // refresh.
            scope.view.flatButton.setToggleState (true, juce::dontSendNotification);
            scope.view.refreshCurves();

            // Each copy zeroes one knob, or both, and keeps the rest of the circuit. For the bass
            // -0.6, treble -0.4 case, bassOnly has -0.6 and 0.
            auto bassOnly = c.circuit;
            bassOnly.treble = 0.0;
            auto trebleOnly = c.circuit;
            trebleOnly.bass = 0.0;
            auto flat = c.circuit;
            flat.bass = flat.treble = 0.0;

            // Adds the case name to failures reported from inside the helper, which knows only the
            // curve's name.
            SCOPED_TRACE (c.name);
            expectCurveMatches (scope.view, scope.view.getBoldCurve(), c.circuit, c.era, c.loadOhms, "bold");
            expectCurveMatches (scope.view, scope.view.getBassOnlyCurve(), bassOnly, c.era, c.loadOhms, "bass only");
            expectCurveMatches (scope.view, scope.view.getTrebleOnlyCurve(), trebleOnly, c.era, c.loadOhms, "treble only");
            expectCurveMatches (scope.view, scope.view.getFlatCurve(), flat, c.era, c.loadOhms, "flat");
        }
    }

    TEST (ScopeCurves, SwitchingEraBetweenRefreshesFollowsTheSource)
    {
        WiredScope scope;
        // This first refresh computes curves for the starting era, so the later switches have to
        // replace existing results and not just fill an empty view.
        scope.view.refreshCurves();
        scope.era = Era::y1957;
        scope.view.refreshCurves();
        expectCurveMatches (scope.view, scope.view.getBoldCurve(), scope.circuit, Era::y1957, 0.0, "bold");

        // Going back matters as well: a view that reacted only to the first change would still
        // show the 1957 response here.
        scope.era = Era::y1952;
        scope.view.refreshCurves();
        expectCurveMatches (scope.view, scope.view.getBoldCurve(), scope.circuit, Era::y1952, 0.0, "bold");
    }

    TEST (ScopeCurves, GhostIsComputedOnlyWhileFlatIsOn)
    {
        WiredScope scope;
        // Both knobs are at zero, so this circuit is itself the flat setting and can serve
        // unchanged as the expected ghost below.
        scope.circuit = circuitSettings (0.0, 0.0, -1.0, 5000.0);
        scope.view.refreshCurves();
        for (const auto db : scope.view.getFlatCurve())
            ASSERT_EQ (db, 0.0f);

        scope.view.flatButton.setToggleState (true, juce::dontSendNotification);
        scope.view.refreshCurves();
        // Plain auto makes a copy, so the last check compares with the old values and not with the
        // view's live curve.
        const auto withFlat = scope.view.getFlatCurve();
        expectCurveMatches (scope.view, withFlat, scope.circuit, Era::y1952, 0.0, "flat");

        // Off again: a changed circuit leaves the old ghost as it was.
        scope.view.flatButton.setToggleState (false, juce::dontSendNotification);
        // This change would show up in the ghost if the refresh recomputed it.
        scope.circuit.sourceOhms = 0.0;
        scope.view.refreshCurves();
        EXPECT_EQ (scope.view.getFlatCurve(), withFlat);
    }

    TEST (ScopeCurves, FlatClickRecomputesTheGhost)
    {
        WiredScope scope;
        // The test makes no refresh of its own: the click has to compute the ghost as well as flip
        // the toggle.
        scope.view.flatButton.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);   // triggerClick posts the click

        // Stops here if the posted click has not arrived, since the curve comparison would then
        // say nothing.
        ASSERT_TRUE (scope.view.flatButton.getToggleState());
        auto flat = scope.circuit;
        flat.bass = flat.treble = 0.0;
        expectCurveMatches (scope.view, scope.view.getFlatCurve(), flat, Era::y1952, 0.0, "flat");
    }

    TEST (ScopeCurves, WithoutSourcesTheViewStaysFlatAndLoadAndEraDefault)
    {
        ScopeView view;
        view.refreshCurves();
        // -1 is the value for no hinge. It cannot be mistaken for a frequency.
        EXPECT_EQ (view.getHingeHz(), -1.0);
        for (const auto db : view.getBoldCurve())
            ASSERT_EQ (db, 0.0f);

        // Only the circuit source set: no loudspeaker, the 1952 circuit.
        const auto p = circuitSettings (0.3, -0.2);
        // The lambda holds its own copy of the settings, so the view reads the same circuit at
        // each refresh.
        view.circuitSource = [p] { return p; };
        view.refreshCurves();
        expectCurveMatches (view, view.getBoldCurve(), p, Era::y1952, 0.0, "bold");
    }

    TEST (ScopeCurves, ResponseIsHeldAtTheMinus180DbFloor)
    {
        ScopeView view;
        // Zero gain has no finite decibel value. The floor of -180 dB, a gain of 1e-9, keeps the
        // result finite so that it can be drawn and compared.
        EXPECT_FLOAT_EQ (view.responseDbAt (0.0, 0.0), -180.0f);   // 0 Hz: the output coupling blocks everything
    }

    TEST (ScopeCurves, HingeIsTheEnginesTrebleHinge)
    {
        // One treble boost and one cut, so the hinge is checked on both sides of zero.
        const k36::CircuitParameters settings[] = { circuitSettings (0.0, 0.8), circuitSettings (0.4, -0.7, 22000.0) };

        for (const auto& p : settings)
        {
            WiredScope scope;
            scope.circuit = p;
            scope.era = Era::y1957;
            scope.view.refreshCurves();

            k36e::K36Engine engine;
            // The reference engine is separate from the view's, and has to be put in the same era
            // before the two hinges can be compared.
            engine.setEra (Era::y1957);
            EXPECT_DOUBLE_EQ (scope.view.getHingeHz(), k36e::trebleHingeHz (engine, p));
            // Needed beside the equality: if both sides reported no hinge, -1 would equal -1 and
            // the check above would pass.
            EXPECT_GT (scope.view.getHingeHz(), 0.0);
        }
    }

    TEST (ScopeCurves, NoHingeWhileTheTrebleDoesNotAct)
    {
        WiredScope scope;
        // A strong bass setting, to show that the bass knob alone brings up no hinge.
        scope.circuit = circuitSettings (0.9, 0.0);
        scope.view.refreshCurves();
        EXPECT_EQ (scope.view.getHingeHz(), -1.0);

        // Not zero, yet it counts as not acting: the view applies a small threshold to the treble,
        // not an exact comparison with zero.
        scope.circuit.treble = 0.00009;
        scope.view.refreshCurves();
        EXPECT_EQ (scope.view.getHingeHz(), -1.0);
    }

    TEST (ScopeCurves, RefreshAllocatesNothing)
    {
        WiredScope scope;
        scope.loadOhms = 2.5;
        scope.view.flatButton.setToggleState (true, juce::dontSendNotification);
        scope.view.refreshCurves();

        // The counter starts after a first refresh, so setup and one-time allocations stay out of
        // the count. Load and FLAT are both on, so the measured refresh includes the loudspeaker
        // and the ghost.
        const AllocationCounter allocations;
        scope.view.refreshCurves();
        EXPECT_EQ (allocations.count(), 0u);
    }
}
