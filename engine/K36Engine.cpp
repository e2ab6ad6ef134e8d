/*
 * Sets up and steers the engine: sample rate and filters, knob ramps, the valve's resting point
 * and the slow drift of its supply. prepare fixes the internal rate first, because the filters,
 * the drift clock and the timeline all depend on it; until then the setters store their values
 * without rebuilding matrices. Knob changes either land at once or become a ramp that advanceRamp
 * walks to its target. Era and drift both act through the supply voltage, from which
 * updateOperatingPoint solves the rest current, starting its search at the previous answer.
 */
#include "engine/K36Engine.h"

#include "engine/ValveModels.h"

#include <algorithm>
#include <cmath>

namespace k36e
{
    namespace
    {
        // Both counts meet the design's need for an odd centre: 143 gives centre 71 and 72 kept
        // taps, 79 gives centre 39 and 40 kept taps.
        constexpr int stage1Taps = 143;
        constexpr int stage2Taps = 79;
        constexpr double kaiserBeta = 9.0;

        constexpr double fallbackRate = 48000.0;

        // Ramp lengths in milliseconds.
        constexpr double longestRampMs = 80.0;
        constexpr double shortestRampMs = 5.0;

        // The shelf ramps on ln (ohms + 600) so that it sweeps evenly by ear; an open
        // tap ramps as if it were this large.
        constexpr double shelfLogOffset = 600.0;
        constexpr double openTapOhms = 1.2e7;
        // Stands in for a tap tied straight to ground, and is the floor that keeps a ramped
        // resistance positive.
        constexpr double tiedTapOhms = 0.001;

        // Drift: one supply update per this many internal samples.
        constexpr std::int64_t driftBlockLength = 256;

        // Plate load and the triode's cathode resistor for its operating point.
        constexpr double plateLoadOhms = 68000.0;
        constexpr double triodeCathodeOhms = 820.0;
        constexpr double swingOhms = 50000.0;
        constexpr double swingMarginVolts = 35.0;

        bool isTapOpen (const k36::CircuitParameters& p) noexcept
        {
            // A resistance of 0 or more wins over the flag. Negative ohms with the flag at 0 means
            // a tied tap, not an open one.
            return p.shelfOhms < 0.0 && p.shelfOpen == 1;
        }

        double rampOhmsFor (const k36::CircuitParameters& p) noexcept
        {
            if (isTapOpen (p))
                return openTapOhms;

            return p.shelfOhms >= 0.0 ? p.shelfOhms : tiedTapOhms;
        }

        double limitSwing (double swing) noexcept
        {
            // The swing limit goes negative once the plate rests below the 35 V margin, so it is
            // held at 1 or more.
            return swing < 1.0 ? 1.0 : swing;
        }

        /** Bisection of [0, top] for the current where excess changes sign (excess > 0
            keeps the lower end), the given number of halvings; the midpoint at the end.
        */
        template <typename Excess>
        double bisectRest (const Excess& excess, double lo, double hi, int steps) noexcept
        {
            // Expects excess to be positive below the root. 80 halvings of 0.025 leave about
            // 2e-26, far finer than doubles near 1 mA, so lo and hi end as neighbours.
            for (int i = 0; i < steps; ++i)
            {
                const auto m = (lo + hi) / 2.0;
                (excess (m) > 0.0 ? lo : hi) = m;
            }

            return (lo + hi) / 2.0;
        }

