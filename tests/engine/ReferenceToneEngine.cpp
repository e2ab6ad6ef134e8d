/*
 * Computes the tone circuit sample by sample in a direct way, with a full matrix inversion at each
 * change of settings and a full matrix product at each solve. K36Engine supplies only the netlist,
 * the filter designs and the output scale. processSample moves a running ramp one step, raises the
 * rate, calls solve for each internal sample in time order and filters back down. solve carries
 * the capacitor state and the valve current from one sample to the next, and updateDrift moves the
 * supply and with it the valve's resting point.
 */
#include "ReferenceToneEngine.h"

#include "engine/ValveModels.h"

#include <algorithm>
#include <cmath>

namespace k36test
{
    namespace
    {
        bool tapOpen (const k36::CircuitParameters& p) { return p.shelfOhms < 0.0 && p.shelfOpen == 1; }

        // Gives each tap setting a finite resistance to ramp between: an open tap counts as 12
        // megohms and a grounded one as 0.001 ohm.
        double rampOhms (const k36::CircuitParameters& p)
        {
            return tapOpen (p) ? 1.2e7 : (p.shelfOhms >= 0.0 ? p.shelfOhms : 0.001);
        }

        double pentodeCathodeCurrent (double e)
        {
            return e > 0.0 ? 0.0018859 * std::pow (e, 1.895) : 0.0;
        }

        // A share of 0.227 of the cathode current drops the supply through 220000 ohms, and the
        // whole of it raises the cathode by ik * rk. Both lower the result as ik rises, so exactly
        // one current agrees with itself, and bisect can find it.
        double pentodeControl (double supply, double ik, double rk)
        {
            return (supply - 0.227 * ik * 220000.0) / 79.5 - ik * rk + 1.5;
        }

        k36e::TriodeCurrents triode (double vgk, double vpk)
        {
            if (vpk <= 0.0)
                return {};

            const auto s = std::sqrt (vpk * vpk + 5384.84);
            const auto a = 213.3801 * (vgk / s + 0.013123617918987907);
            // Above 30, ln (1 + e^a) equals a to within about 1e-13, and the shortcut avoids
            // overflow in the exponential.
            const auto L = a > 30.0 ? a : std::log1p (std::exp (a));
            const auto sigma = a > 30.0 ? 1.0 : std::exp (a) / (std::exp (a) + 1.0);
            const auto e1 = vpk / 213.3801 * L;

            if (e1 <= 0.0)
                return {};

            // The derivative of the current by e1: 2.513 is 2 * 1.2565 and the exponent is one
            // less. The two slopes below multiply it by the slopes of e1 in vgk and vpk.
            const auto q = 2.513 * std::pow (e1, 0.2565) / 0.3771 * 0.001;
            k36e::TriodeCurrents t;
            t.plateCurrent = 2.0 * std::pow (e1, 1.2565) / 0.3771 * 0.001;
            t.dIdVgk = sigma * vpk / s * q;
            t.dIdVpk = (L / 213.3801 - vpk * vpk * vgk * sigma / (s * s * s)) * q;
            return t;
        }

        // Expects excess to go from positive to negative between 0 and hi. Without such a change
        // of sign the result ends up at one of the two ends. Eighty halvings of 0.025 go well
        // below the resolution of a double at the currents found here.
        template <typename Excess>
        double bisect (double hi, int steps, Excess excess)
        {
            double lo = 0.0;

            for (int i = 0; i < steps; ++i)
            {
                const auto m = (lo + hi) / 2.0;

                if (excess (m) > 0.0)
                    lo = m;
                else
                    hi = m;
            }

            return (lo + hi) / 2.0;
        }
    }

    void ReferenceToneEngine::Line::push (double v)
    {
        // Runs from the oldest entry down, so each value is moved before it is overwritten.
        // Afterwards x[k] is the input of k pushes ago.
        for (int k = 79; k > 0; --k)
            x[k] = x[k - 1];

        x[0] = v;
    }

