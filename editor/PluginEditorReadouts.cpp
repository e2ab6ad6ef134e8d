#include "editor/PluginEditor.h"
#include "core/CircuitEra.h"
#include "editor/KnobTexts.h"
#include "core/KnobMaps.h"

#include <cmath>

// While Bass, Treble or Source turn, the status line says what the move does,
// from the same circuit model as the audio: the level change at fixed
// frequencies against the same settings with that control at neutral.

namespace
{
    // At most one read-out per 33 ms tick however fast the knob moves.
    constexpr juce::uint32 readoutIntervalMs = 32;

    juce::String signedDb (double dB)
    {
        return (dB >= 0.0 ? "+" : "") + juce::String (dB, 1);
    }

    double ratioDb (double a, double b)
    {
        return 20.0 * std::log10 (std::max (a, 1e-30) / std::max (b, 1e-30));
    }
}

//==============================================================================
bool PluginEditor::readoutDue (int readoutCode)
{
    // A held message (a preset load, a rescue, an A/B switch) is seen for its time; a
    // move made meanwhile is read out by the first tick after it.
    const auto t = now();

    if (messageHolds() || t - lastReadoutMs <= readoutIntervalMs)
    {
        pendingReadout = readoutCode;
        return false;
    }

    lastReadoutMs = t;
    return true;
}

double PluginEditor::toneDeltaDb (bool isBass, double knobValue, double hz)
{
    readoutEngine.setEra (eraForCircuit (processor.getCircuitIndex()));

    auto a = processor.getCircuitParameters();
    auto b = a;

    if (isBass)
    {
        a.bass = knobValue;
        b.bass = 0.0;
    }
    else
    {
        a.treble = juce::jlimit (-1.0, 1.0, knobValue);
        b.treble = 0.0;
    }

    readoutEngine.setParameters (a);
    const auto magnitudeA = std::abs (readoutEngine.acResponse (hz));
    readoutEngine.setParameters (b);
    return ratioDb (magnitudeA, std::abs (readoutEngine.acResponse (hz)));
}

double PluginEditor::sourceDeltaDb (double knobValue, double hz)
{
    readoutEngine.setEra (eraForCircuit (processor.getCircuitIndex()));

    auto a = processor.getCircuitParameters();
    auto b = a;
    a.sourceOhms = sourceOhmsFromKnob (knobValue);
    b.sourceOhms = 0.0;

    readoutEngine.setParameters (a);
    const auto magnitudeA = std::abs (readoutEngine.acResponse (hz));
    readoutEngine.setParameters (b);
    return ratioDb (magnitudeA, std::abs (readoutEngine.acResponse (hz)));
}

juce::String PluginEditor::trebleHingeText (double treble)
{
    readoutEngine.setEra (eraForCircuit (processor.getCircuitIndex()));

    auto p = processor.getCircuitParameters();
    p.treble = juce::jlimit (-1.0, 1.0, treble);
    const auto hz = k36e::trebleHingeHz (readoutEngine, p);

    if (hz < 0.0)
        return {};

    const auto where = hz >= 1000.0 ? juce::String (hz / 1000.0, 1) + " kHz"
                                    : juce::String ((int) std::lround (hz)) + " Hz";
    return " - 3 dB hinge ~ " + where;
}

void PluginEditor::updateBassReadout()
{
    if (! readoutDue (1))
        return;

    const auto v = bassKnob.getValue();
    const auto d80 = toneDeltaDb (true, v, 80.0);
    const auto d20 = toneDeltaDb (true, v, 20.0);
    setStatusText ("BASS " + juce::String (v, 2) + " -> " + signedDb (d80) + " dB @ 80 Hz, "
                   + signedDb (d20) + " dB @ 20 Hz (shelf depth)");
}

void PluginEditor::updateTrebleReadout()
{
    if (! readoutDue (2))
        return;

    const auto v = trebleKnob.getValue();
    const auto d = toneDeltaDb (false, v, 10000.0);
    setStatusText ("TREBLE " + juce::String (v, 2) + " -> " + signedDb (d) + " dB @ 10 kHz" + trebleHingeText (v));
}

void PluginEditor::updateSourceReadout()
{
    if (! readoutDue (3))
        return;

    const auto v = sourceKnob.getValue();
    const auto d1 = sourceDeltaDb (v, 1000.0);
    const auto d10 = sourceDeltaDb (v, 10000.0);
    setStatusText ("SOURCE " + sourceTextFromValue (v) + " -> " + signedDb (d1) + " dB @ 1 kHz, "
                   + signedDb (d10) + " dB @ 10 kHz (vs an ideal driver)");
}

//==============================================================================
void PluginEditor::linkTrims (K36Slider& changed)
{
    const auto in = inputKnob.getValue();
    const auto out = outputKnob.getValue();

    // Only a Shift drag by the user links: automation moves a knob with no button down on it.
    if (! trimLinkActive && environment.modifierKeys().isShiftDown() && changed.isMouseButtonDown())
    {
        trimLinkActive = true;

        const auto outputChanged = &changed == &outputKnob;
        auto& other = outputChanged ? inputKnob : outputKnob;
        auto* otherParameter = outputChanged ? inputParameter : outputParameter;
        const auto delta = outputChanged ? out - lastOutputValue : in - lastInputValue;

        if (otherParameter != nullptr)
            otherParameter->beginChangeGesture();

        other.setValue (other.getValue() - delta, juce::sendNotificationSync);

        if (otherParameter != nullptr)
            otherParameter->endChangeGesture();

        trimLinkActive = false;
    }

    lastInputValue = inputKnob.getValue();
    lastOutputValue = outputKnob.getValue();
}