        /** The same answer as bisectRest (excess, 0, top, steps) at a fraction of the law
            evaluations. With a root well inside the range, that many halvings end on
            the two neighbouring doubles around the sign change, and so does this
            search: a bracket around the last answer (hint), closed by the Illinois
            variant of regula falsi. Anything unusual (a root near either end, a
            non-finite excess, a bracket that does not close) takes the bisection.
        */
        template <typename Excess>
        double findRest (const Excess& excess, double top, int steps, double hint) noexcept
        {
            const auto fullBisection = [&] { return bisectRest (excess, 0.0, top, steps); };
            const auto smallest = 1e-6 * top;

            // Written as a negated test so that a NaN hint also takes the bisection, as does a
            // hint of 0.
            if (! (hint > smallest && hint < top - smallest))
                return fullBisection();

            // Widen a bracket around the hint until the signs differ.
            auto width = 1e-6 * hint;
            auto lo = hint - width, hi = hint + width;
            auto fLo = excess (lo), fHi = excess (hi);

            for (int widen = 0; ! (fLo > 0.0 && fHi <= 0.0); ++widen)
            {
                // A NaN would fail both sign tests and steer the search at random, so the hint is
                // given up here.
                if (widen == 12 || ! std::isfinite (fLo) || ! std::isfinite (fHi))
                    return fullBisection();

                width *= 8.0;

                if (fLo <= 0.0)
                {
                    // The sign change lies below lo, so lo becomes the upper end and its known
                    // value is reused; each widening costs one new evaluation.
                    hi = lo;
                    fHi = fLo;
                    lo = hint - width;
                    fLo = excess (lo);
                }
                else
                {
                    lo = hi;
                    fLo = fHi;
                    hi = hint + width;
                    fHi = excess (hi);
                }

                if (! (lo > smallest && hi < top - smallest))
                    return fullBisection();
            }

            // Illinois: the end that stays twice running has its value halved.
            int lastMoved = 0;

            for (int iteration = 0; iteration < 200; ++iteration)
            {
                const auto m = (lo + hi) / 2.0;

                // The midpoint rounds onto an end only when no double lies between lo and hi,
                // which is where the full bisection stops too.
                if (m == lo || m == hi)
                    return m;

                // Where the straight line through both ends crosses zero: ends 1 and 3 with values
                // 1 and -3 give 3 - 1.5 = 1.5. The values differ in sign, so the divisor is not
                // zero.
                auto x = hi - fHi * (hi - lo) / (fHi - fLo);

                // When fHi is 0 or rounding lands x on an end, the bracket would not shrink; the
                // midpoint guarantees progress.
                if (! (x > lo && x < hi))
                    x = m;

                const auto f = excess (x);

                if (! std::isfinite (f))
                    return fullBisection();

                if (f > 0.0)
                {
                    lo = x;
                    fLo = f;
                    // Halving keeps the sign and only pulls the next crossing towards the end that
                    // is stuck. From here on fHi may no longer be the law's true value.
                    fHi = lastMoved == 1 ? fHi / 2.0 : fHi;
                    lastMoved = 1;
                }
                else
                {
                    hi = x;
                    fHi = f;
                    fLo = lastMoved == -1 ? fLo / 2.0 : fLo;
                    lastMoved = -1;
                }
            }

            // The bracket still straddles the sign change, so halving it further finishes the job.
            return bisectRest (excess, lo, hi, steps);
        }
    }

    //==============================================================================
    K36Engine::K36Engine() noexcept
    {
        // Gives the filters usable ring sizes before prepare runs. With halfCount at 0 the ring
        // position would never wrap and would run past the arrays.
        stage1Design.taps = stage2Design.taps = stage2Taps;
        stage1Design.centre = stage2Design.centre = (stage2Taps - 1) / 2;
        stage1Design.halfCount = stage2Design.halfCount = (stage2Taps + 1) / 2;
        stage1Design.quarter = stage2Design.quarter = ((stage2Taps - 1) / 2 - 1) / 2;
        bindFilters();
    }

    K36Engine::K36Engine (const K36Engine& other) noexcept
        : K36EngineState (other)
    {
        // The copied pointers still refer to the other engine's designs. Only the pointers change,
        // so the copied delay lines keep their signal; bindFilters would clear them.
        pointFiltersAtOwnDesigns();
    }

