#pragma once

#include "engine/AmpModel.h"

namespace k36test
{
    /** One sample of the amplifier's equations solved to convergence by a slow
        form that shares nothing with the model's solver but its residuals:
        nested bracketed solves, each monotone in its unknown, to 1e-12 and
        beyond. The cathode for given (x, y) from r2, the inverter output for
        given x from r1 (which the cathode does not enter), then the primary
        from r0 with both eliminated.
    */
    struct ConvergedSolution
    {
        double x, y, z;
    };

    ConvergedSolution solveConverged (k36e::AmpModel& amp, double u);

    /** The same sample as processSample, with the converged solution in place of
        the model's solver: solve, move the state on, return the secondary voltage.
    */
    double processConverged (k36e::AmpModel& amp, double u);
}
