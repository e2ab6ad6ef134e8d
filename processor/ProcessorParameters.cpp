/*
 * Builds the plugin's parameter list, copies incoming values into atomic mirrors and turns those
 * mirrors into settings for the circuit engines. createParameterLayout takes each default from the
 * matching mirror and records each id in paramIds, so both must be constructed before it runs.
 * From then on parameterChanged carries values into the mirrors, and prepareToPlay calls it for
 * each recorded id to bring them up to date. getCircuitIndex and getCircuitParameters then read
 * the mirrors without a lock and translate knob positions into circuit values.
 */
#include "processor/PluginProcessor.h"
#include "core/KnobMaps.h"
#include "core/ParamIDs.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace
{
    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;
    using FloatToText = std::function<juce::String (float, int)>;
    using TextToFloat = std::function<float (const juce::String&)>;
    using BoolToText = std::function<juce::String (bool, int)>;
    using TextToBool = std::function<bool (const juce::String&)>;

    // JUCE's version hint, shared by all parameters here. Audio Unit hosts order parameters by it,
    // so raising it for an existing parameter can disturb saved automation.
    constexpr int parameterVersion = 1;

    // The mirror is read once, for the default; later changes reach it through parameterChanged.
    // Each add function must also record the id in paramIds, because prepareToPlay and preset
    // capture walk that list and would pass over a parameter missing from it.
    void addFloatParameter (PluginProcessor& processor, Layout& layout, const juce::String& id, const juce::String& name,
                            const std::atomic<float>& mirror, float minimum, float maximum, float interval, float skew,
                            FloatToText toText, TextToFloat fromText)
    {
        auto attributes = juce::AudioParameterFloatAttributes().withStringFromValueFunction (std::move (toText))
                                                               .withValueFromStringFunction (std::move (fromText));

        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, parameterVersion },
                                                                 juce::translate (name),
                                                                 juce::NormalisableRange<float> (minimum, maximum, interval, skew),
                                                                 mirror.load(),
                                                                 attributes));
        processor.paramIds.add (id);
    }

    void addBoolParameter (PluginProcessor& processor, Layout& layout, const juce::String& id, const juce::String& name,
                           const std::atomic<float>& mirror, BoolToText toText, TextToBool fromText)
    {
        // Match and Amp stay host parameters with saved values, but are not offered for
        // automation.
        const bool automatable = ! (id == ParamIDs::match || id == ParamIDs::amp);
        auto attributes = juce::AudioParameterBoolAttributes().withStringFromValueFunction (std::move (toText))
                                                              .withValueFromStringFunction (std::move (fromText))
                                                              .withAutomatable (automatable);

        // Strictly above 0.5 is on, the same threshold parameterChanged uses for ampOn.
        layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, parameterVersion },
                                                                juce::translate (name),
                                                                mirror.load() > 0.5f,
                                                                attributes));
        processor.paramIds.add (id);
    }

    void addChoiceParameter (PluginProcessor& processor, Layout& layout, const juce::String& id, const juce::String& name,
                             const std::atomic<float>& mirror, const juce::StringArray& choices)
    {
        const bool automatable = id != ParamIDs::chanmode;
        auto attributes = juce::AudioParameterChoiceAttributes().withAutomatable (automatable);

        // The cast drops any fraction, so the mirror has to start as a whole index within choices.
        layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, parameterVersion },
                                                                  juce::translate (name),
                                                                  choices,
                                                                  (int) mirror.load(),
                                                                  attributes));
        processor.paramIds.add (id);
    }
}