    K36Engine& K36Engine::operator= (const K36Engine& other) noexcept
    {
        K36EngineState::operator= (other);
        pointFiltersAtOwnDesigns();
        return *this;
    }

    void K36Engine::pointFiltersAtOwnDesigns() noexcept
    {
        up1.design = &stage1Design;
        down1.design = &stage1Design;
        up2.design = &stage2Design;
        down2.design = &stage2Design;
    }

    void K36Engine::bindFilters() noexcept
    {
        up1.bind (stage1Design);
        down1.bind (stage1Design);
        up2.bind (stage2Design);
        down2.bind (stage2Design);
    }

    //==============================================================================
    double K36Engine::supplyFor (Era e) noexcept
    {
        return e == Era::y1952 ? 250.0 : 300.0;
    }

    double K36Engine::cathodeOhmsFor (Era e) noexcept
    {
        return e == Era::y1952 ? 560.0 : 820.0;
    }

    double K36Engine::outputScaleFor (Era e) noexcept
    {
        switch (e)
        {
            case Era::y1957Alt: return 0.30907;
            case Era::y1957:    return 0.34784;
            case Era::y1952:    break;
        }

        return 1.0;
    }

    //==============================================================================
    void K36Engine::prepare (double sampleRate) noexcept
    {
        baseRate = std::isfinite (sampleRate) && sampleRate > 0.0 ? sampleRate : fallbackRate;
        // Keeps the internal rate at 176 kHz or more for base rates from 44 kHz: 44100 x 4 =
        // 176400, 96000 x 2 = 192000.
        oversampling = baseRate >= 176000.0 ? 1u : (baseRate >= 88000.0 ? 2u : 4u);
        internalRate = oversampling * baseRate;

        stage1Design.design (stage1Taps, kaiserBeta);
        stage2Design.design (stage2Taps, kaiserBeta);
        // The ring length follows halfCount, so the delay lines must start afresh after a
        // redesign.
        bindFilters();
        heldPair[0] = heldPair[1] = 0.0;

        // Up and down filters each delay by their centre at their higher rate. Stage 1 gives 2 x
        // 71 / 2 = 71 base samples; stage 2 adds 2 x 39 / 4 = 19.5, and the total of 90.5 is
        // reported as 91.
        latency = oversampling == 1 ? 0u : (oversampling == 2 ? 71u : 91u);

        prepared = true;
        updateOperatingPoint();
        rebuildMatrices();
        reset();
    }

    void K36Engine::reset() noexcept
    {
        timelineOffset = 0;
        sampleCounter = 0;
        // Differs from block 0, so the next updateDrift at the start of the timeline recomputes
        // the supply instead of returning early.
        lastDriftBlock = -1;

        std::fill (std::begin (capVoltage), std::end (capVoltage), 0.0);
        std::fill (std::begin (capCurrent), std::end (capCurrent), 0.0);
        valveCurrent = 0.0;
        lawPointValid = false;
        headroomPeak = 0.0f;
        heldPair[0] = heldPair[1] = 0.0;

        bindFilters();

        std::fill (std::begin (history), std::end (history), 0.0);
        historyIndex = 0;
    }

    //==============================================================================
    void K36Engine::setParameters (const k36::CircuitParameters& p) noexcept
    {
        // Takes effect at once and cancels a running ramp, whose remaining steps would otherwise
        // pull the values away again.
        params = p;
        rampRemaining = 0;
        shelfRamping = false;
        rampTarget[0] = p.bass;
        rampTarget[1] = p.treble;
        rampTarget[2] = p.sourceOhms;

        if (prepared)
            rebuildMatrices();
    }

