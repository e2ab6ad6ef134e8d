#pragma once

#include "engine/K36Engine.h"

namespace k36test
{
    /** The tone engine in its plainest form: bisection for the operating point, a
        Newton solve that starts from the last current and confirms every step, a
        full 16 x 32 Gauss-Jordan inversion, the full inverse times the whole
        right-hand side, and the half-band filters as direct convolutions. Slow on
        purpose; the fast engine must agree with it.

        Only the netlist and the filter designs come from the real engine.
    */
    class ReferenceToneEngine
    {
    public:
        using Era = k36e::K36Engine::Era;

        ReferenceToneEngine (Era era, double sampleRate, const k36::CircuitParameters&);

        void setParameters (const k36::CircuitParameters&);
        void setParametersSmoothed (const k36::CircuitParameters&, double amount);
        void setTimelinePosition (double hostSeconds);
        double processSample (double x);

    private:
        static constexpr int n = k36e::K36Engine::systemSize;

        void updateOperatingPoint();
        void rebuild();
        void stepRamp();
        void updateDrift();
        double solve (double v);
        double valveDeviation (double vgk, double vpk, double& dVgk, double& dVpk) const;

        // Netlist and designs only; never prepared.
        k36e::K36Engine netlist;
        Era era;
        double baseRate, internalRate;
        int oversampling;

        double rampTarget[3] {}, rampStep[3] {};
        double shelfLog = 0.0, shelfLogStep = 0.0, shelfTargetOhms = 0.0;
        bool shelfRamping = false, shelfEndsOpen = false;
        int rampRemaining = 0;

        double baseSupply = 0.0, supply = 0.0;
        long long timelineOffset = 0, sampleCounter = 0, lastDriftBlock = -1;
        double restBias = 0.0, restCurrent = 0.0, restVgk = 0.0, restVpk = 0.0;

        double inverse[n][n] {};
        double valveColumn[n] {};
        double vgkPerAmp = 0.0, vpkPerAmp = 0.0;
        double capConductance[k36e::K36Engine::maxCapacitors] {};
        double capVoltage[k36e::K36Engine::maxCapacitors] {};
        double capCurrent[k36e::K36Engine::maxCapacitors] {};
        double valveCurrent = 0.0;

        // Half-band filters: delay lines newest first.
        struct Line { double x[80] {}; void push (double v); };
        Line up1, up2, down1A, down1B, down2A, down2B;
        double heldPair[2] {};
    };
}