    ReferenceToneEngine::ReferenceToneEngine (Era e, double sampleRate, const k36::CircuitParameters& p)
        : era (e), baseRate (sampleRate)
    {
        // Keeps the internal rate near 192 kHz: 48000 times 4, 96000 times 2, and 192000 as it is.
        oversampling = sampleRate >= 176000.0 ? 1 : (sampleRate >= 88000.0 ? 2 : 4);
        internalRate = oversampling * sampleRate;
        netlist.era = era;
        netlist.stage1Design.design (143, 9.0);
        netlist.stage2Design.design (79, 9.0);
        // The era, the internal rate and the resting point must be set before setParameters, whose
        // rebuild reads the first two.
        updateOperatingPoint();
        setParameters (p);
    }

    void ReferenceToneEngine::setParameters (const k36::CircuitParameters& p)
    {
        netlist.params = p;
        // An immediate change cancels a running ramp, which would otherwise go on stepping away
        // from the new values.
        rampRemaining = 0;
        shelfRamping = false;
        rampTarget[0] = p.bass;
        rampTarget[1] = p.treble;
        rampTarget[2] = p.sourceOhms;
        rebuild();
    }

    void ReferenceToneEngine::setParametersSmoothed (const k36::CircuitParameters& p, double amount)
    {
        auto& now = netlist.params;
        now.gm = p.gm;
        now.rp = p.rp;

        // An amount that is negative or not a number becomes 0. The ramp lasts amount * 80 ms but
        // at least 5 ms, counted in samples at the outer rate: 0.5 at 48000 gives 40 ms, or 1920
        // steps.
        const auto a = amount > 0.0 ? std::min (amount, 1.0) : 0.0;
        const auto steps = std::max (1, (int) (std::max (a * 80.0, 5.0) * 0.001 * baseRate));

        if (! (tapOpen (now) && tapOpen (p)))
        {
            const auto r0 = rampOhms (now);
            const auto r1 = rampOhms (p);
            // While it ramps, the tap is an ordinary resistor, even when it starts or ends open.
            now.shelfOhms = r0;
            now.shelfOpen = 0;
            // The tap moves in equal steps of ln (ohms + 600). From 0.001 ohm to 12 megohms that
            // is about 6.40 to 16.30, or 0.0052 per step over 1920 steps. Without the 600, most of
            // the ramp would be spent below one ohm.
            shelfLog = std::log (r0 + 600.0);
            shelfLogStep = (std::log (r1 + 600.0) - shelfLog) / steps;
            shelfTargetOhms = r1;
            shelfRamping = r1 != r0;
            shelfEndsOpen = tapOpen (p);

            // Reached when the tap is already a resistor of exactly 12 megohms: there is nothing
            // to ramp, so it opens at once.
            if (tapOpen (p) && r1 == r0)
            {
                now.shelfOpen = 1;
                now.shelfOhms = -1.0;
                shelfEndsOpen = false;
            }
        }

        // The steps start from the present values, so a call in the middle of a ramp carries on
        // from where that ramp stands.
        rampStep[0] = (p.bass - now.bass) / steps;
        rampStep[1] = (p.treble - now.treble) / steps;
        rampStep[2] = (p.sourceOhms - now.sourceOhms) / steps;
        rampTarget[0] = p.bass;
        rampTarget[1] = p.treble;
        rampTarget[2] = p.sourceOhms;
        rampRemaining = steps;
        rebuild();
    }

    void ReferenceToneEngine::setTimelinePosition (double hostSeconds)
    {
        // Counted in internal samples: 12.5 seconds at 192000 is 2400000. Drift then depends on
        // the position in the timeline, not on how much was rendered before.
        timelineOffset = std::llround (hostSeconds * internalRate);
        sampleCounter = 0;
    }