    void K36Engine::setParametersSmoothed (const k36::CircuitParameters& p, double amount) noexcept
    {
        params.gm = p.gm;
        params.rp = p.rp;

        // A NaN amount fails the comparison and counts as 0. At 48 kHz an amount of 0 gives 5 ms
        // or 240 steps, and 1 gives 80 ms or 3840 steps.
        const auto a = amount > 0.0 ? std::min (amount, 1.0) : 0.0;
        // Capped so that no rate can overflow the step count.
        const auto n = static_cast<int> (std::min (std::max (a * longestRampMs, shortestRampMs) * 0.001 * baseRate, 1.0e9));
        const auto steps = std::max (n, 1);

        const auto wasOpen = isTapOpen (params);
        const auto willBeOpen = isTapOpen (p);

        // From open to open there is nothing to sweep, and the open marking must stay as it is.
        if (! (wasOpen && willBeOpen))
        {
            const auto r0 = rampOhmsFor (params);
            const auto r1 = rampOhmsFor (p);

            // An open tap becomes a finite resistance for the length of the ramp. A new call
            // during a ramp starts from the value reached so far.
            params.shelfOhms = r0;
            params.shelfOpen = 0;
            shelfLogCurrent = std::log (r0 + shelfLogOffset);
            shelfLogTarget = std::log (r1 + shelfLogOffset);
            shelfTargetOhms = r1;
            // From a tied to an open tap the logarithm runs from about 6.40 to 16.30, so half way
            // the tap is near 84000 ohms, not 6 million.
            shelfLogStep = (shelfLogTarget - shelfLogCurrent) / steps;
            shelfRamping = r1 != r0;
            shelfEndsOpen = willBeOpen;

            if (willBeOpen && r1 == r0)
            {
                params.shelfOpen = 1;
                params.shelfOhms = -1.0;
                shelfEndsOpen = false;
            }
        }

        rampStep[0] = (p.bass - params.bass) / steps;
        rampStep[1] = (p.treble - params.treble) / steps;
        rampStep[2] = (p.sourceOhms - params.sourceOhms) / steps;
        rampTarget[0] = p.bass;
        rampTarget[1] = p.treble;
        rampTarget[2] = p.sourceOhms;
        rampRemaining = steps;

        if (prepared)
            rebuildMatrices();
    }

    void K36Engine::advanceRamp() noexcept
    {
        // Call only while rampRemaining is above 0; from 0 the countdown would go negative and
        // miss the landing on the targets. The matrices are not rebuilt here.
        params.bass += rampStep[0];
        params.treble += rampStep[1];
        params.sourceOhms += rampStep[2];

        if (shelfRamping)
        {
            shelfLogCurrent += shelfLogStep;
            params.shelfOhms = std::max (std::exp (shelfLogCurrent) - shelfLogOffset, tiedTapOhms);
        }

        if (--rampRemaining == 0)
        {
            // Writes the exact targets, dropping the rounding error gathered over the steps.
            params.bass = rampTarget[0];
            params.treble = rampTarget[1];
            params.sourceOhms = rampTarget[2];

            if (shelfRamping)
            {
                params.shelfOhms = shelfTargetOhms;
                shelfRamping = false;

                if (shelfEndsOpen)
                {
                    params.shelfOpen = 1;
                    params.shelfOhms = -1.0;
                    shelfEndsOpen = false;
                }
            }
        }
    }

    void K36Engine::freezeRamp() noexcept
    {
        // Holds the values reached so far as the new targets. A shelf on its way to open stays at
        // its present finite resistance.
        rampTarget[0] = params.bass;
        rampTarget[1] = params.treble;
        rampTarget[2] = params.sourceOhms;
        rampRemaining = 0;
        shelfRamping = false;
        shelfEndsOpen = false;
    }

    bool K36Engine::isOnLastStepOpeningShelf() const noexcept
    {
        return rampRemaining == 1 && shelfRamping && shelfEndsOpen;
    }

    //==============================================================================
    void K36Engine::setEra (Era e) noexcept
    {
        if (e == era)
            return;

        era = e;
        updateOperatingPoint();

        if (prepared)
            rebuildMatrices();
    }

