#pragma once

// Measures the valve amplifier path at one frequency: a low-level sine (as
// the tone engine's output) drives the amplifier through the processor's
// calling sequence (the loudspeaker's Thevenin view in, the terminal driven
// with its output, the Load step's output scale), and the ratio of the
// output's magnitude to the sine's is returned: the amplifier and
// loudspeaker response against the signal the plain path (Load OFF) passes.
//
// This is how the amplifier response tables are made (tools/amptables) and
// how a test checks them against the model as it is now.
double measureAmpResponse (int loadStep, double hz, double sampleRate, double level = 0.01);
