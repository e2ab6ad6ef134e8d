#pragma once

#include <complex>

namespace k36e
{
    /** The loudspeaker's equivalent circuit: voice coil, motional branch, the
        cabinet tank and a second driver behind an ideal transformer.

        The default values are the only values the product uses; the record is
        plain data so that the time-domain stage and the response curves read
        one and the same description.
    */
    struct SpeakerModel
    {
        double seriesHenry          = 0.00153;
        double seriesDampOhms       = 82.0;
        double shuntFarads          = 3.7e-6;
        double tankHenry            = 0.00267;
        double tankFarads           = 6.2e-6;
        double tankOhms             = 33.0;
        double driverShuntFarads    = 3e-6;
        double coilOhms             = 7.8;
        double coilHenry            = 0.00045;
        double resonanceHz          = 76.25124936352952;
        double motionalOhms         = 73.52688031983806;
        double motionalFarads       = 2.0829200555445352e-4;
        double branchFarads         = 3.6206727764397632e-6;
        double turnsRatio           = 1.2804654940864295;
        double magnetisingHenry     = 1.9854482796824137e-4;
        double secondaryShuntOhms   = 8.2;
        double secondaryFarads      = 5.03e-6;
        double branchCoilOhms       = 6.681573825885526;
        double branchCoilHenry      = 8.033862873391365e-5;
        double snubberOhms          = 8.2;
        double snubberFarads        = 6.8e-7;

        /** The motional inductance that resonates with motionalFarads at resonanceHz. */
        double motionalHenry() const noexcept;

        /** The complex impedance at the terminal; NaN at 0 Hz. */
        std::complex<double> impedance (double hz) const noexcept;

        /** The terminal voltage when driven through ampOhms in series with
            seriesHenry, relative to the same at 1 kHz (1.0 when ampOhms <= 0).
        */
        double loadResponse (double ampOhms, double hz, double seriesHenry) const noexcept;
    };

    /** Complex division by the scaled rule; NaN for a zero or non-finite divisor. */
    std::complex<double> divideComplex (std::complex<double> a, std::complex<double> b) noexcept;
}