    void K36Engine::setTimelinePosition (double hostSeconds) noexcept
    {
        // Far beyond any session length, and well inside the 64-bit sample count.
        constexpr double furthest = 1.0e15;
        const auto position = hostSeconds * internalRate;

        // NaN and infinity go to position 0; finite but huge positions are clamped, because
        // llround cannot represent them.
        timelineOffset = std::isfinite (position) ? std::llround (std::clamp (position, -furthest, furthest)) : 0;
        sampleCounter = 0;
    }

    //==============================================================================
    void K36Engine::updateOperatingPoint() noexcept
    {
        const auto eraSupply = supplyFor (era);

        // Only a change of supply between eras resets the voltage. updateDrift calls this method
        // after setting supply, and an unconditional reset would wipe out its drift.
        if (eraSupply != baseSupply)
            baseSupply = supply = eraSupply;

        const auto v = supply;

        if (era != Era::y1957)
        {
            const auto rk = cathodeOhmsFor (era);
            const auto excess = [v, rk] (double ik)
            {
                // Zero where the current the valve law gives at this bias equals the current that
                // produces the bias.
                return pentode::cathodeCurrent (pentode::restControlVoltage (v, ik, rk)) - ik;
            };

            // Drift moves the root only slightly, so the previous rest current is a close hint.
            restCurrent = findRest (excess, 0.025, 80, restCurrent);
            restBias = pentode::restControlVoltage (v, restCurrent, rk);
            restPlate = v - pentode::plateShare * restCurrent * plateLoadOhms;
            plateSwing = limitSwing (std::min (pentode::plateShare * restCurrent * swingOhms,
                                               restPlate - swingMarginVolts));
        }
        else
        {
            const auto excess = [v] (double ip)
            {
                // The same current sets both voltages: at 2 mA and 300 V the grid sits at -1.64 V
                // and the plate at 162.36 V, both against the cathode.
                return triodeModel (-ip * triodeCathodeOhms, v - ip * (plateLoadOhms + triodeCathodeOhms)).plateCurrent - ip;
            };

            restCurrent = findRest (excess, 0.02, 90, restCurrent);
            restVgk = -restCurrent * triodeCathodeOhms;
            restVpk = v - restCurrent * (plateLoadOhms + triodeCathodeOhms);
            restBias = 0.0;
            // Plate voltage against ground, so the cathode's own voltage is added back: 1.64 +
            // 162.36 = 164 V at 2 mA.
            restPlate = restCurrent * triodeCathodeOhms + restVpk;
            plateSwing = limitSwing (std::min (restCurrent * swingOhms, restVpk - swingMarginVolts));
        }
    }

    void K36Engine::updateDrift() noexcept
    {
        const auto block = (timelineOffset + sampleCounter) / driftBlockLength;

        if (block == lastDriftBlock)
            return;

        lastDriftBlock = block;
        // Time is taken at the start of the block, so the drift depends on the timeline position
        // and not on when in the block this is called.
        const auto t = internalRate > 0.0 ? static_cast<double> (block * driftBlockLength) / internalRate : 0.0;

        // The five sines add up to at most 0.0394, so at a driftAmount of 1 the clamp below does
        // not bite. Their periods run from about 11 to 141 seconds.
        auto d = 0.0098 * (std::sin (0.04461061568097507 * t + 0.9)
                           + std::sin (0.07099999397112931 * t + 2.3)
                           + std::sin (0.12754866173574558 * t + 4.1))
               + 0.005 * (std::sin (0.27206192380087607 * t + 1.7)
                          + std::sin (0.5510353514396498 * t + 5.2));
        d = driftAmount * d;
        d = std::isfinite (d) ? std::clamp (d, -0.08, 0.04) : 0.0;

        // The clamp keeps the supply between 92 % and 104 % of its base, 276 to 312 V for 300 V.
        supply = baseSupply * (1.0 + d);
        updateOperatingPoint();
    }
}