    void ReferenceToneEngine::stepRamp()
    {
        auto& p = netlist.params;
        p.bass += rampStep[0];
        p.treble += rampStep[1];
        p.sourceOhms += rampStep[2];

        if (shelfRamping)
        {
            shelfLog += shelfLogStep;
            // Rounding may bring the difference down to zero or below, and a negative shelfOhms
            // would no longer mean a resistor.
            p.shelfOhms = std::max (std::exp (shelfLog) - 600.0, 0.001);
        }

        if (--rampRemaining == 0)
        {
            // The exact targets replace the sums, which carry the rounding of all the steps.
            p.bass = rampTarget[0];
            p.treble = rampTarget[1];
            p.sourceOhms = rampTarget[2];

            if (shelfRamping)
            {
                p.shelfOhms = shelfTargetOhms;
                shelfRamping = false;

                if (shelfEndsOpen)
                {
                    p.shelfOpen = 1;
                    p.shelfOhms = -1.0;
                    shelfEndsOpen = false;
                }
            }
        }

        rebuild();
    }

    void ReferenceToneEngine::updateOperatingPoint()
    {
        const auto eraSupply = era == Era::y1952 ? 250.0 : 300.0;

        // Takes effect only until baseSupply holds the era's value. Later calls come from
        // updateDrift and must keep the supply it has just set.
        if (eraSupply != baseSupply)
            baseSupply = supply = eraSupply;

        const auto v = supply;

        if (era != Era::y1957)
        {
            const auto rk = era == Era::y1952 ? 560.0 : 820.0;
            restCurrent = bisect (0.025, 80, [&] (double m) { return pentodeCathodeCurrent (pentodeControl (v, m, rk)) - m; });
            restBias = pentodeControl (v, restCurrent, rk);
        }
        else
        {
            // 68820 is the 820 ohm cathode resistor plus 68000 ohms in series with it. A current
            // too large for the supply makes vpk negative, where triode returns zero, so the upper
            // end of the search is always in excess.
            restCurrent = bisect (0.02, 90, [&] (double m) { return triode (-m * 820.0, v - m * 68820.0).plateCurrent - m; });
            restVgk = -restCurrent * 820.0;
            restVpk = v - restCurrent * 68820.0;
            restBias = 0.0;
        }
    }

    void ReferenceToneEngine::rebuild()
    {
        netlist.buildNetlist();

        // [A | I], 16 x 32.
        double m[n][2 * n] {};

        const auto stamp = [&m] (std::uint32_t a, std::uint32_t b, double g)
        {
            const int ia = (int) a - 1, ib = (int) b - 1;
            if (ia >= 0) m[ia][ia] += g;
            if (ib >= 0) m[ib][ib] += g;
            if (ia >= 0 && ib >= 0) { m[ia][ib] -= g; m[ib][ia] -= g; }
        };

        for (int i = 0; i < netlist.resistorCount; ++i)
            stamp (netlist.resistors[i].nodeA, netlist.resistors[i].nodeB, 1.0 / netlist.resistors[i].ohms);

        for (int i = 0; i < k36e::K36Engine::maxCapacitors; ++i)
        {
            // For example, 1 nF at 192000 gives 3.84e-4 siemens. Unused slots are set to zero.
            capConductance[i] = i < netlist.capacitorCount ? 2.0 * internalRate * netlist.capacitors[i].farads : 0.0;

            if (i < netlist.capacitorCount)
                stamp (netlist.capacitors[i].nodeA, netlist.capacitors[i].nodeB, capConductance[i]);
        }

        m[0][15] += 1.0;
        m[15][0] += 1.0;

        for (int r = 0; r < n; ++r)
            m[r][n + r] = 1.0;

        for (int c = 0; c < n; ++c)
        {
            int best = c;

            // The largest entry left in the column becomes the pivot, because conductances here
            // range from about 1000 siemens for a tie down to millionths, and a small pivot would
            // magnify rounding.
            for (int r = c + 1; r < n; ++r)
                if (std::abs (m[r][c]) > std::abs (m[best][c]))
                    best = r;

            if (std::abs (m[best][c]) < 1e-30)
                return;

            for (int k = 0; k < 2 * n; ++k)
                std::swap (m[best][k], m[c][k]);

            const auto scale = 1.0 / m[c][c];

            for (int k = 0; k < 2 * n; ++k)
                m[c][k] *= scale;

            for (int r = 0; r < n; ++r)
            {
                // Read before the row is changed, as the loop over k also clears m[r][c].
                const auto f = m[r][c];

                if (r != c && f != 0.0)
                    for (int k = 0; k < 2 * n; ++k)
                        m[r][k] -= f * m[c][k];
            }
        }

        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                inverse[r][c] = m[r][n + c];

        for (int k = 0; k < n; ++k)
            valveColumn[k] = inverse[k][12] - inverse[k][11];   // cathode (node 13) minus plate (node 12)

        vgkPerAmp = valveColumn[8] - valveColumn[12];
        vpkPerAmp = valveColumn[11] - valveColumn[12];
    }

