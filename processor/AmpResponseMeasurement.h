#pragma once

// Measures the valve amplifier path against the plain load path at one
// frequency: both paths are driven by the same low-level sine (as the tone
// engine's output), the amplifier through the processor's calling sequence
// (the loudspeaker's Thevenin view in, the terminal driven with its output),
// and the ratio of the two output magnitudes is returned.
//
// This is how the amplifier response tables are made (tools/amptables) and
// how a test checks them against the model as it is now.
double measureAmpResponse (int loadStep, double hz, double sampleRate, double level = 0.01);
