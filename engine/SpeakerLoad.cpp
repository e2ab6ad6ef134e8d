/*
 * Simulates a loudspeaker circuit sample by sample, by nodal analysis. rebuild turns the element
 * values into conductances and inverts the matrix twice, without and with the amplifier's source
 * conductance at node 1. For a sample, historySources turns the stored element currents and
 * voltages into a right-hand side, and solveAndUpdate multiplies it by an inverse and stores the
 * new state. processSample uses the driven inverse, while theveninView followed by driveVoltage
 * uses the open one. Both paths advance the same element state, so a sample goes through one of
 * them, not both.
 */
#include "engine/SpeakerLoad.h"

#include "engine/Invert9x9.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace k36e
{
    namespace
    {
        constexpr double twoPiKilohertz = 6283.185307179586;

        // 2 pi x 14 kHz: the series inductance is prewarped to its value there.
        constexpr double prewarpOmega = 87964.5943005142;
        constexpr double sourceInductance = 0.0001;
        constexpr double fadeSeconds = 0.015;

        constexpr double loadStepOhms[SpeakerLoad::loadStepCount] { 0.0, 0.7, 1.5, 2.5, 3.5, 7.0 };

        using Matrix = double[SpeakerLoad::nodeCount][SpeakerLoad::nodeCount];

        // Node 0 is ground; row k stands for node k + 1.
        void stamp (Matrix& m, uint32_t nodeA, uint32_t nodeB, double conductance) noexcept
        {
            const auto a = static_cast<int> (nodeA) - 1;
            const auto b = static_cast<int> (nodeB) - 1;

            if (a >= 0) m[a][a] += conductance;
            if (b >= 0) m[b][b] += conductance;

            if (a >= 0 && b >= 0)
            {
                m[a][b] -= conductance;
                m[b][a] -= conductance;
            }
        }

        // A failed inversion leaves a zero matrix, which makes solveAndUpdate yield 0 V at all
        // nodes instead of using leftovers from an earlier rebuild.
        void invertOrClear (const Matrix& source, Matrix& target) noexcept
        {
            if (! invert9x9 (source, target))
                for (auto& row : target)
                    std::fill (std::begin (row), std::end (row), 0.0);
        }

        struct Element
        {
            uint32_t nodeA, nodeB;
            double value;
        };
    }

    SpeakerLoad::SpeakerLoad() noexcept = default;

    double SpeakerLoad::ohmsForLoadStep (int step) noexcept
    {
        return step >= 0 && step < loadStepCount ? loadStepOhms[step] : 0.0;
    }

    void SpeakerLoad::prepare (double rate) noexcept
    {
        sampleRate = rate > 0.0 ? rate : 48000.0;
        fadeStep = 1.0 / (sampleRate * fadeSeconds);
        // rebuild has to run here because reset rebuilds only if a pending step changes ampOhms,
        // which a new sample rate alone does not do.
        rebuild();
        reset();
    }

    void SpeakerLoad::requestLoadStep (int step) noexcept
    {
        loadStep = step;
        on = step > 0;
        pending = true;
    }

    void SpeakerLoad::rebuild() noexcept
    {
        const auto period = 1.0 / sampleRate;
        // Parts on the secondary are referred to the primary: resistances and inductances are
        // multiplied by n2, about 1.64, and capacitances divided by it. The 8.2 ohm secondary
        // shunt thus counts as about 13.4 ohms.
        const auto n2 = model.turnsRatio * model.turnsRatio;

        const Element inductors[inductorCount] {
            { 1, 2, model.seriesHenry },
            { 2, 3, model.tankHenry },
            { 4, 5, model.coilHenry },
            { 5, 0, model.motionalHenry() },
            { 6, 0, n2 * model.magnetisingHenry },
            { 8, 0, n2 * model.branchCoilHenry },
        };

        const Element capacitors[capacitorCount] {
            { 2, 0, model.shuntFarads },
            { 2, 3, model.tankFarads },
            { 3, 0, model.driverShuntFarads },
            { 5, 0, model.motionalFarads },
            { 1, 6, model.branchFarads },
            { 6, 7, model.secondaryFarads / n2 },
            { 9, 0, model.snubberFarads / n2 },
        };

        const Element resistors[] {
            { 1, 2, model.seriesDampOhms },
            { 2, 3, model.tankOhms },
            { 3, 4, model.coilOhms },
            { 5, 0, model.motionalOhms },
            { 6, 0, n2 * model.secondaryShuntOhms },
            { 7, 8, n2 * model.branchCoilOhms },
            { 7, 9, n2 * model.snubberOhms },
        };

        for (int k = 0; k < inductorCount; ++k)
        {
            inductorNodeA[k] = inductors[k].nodeA;
            inductorNodeB[k] = inductors[k].nodeB;
            // Trapezoidal rule for an inductor, G = T / 2L: 1.53 mH at 48 kHz gives about 0.0068
            // S. The floor keeps a zero inductance from dividing by zero.
            inductorConductance[k] = period / (2.0 * std::max (inductors[k].value, 1e-15));
        }

        for (int k = 0; k < capacitorCount; ++k)
        {
            capacitorNodeA[k] = capacitors[k].nodeA;
            capacitorNodeB[k] = capacitors[k].nodeB;
            capacitorConductance[k] = 2.0 * capacitors[k].value / period;
        }

        seriesHenry = ampOhms > 0.0 ? sourceInductance : 0.0;

        auto k = 2.0 * sampleRate;
        const auto warpAngle = prewarpOmega / (2.0 * sampleRate);

        // Prewarping gives the discrete inductor its exact reactance at prewarpOmega: at 48 kHz
        // the angle is about 0.916 and k drops from 96000 to about 67500. Below roughly 29.3 kHz
        // the angle passes 1.5, near the tangent's pole, and the plain factor stays.
        if (seriesHenry > 0.0 && warpAngle > 0.0 && warpAngle < 1.5)
            k = prewarpOmega / std::tan (warpAngle);

        seriesImpedance = k * seriesHenry;
        sourceConductance = ampOhms > 0.0 ? 1.0 / (ampOhms + seriesImpedance) : 0.0;

        if (ampOhms > 0.0)
        {
            const auto z = model.impedance (1000.0);
            // Undoes the divider that the source and speaker impedances form at 1 kHz, so that the
            // terminal returns to the input's level there.
            outputGain = std::abs (z + std::complex<double> { ampOhms, twoPiKilohertz * seriesHenry }) / std::abs (z);
        }
        else
        {
            outputGain = 1.0;
        }

        Matrix conductance {};

        for (const auto& r : resistors)
            stamp (conductance, r.nodeA, r.nodeB, 1.0 / std::max (r.value, 1e-9));

        for (int e = 0; e < inductorCount; ++e)
            stamp (conductance, inductorNodeA[e], inductorNodeB[e], inductorConductance[e]);

        for (int e = 0; e < capacitorCount; ++e)
            stamp (conductance, capacitorNodeA[e], capacitorNodeB[e], capacitorConductance[e]);

        // The open inverse must be taken before the source conductance joins the matrix, since
        // theveninView and driveVoltage treat the terminal as having no source attached.
        invertOrClear (conductance, inverseOpen);

        conductance[0][0] += sourceConductance;
        invertOrClear (conductance, inverseDriven);
    }

    void SpeakerLoad::applyLoadStep() noexcept
    {
        const auto ohms = ohmsForLoadStep (loadStep);

        if (ohms == ampOhms)
            return;

        ampOhms = ohms;
        rebuild();
    }

    void SpeakerLoad::reset() noexcept
    {
        if (pending)
        {
            pending = false;
            applyLoadStep();
        }

        fadeLevel = on ? 1.0 : 0.0;
        clearSignalState();
    }

    void SpeakerLoad::clearSignalState() noexcept
    {
        std::fill (std::begin (inductorCurrent), std::end (inductorCurrent), 0.0);
        std::fill (std::begin (inductorVoltage), std::end (inductorVoltage), 0.0);
        std::fill (std::begin (capacitorCurrent), std::end (capacitorCurrent), 0.0);
        std::fill (std::begin (capacitorVoltage), std::end (capacitorVoltage), 0.0);
        sourceHistory = 0.0;
    }

    void SpeakerLoad::historySources (double rhs[nodeCount], double inductorJ[inductorCount],
                                      double capacitorJ[capacitorCount]) const noexcept
    {
        for (int k = 0; k < inductorCount; ++k)
        {
            // An inductor's new current is G v + j, with j = G v + i from the previous sample, so
            // j leaves node A and enters node B. A capacitor's is G v - j, hence the opposite
            // signs below.
            const auto j = inductorConductance[k] * inductorVoltage[k] + inductorCurrent[k];
            inductorJ[k] = j;

            if (inductorNodeA[k] > 0) rhs[inductorNodeA[k] - 1] -= j;
            if (inductorNodeB[k] > 0) rhs[inductorNodeB[k] - 1] += j;
        }

        for (int k = 0; k < capacitorCount; ++k)
        {
            const auto j = capacitorConductance[k] * capacitorVoltage[k] + capacitorCurrent[k];
            capacitorJ[k] = j;

            if (capacitorNodeA[k] > 0) rhs[capacitorNodeA[k] - 1] += j;
            if (capacitorNodeB[k] > 0) rhs[capacitorNodeB[k] - 1] -= j;
        }
    }

    void SpeakerLoad::solveAndUpdate (const double (&inverse)[nodeCount][nodeCount],
                                      const double (&rhs)[nodeCount],
                                      const double (&inductorJ)[inductorCount],
                                      const double (&capacitorJ)[capacitorCount],
                                      double (&voltages)[nodeCount]) noexcept
    {
        for (int r = 0; r < nodeCount; ++r)
        {
            auto sum = 0.0;

            for (int c = 0; c < nodeCount; ++c)
                sum += inverse[r][c] * rhs[c];

            voltages[r] = sum;
        }

        const auto nodeVoltage = [&voltages] (uint32_t node) { return node > 0 ? voltages[node - 1] : 0.0; };

        for (int k = 0; k < inductorCount; ++k)
        {
            const auto v = nodeVoltage (inductorNodeA[k]) - nodeVoltage (inductorNodeB[k]);
            inductorVoltage[k] = v;
            // Uses the same j that went into rhs. The stored voltage has just been overwritten, so
            // forming j again here would mix in the new sample.
            inductorCurrent[k] = inductorConductance[k] * v + inductorJ[k];
        }

        for (int k = 0; k < capacitorCount; ++k)
        {
            const auto v = nodeVoltage (capacitorNodeA[k]) - nodeVoltage (capacitorNodeB[k]);
            capacitorVoltage[k] = v;
            capacitorCurrent[k] = capacitorConductance[k] * v - capacitorJ[k];
        }
    }

    double SpeakerLoad::processSample (double x) noexcept
    {
        // A pending change forces a fade out even between two active steps, so the rebuild happens
        // while the output is fully dry. From off the level is already 0: the step is taken at
        // once and the fade in starts with the next sample.
        if (! on || pending)
        {
            if (fadeLevel > 0.0)
                fadeLevel = std::max (0.0, fadeLevel - fadeStep);

            if (pending && fadeLevel <= 0.0)
            {
                pending = false;
                applyLoadStep();
            }
        }
        else if (fadeLevel < 1.0)
        {
            fadeLevel = std::min (1.0, fadeLevel + fadeStep);
        }

        if (ampOhms <= 0.0)
            return x;

        // A non-finite input would otherwise lodge in the element state and spoil later samples.
        const auto u = std::isfinite (x) ? x : 0.0;

        double rhs[nodeCount] {}, inductorJ[inductorCount], capacitorJ[capacitorCount];
        historySources (rhs, inductorJ, capacitorJ);
        rhs[0] += u * sourceConductance + sourceHistory;

        double v[nodeCount];
        solveAndUpdate (inverseDriven, rhs, inductorJ, capacitorJ, v);

        const auto terminal = v[0];

        if (seriesHenry > 0.0)
        {
            const auto i = (u - terminal) * sourceConductance + sourceHistory;
            // The series inductor's voltage is u - terminal - i x ampOhms. Adding i x
            // seriesImpedance and scaling by the conductance gives its trapezoidal history current
            // for the next sample.
            sourceHistory = (u - terminal - i * ampOhms + i * seriesImpedance) * sourceConductance;
        }

        const auto y = terminal * outputGain;

        if (! std::isfinite (y))
        {
            reset();
            return 0.0;
        }

        if (fadeLevel >= 1.0) return y;
        if (fadeLevel <= 0.0) return u;

        return u + (y - u) * fadeLevel;
    }

    SpeakerLoad::Thevenin SpeakerLoad::theveninView() const noexcept
    {
        Thevenin view;
        historySources (view.rhs, view.inductorJ, view.capacitorJ);

        // Only the terminal row of the inverse is needed: its product with the history sources is
        // the voltage with no external current, and its first entry is the volts per ampere
        // injected there.
        for (int c = 0; c < nodeCount; ++c)
            view.openVoltage += inverseOpen[0][c] * view.rhs[c];

        view.resistance = inverseOpen[0][0];
        return view;
    }

    void SpeakerLoad::driveVoltage (const Thevenin& view, double v) noexcept
    {
        double rhs[nodeCount];
        std::copy (std::begin (view.rhs), std::end (view.rhs), rhs);

        // Injects the current that moves the terminal from its open voltage to v. With 2 V open, 4
        // ohms and v = 10 it is 2 A, and the solve returns 2 + 4 x 2 = 10 V. The test skips the
        // division when the inverse was cleared.
        if (inverseOpen[0][0] > 1e-12)
            rhs[0] += (v - view.openVoltage) / inverseOpen[0][0];

        double voltages[nodeCount];
        solveAndUpdate (inverseOpen, rhs, view.inductorJ, view.capacitorJ, voltages);

        if (! std::isfinite (voltages[0]))
            clearSignalState();
    }
}