    void ReferenceToneEngine::updateDrift()
    {
        const auto block = (timelineOffset + sampleCounter) / 256;

        // The supply stays constant within a block of 256 internal samples, and t is taken from
        // the start of the block, so each sample in it sees the same value.
        if (block == lastDriftBlock)
            return;

        lastDriftBlock = block;
        const auto t = (double) (block * 256) / internalRate;
        auto d = 0.0098 * (std::sin (0.04461061568097507 * t + 0.9) + std::sin (0.07099999397112931 * t + 2.3)
                           + std::sin (0.12754866173574558 * t + 4.1))
               + 0.005 * (std::sin (0.27206192380087607 * t + 1.7) + std::sin (0.5510353514396498 * t + 5.2));
        // The five sines add up to at most 3 * 0.0098 + 2 * 0.005 = 0.0394, so the limits are not
        // reached with these amplitudes.
        d = std::clamp (d, -0.08, 0.04);
        supply = baseSupply * (1.0 + d);
        updateOperatingPoint();
    }

    // Returns the change in plate current from rest, which is zero when vgk and vpk are zero
    // because restCurrent solves the same law. The pentode keeps 0.773 of its cathode current, the
    // rest of the 0.227 share, and ignores the plate voltage.
    double ReferenceToneEngine::valveDeviation (double vgk, double vpk, double& dVgk, double& dVpk) const
    {
        if (era == Era::y1957)
        {
            const auto t = triode (restVgk + vgk, restVpk + vpk);
            dVgk = t.dIdVgk;
            dVpk = t.dIdVpk;
            return t.plateCurrent - restCurrent;
        }

        const auto e = restBias + vgk;
        dVgk = e > 0.0 ? 0.773 * 1.895 * 0.0018859 * std::pow (e, 0.895) : 0.0;
        dVpk = 0.0;
        return 0.773 * (pentodeCathodeCurrent (e) - restCurrent);
    }