juce::AudioProcessorValueTreeState::ParameterLayout PluginProcessor::createParameterLayout()
{
    // The classic locale's six significant digits in general notation: 0.25, -12, 0.001.
    FloatToText floatToText = [] (float value, int)
    {
        // The stream has its own locale because the global one may write a decimal comma. Six
        // digits also hide float noise: 0.1f widened to double is 0.100000001, yet prints as 0.1.
        std::ostringstream text;
        text.imbue (std::locale::classic());
        text << (double) value;
        return juce::String (text.str());
    };
    TextToFloat textToFloat = [] (const juce::String& text)
    {
        // Text without a leading number reads as 0, and a result that is not finite is turned into
        // 0 as well, so the parameter's range is not handed a NaN or an infinity.
        const float value = text.getFloatValue();
        return std::isfinite (value) ? value : 0.0f;
    };

    BoolToText boolToText = [] (bool value, int) { return juce::String (value ? "ON" : "OFF"); };
    // Reads back what boolToText writes, in any case; numbers as before.
    TextToBool textToBool = [] (const juce::String& text)
    {
        // " on " gives true after trimming. Other words fall through to the number test, where
        // "0.2" is true because it is not zero, while "yes" has no number, reads as 0 and gives
        // false.
        const auto word = text.trim();
        if (word.equalsIgnoreCase ("ON"))
            return true;
        if (word.equalsIgnoreCase ("OFF"))
            return false;
        return word.getFloatValue() != 0.0f;
    };

    Layout layout;
    addFloatParameter (*this, layout, ParamIDs::bass,   "Bass",        bassMirror,     -1.0f,  1.0f,  0.001f, 1.0f, floatToText, textToFloat);
    addFloatParameter (*this, layout, ParamIDs::treble, "Treble",      trebleMirror,   -1.0f,  1.0f,  0.001f, 1.0f, floatToText, textToFloat);
    addFloatParameter (*this, layout, ParamIDs::ztap,   "Shelf",       shelfMirror,     0.0f,  1.0f,  0.001f, 1.0f, floatToText, textToFloat);
    // An interval of 0 leaves this knob continuous, while the other float parameters snap to steps
    // of 0.001 or 0.01.
    addFloatParameter (*this, layout, ParamIDs::source, "Source Ohms", sourceMirror,    0.0f,  1.0f,  0.0f,   1.0f, floatToText, textToFloat);
    addFloatParameter (*this, layout, ParamIDs::input,  "Input dB",    inputDbMirror, -12.0f, 12.0f,  0.01f,  1.0f, floatToText, textToFloat);
    addFloatParameter (*this, layout, ParamIDs::output, "Output dB",   outputDbMirror, -24.0f, 24.0f, 0.01f,  1.0f, floatToText, textToFloat);
    addBoolParameter (*this, layout, ParamIDs::inout, "In/Out", inOutMirror, boolToText, textToBool);
    addBoolParameter (*this, layout, ParamIDs::match, "Match",  matchMirror, boolToText, textToBool);
    addBoolParameter (*this, layout, ParamIDs::amp,   "Amp",    ampMirror,   boolToText, textToBool);
    // The position in a choice list is the stored value, so the order is part of saved sessions
    // and presets. It also has to agree with the readers: currentLoadStep clamps to 5, the last of
    // six loads, getCircuitIndex clamps to 2, and presets use 0 for STEREO.
    addChoiceParameter (*this, layout, ParamIDs::load,     "Load",         loadMirror,     { "OFF", "0.7", "1.5", "2.5", "3.5", "7.0" });
    addChoiceParameter (*this, layout, ParamIDs::version,  "Circuit",      circuitMirror,  { "1952", "1957", "1957 ALT" });
    addChoiceParameter (*this, layout, ParamIDs::chanmode, "Channel Mode", chanModeMirror, { "STEREO", "MID", "SIDE", "L", "R" });
    return layout;
}

void PluginProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // A host may send anything, NaN included; the audio thread only ever
    // sees the last finite value of each parameter.
    if (! std::isfinite (newValue))
        return;

    // JUCE strings share their text when copied, so ids coming from paramIds usually match on the
    // pointer alone. The full comparison is still needed for an equal id held in another buffer.
    const auto is = [&parameterID] (const juce::String& id)
    {
        return parameterID.getCharPointer() == id.getCharPointer() || parameterID == id;
    };

    if      (is (ParamIDs::bass))     bassMirror.exchange (newValue);
    else if (is (ParamIDs::treble))   trebleMirror.exchange (newValue);
    else if (is (ParamIDs::ztap))     shelfMirror.exchange (newValue);
    else if (is (ParamIDs::source))   sourceMirror.exchange (newValue);
    else if (is (ParamIDs::input))    inputDbMirror.exchange (newValue);
    else if (is (ParamIDs::output))   outputDbMirror.exchange (newValue);
    else if (is (ParamIDs::inout))    inOutMirror.exchange (newValue);
    else if (is (ParamIDs::match))    matchMirror.exchange (newValue);
    else if (is (ParamIDs::amp))
    {
        // Amp keeps two forms: the raw value like the other parameters, and a ready on/off flag.
        // Both have to be written together.
        ampMirror.exchange (newValue);
        ampOn.store (newValue > 0.5f);
    }
    else if (is (ParamIDs::load))     loadMirror.exchange (newValue);
    else if (is (ParamIDs::version))
    {
        // Only a real change of vintage makes the engines replay their history.
        const float previous = circuitMirror.exchange (newValue);
        // Setting the same value again leaves the counter alone. The finite check at the top
        // matters here too, since a NaN would compare as different each time.
        if (previous != newValue)
            ++recomputeCounter;
    }
    else if (is (ParamIDs::chanmode)) chanModeMirror.exchange (newValue);
}

int PluginProcessor::getCircuitIndex() const noexcept
{
    // Written as a negated test so that a NaN, which fails every comparison, also yields 0. Adding
    // 0.5 rounds to the nearest index: 1.4 becomes 1.9 and gives 1, 1.6 becomes 2.1 and gives 2,
    // and anything higher is held at 2.
    const float value = circuitMirror.load();
    if (! (value > 0.0f))
        return 0;

    return juce::jmin (2, (int) (value + 0.5f));
}

k36::CircuitParameters PluginProcessor::getCircuitParameters() const noexcept
{
    const int mask = auditionMask.load (std::memory_order_relaxed);
    // The same shelf knob position is converted for the selected circuit, so a Circuit change can
    // alter the shelf values without the knob moving.
    const auto shelf = shelfFromKnob (shelfMirror.load(), getCircuitIndex());

    k36::CircuitParameters p;
    // A set audition bit replaces the knob with 0 for this result only; the mirror keeps its
    // value, so clearing the bit brings the setting back.
    p.bass = (mask & auditionBass) != 0 ? 0.0 : (double) bassMirror.load();
    p.treble = (mask & auditionTreble) != 0 ? 0.0 : (double) trebleMirror.load();
    p.shelfOpen = shelf.open;
    p.shelfOhms = shelf.ohms;
    // Auditioning gives a literal 0 ohms and bypasses the knob conversion.
    p.sourceOhms = (mask & auditionSource) != 0 ? 0.0 : sourceOhmsFromKnob (sourceMirror.load());
    p.gm = 0.003355;
    p.rp = 1.0e12;
    return p;
}
