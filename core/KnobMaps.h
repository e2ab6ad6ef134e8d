#pragma once

// The two knob laws that turn parameter positions into circuit values.

// Source knob 0..1 to the source impedance in ohms: 0 is an ideal source,
// 2/9 is 600 ohms, full scale 250 kilohms. Outside 0..1 the knob is clamped.
double sourceOhmsFromKnob (double knob);

// The shelf tap between its grounded (<= 0.0005) and open (>= 0.9995) ends.
struct ShelfSetting
{
    unsigned int open = 0;      // 1 when the tap is left open
    double ohms = -1.0;         // tap resistor, -1 when there is none
};

// Shelf knob 0..1 to the tap setting of the circuit with the given index
// (0 "1952", 1 "1957", 2 "1957 ALT").
ShelfSetting shelfFromKnob (double knob, int circuitIndex);