    double ReferenceToneEngine::solve (double v)
    {
        if (! std::isfinite (v))
            v = 0.0;

        ++sampleCounter;
        updateDrift();

        double rhs[n] {};
        rhs[15] = v;
        double ieq[k36e::K36Engine::maxCapacitors] {};

        for (int k = 0; k < netlist.capacitorCount; ++k)
        {
            const auto& c = netlist.capacitors[k];
            // The history current of the trapezoidal rule, from the voltage and current of the
            // previous sample. It enters at node A and leaves at node B; ground has no row to
            // receive it.
            ieq[k] = capConductance[k] * capVoltage[k] + capCurrent[k];
            if (c.nodeA != 0) rhs[c.nodeA - 1] += ieq[k];
            if (c.nodeB != 0) rhs[c.nodeB - 1] -= ieq[k];
        }

        double node[n] {};

        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                node[r] += inverse[r][c] * rhs[c];

        const auto vgk0 = node[8] - node[12];
        const auto vpk0 = node[11] - node[12];
        // The last sample's current is usually close to the new one, so the search starts there.
        auto i = valveCurrent;
        double lo = -0.02, hi = 0.06;

        for (int iteration = 0; iteration < 12; ++iteration)
        {
            double gk, gp;
            const auto r = valveDeviation (vgk0 + i * vgkPerAmp, vpk0 + i * vpkPerAmp, gk, gp) - i;

            if (std::abs (r) < 1e-12)
                break;

            const auto J = gk * vgkPerAmp + gp * vpkPerAmp - 1.0;

            if (r > 0.0)
                lo = i;
            else
                hi = i;

            i = i - r / J;

            // A Newton step that leaves the bracket is replaced by its midpoint. The negated test
            // also catches a step that is not a number.
            if (! (i > lo && i < hi))
                i = (lo + hi) / 2.0;
        }

        valveCurrent = i;

        // The network is linear apart from the valve, so its effect is added to the voltages found
        // without it.
        for (int k = 0; k < n; ++k)
            node[k] += i * valveColumn[k];

        for (int k = 0; k < netlist.capacitorCount; ++k)
        {
            const auto& c = netlist.capacitors[k];
            const auto u = (c.nodeA != 0 ? node[c.nodeA - 1] : 0.0) - (c.nodeB != 0 ? node[c.nodeB - 1] : 0.0);
            capCurrent[k] = capConductance[k] * u - ieq[k];
            capVoltage[k] = u;
        }

        const auto y = node[14];

        if (! std::isfinite (y))
        {
            // Clearing the state lets the next sample start from rest instead of carrying the bad
            // values on.
            std::fill (std::begin (capVoltage), std::end (capVoltage), 0.0);
            std::fill (std::begin (capCurrent), std::end (capCurrent), 0.0);
            valveCurrent = 0.0;
            return 0.0;
        }

        return y;
    }

    double ReferenceToneEngine::processSample (double x)
    {
        if (rampRemaining > 0)
            stepRamp();

        const auto& d1 = netlist.stage1Design;
        const auto& d2 = netlist.stage2Design;

        const auto upsample = [] (Line& line, const k36e::HalfBandDesign& d, double in, double& first, double& second)
        {
            line.push (in);
            double acc = 0.0;

            for (int k = 0; k < d.halfCount; ++k)
                acc += d.coeff[k] * line.x[k];

            // A half-band filter splits in two: one output uses the listed coefficients, the other
            // only the centre tap of 0.5 and is thus a pure delay. The factor 2 makes up for the
            // level lost in doubling the rate.
            first = 2.0 * acc;
            second = line.x[d.quarter];
        };

        const auto downsample = [] (Line& a, Line& b, const k36e::HalfBandDesign& d, double x0, double x1)
        {
            a.push (x0);
            b.push (x1);
            double acc = 0.0;

            for (int k = 0; k < d.halfCount; ++k)
                acc += d.coeff[k] * a.x[k];

            // x1 comes after x0 in time, so the centre tap reaches one entry further back in b.
            return acc + 0.5 * b.x[d.quarter + 1];
        };

        const auto v = 18.0 * x;
        double y;

        if (oversampling == 1)
        {
            y = solve (v);
        }
        else if (oversampling == 2)
        {
            double a, b;
            upsample (up1, d1, v, a, b);
            // Stored first because solve carries state and a must be solved before b.
            const auto sa = solve (a);
            y = downsample (down1A, down1B, d1, sa, solve (b));
        }
        else
        {
            double a, b, a1, a2, b1, b2;
            upsample (up1, d1, v, a, b);
            upsample (up2, d2, a, a1, a2);
            const auto s0 = solve (a1);
            const auto s1 = solve (a2);
            upsample (up2, d2, b, b1, b2);
            const auto s2 = solve (b1);
            const auto s3 = solve (b2);
            // The second pair of each call waits until the next one, which delays the signal by
            // two internal samples, half a sample at the outer rate. Both calls share down2A and
            // down2B, so the older pair has to go first.
            const auto e0 = downsample (down2A, down2B, d2, heldPair[0], heldPair[1]);
            const auto e1 = downsample (down2A, down2B, d2, s0, s1);
            heldPair[0] = s2;
            heldPair[1] = s3;
            y = downsample (down1A, down1B, d1, e0, e1);
        }

        return y / 18.0 * k36e::K36Engine::outputScaleFor (era);
    }
}
