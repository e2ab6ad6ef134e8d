/*
 * Follows a parameter value from the host to the circuit settings. The pure knob-to-ohms functions
 * are checked first, then the list the host sees, its text conversion, and the mirrors that
 * parameterChanged fills. getCircuitParameters comes last because it joins these parts, turning
 * mirrored knob positions into ohms for the current circuit. Tests that need a processor build
 * their own, so a changed value or counter does not reach the next test. Changes arrive through
 * setValueNotifyingHost, as from a host, or through a direct parameterChanged call, which bypasses
 * the parameter object.
 */
#include <gtest/gtest.h>

#include "core/KnobMaps.h"
#include "core/ParamIDs.h"
#include "processor/PluginProcessor.h"

#include <cmath>
#include <limits>

namespace
{
    // One expected row of the host's list. Range and default are plain values, not normalised
    // ones, and the id points at the ParamIDs constant, so a row copies no string.
    struct ParamCase
    {
        const juce::String* id;
        const char* name;
        float minimum, maximum, defaultValue;
        bool automatable;
    };

    auto* rangedParam (PluginProcessor& p, const juce::String& id)
    {
        // The cast gives null for an unknown id, and the tests use the result without checking it,
        // so pass only ids the processor registers.
        return dynamic_cast<juce::RangedAudioParameter*> (p.apvts.getParameter (id));
    }
}

TEST (KnobMaps, SourceKnobFollowsItsBreakpoints)
{
    struct Case { double knob, ohms; };
    // Breakpoints lie on ninths of the travel, and knobs outside 0 to 1 take the end values.
    // Between 4/9 and 6/9 the curve is geometric: knob 0.5 is a quarter of the way, so 2500 *
    // (10000 / 2500)^0.25 gives about 3535.5 ohms.
    const Case cases[] = {
        { -0.5, 0.0 }, { 0.0, 0.0 }, { 1.0 / 9.0, 300.0 }, { 2.0 / 9.0, 600.0 }, { 4.0 / 9.0, 2500.0 },
        { 0.5, 2500.0 * std::pow (4.0, 0.25) }, { 6.0 / 9.0, 10000.0 }, { 8.0 / 9.0, 125000.0 },
        { 1.0, 250000.0 }, { 3.0, 250000.0 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (sourceOhmsFromKnob (c.knob), c.ohms, c.ohms * 1e-9 + 1e-9) << "knob " << c.knob;

    // NaN compares false with everything, so range checks alone can let it through; the map has to
    // answer it with 0 ohms.
    EXPECT_EQ (sourceOhmsFromKnob (std::numeric_limits<double>::quiet_NaN()), 0.0);
}

TEST (KnobMaps, ShelfKnobGroundsOpensAndInterpolatesPerCircuit)
{
    struct Case { double knob; int circuit; unsigned open; double ohms; };
    // Both ends report -1 ohms, so only the open flag tells grounded from open. Positions very
    // near an end count as that end: 0.9995 is open, while 0.999 is still a resistance. The last
    // eighth of the travel is geometric, so 0.999 * 8 - 7 = 0.992 of the way from 899200 to
    // 12000000 gives about 11.75 megohms in circuit 0.
    const Case cases[] = {
        { 0.0,    0, 0, -1.0 },
        { 0.0005, 0, 0, -1.0 },
        { 0.9995, 0, 1, -1.0 },
        { 1.0,    2, 1, -1.0 },
        { 0.5,    0, 0, 129500.0 },
        { 0.5,    1, 0, 78560.0 },
        { 0.5,    2, 0, 78560.0 },
        { 0.125,  0, 0, 20900.0 },
        { 0.999,  0, 0, 899200.0 * std::pow (12000000.0 / 899200.0, 0.999 * 8.0 - 7.0) },
        { 0.999,  1, 0, 515500.0 * std::pow (12000000.0 / 515500.0, 0.999 * 8.0 - 7.0) },
    };

    for (const auto& c : cases)
    {
        const auto s = shelfFromKnob (c.knob, c.circuit);
        EXPECT_EQ (s.open, c.open) << "knob " << c.knob;
        EXPECT_NEAR (s.ohms, c.ohms, std::abs (c.ohms) * 1e-9) << "knob " << c.knob << " circuit " << c.circuit;
    }
}

TEST (Parameters, HostSeesTwelveParametersInOrderWithNamesRangesAndFlags)
{
    PluginProcessor p;
    // Row order is part of the check, because each row is compared with the parameter at the same
    // index. A new parameter needs its row at the matching position and a new count in both places
    // below.
    const ParamCase cases[] = {
        { &ParamIDs::bass,     "Bass",         -1.0f,  1.0f,  0.0f, true },
        { &ParamIDs::treble,   "Treble",       -1.0f,  1.0f,  0.0f, true },
        { &ParamIDs::ztap,     "Shelf",         0.0f,  1.0f,  0.0f, true },
        { &ParamIDs::source,   "Source Ohms",   0.0f,  1.0f,  0.0f, true },
        { &ParamIDs::input,    "Input dB",    -12.0f, 12.0f,  0.0f, true },
        { &ParamIDs::output,   "Output dB",   -24.0f, 24.0f,  0.0f, true },
        { &ParamIDs::inout,    "In/Out",        0.0f,  1.0f,  1.0f, true },
        { &ParamIDs::match,    "Match",         0.0f,  1.0f,  0.0f, false },
        { &ParamIDs::amp,      "Amp",           0.0f,  1.0f,  0.0f, false },
        { &ParamIDs::load,     "Load",          0.0f,  5.0f,  0.0f, true },
        { &ParamIDs::version,  "Circuit",       0.0f,  2.0f,  0.0f, true },
        { &ParamIDs::chanmode, "Channel Mode",  0.0f,  4.0f,  0.0f, false },
    };

    const auto& params = p.getParameters();
    // A fatal check, since the loop below indexes the list up to 11.
    ASSERT_EQ (params.size(), 12);

    for (int i = 0; i < 12; ++i)
    {
        const auto& c = cases[i];
        auto* param = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (param, nullptr);
        EXPECT_EQ (param->getParameterID(), *c.id);
        EXPECT_EQ (param->getName (100), c.name);
        EXPECT_EQ (param->getNormalisableRange().start, c.minimum) << c.name;
        EXPECT_EQ (param->getNormalisableRange().end, c.maximum) << c.name;
        // The default is stored normalised: Bass at 0 in -1 to 1 is 0.5, which converts back to 0.
        EXPECT_EQ (param->convertFrom0to1 (param->getDefaultValue()), c.defaultValue) << c.name;
        EXPECT_EQ (param->isAutomatable(), c.automatable) << c.name;
        EXPECT_EQ (param->getLabel(), "");
        EXPECT_EQ (p.paramIds[i], *c.id);
    }

    EXPECT_EQ (rangedParam (p, ParamIDs::load)->getAllValueStrings(), juce::StringArray ({ "OFF", "0.7", "1.5", "2.5", "3.5", "7.0" }));
    EXPECT_EQ (rangedParam (p, ParamIDs::version)->getAllValueStrings(), juce::StringArray ({ "1952", "1957", "1957 ALT" }));
    EXPECT_EQ (rangedParam (p, ParamIDs::chanmode)->getAllValueStrings(), juce::StringArray ({ "STEREO", "MID", "SIDE", "L", "R" }));
    EXPECT_EQ (rangedParam (p, ParamIDs::bass)->getNormalisableRange().interval, 0.001f);
    // An interval of 0 means no snapping, so this knob can rest on positions such as 2/9.
    EXPECT_EQ (rangedParam (p, ParamIDs::source)->getNormalisableRange().interval, 0.0f);
    EXPECT_EQ (rangedParam (p, ParamIDs::output)->getNormalisableRange().interval, 0.01f);
}

TEST (Parameters, TextConvertsBothWays)
{
    PluginProcessor p;
    auto* bass = rangedParam (p, ParamIDs::bass);
    auto* input = rangedParam (p, ParamIDs::input);
    auto* inout = rangedParam (p, ParamIDs::inout);

    // The 2 is a maximum length, yet longer text has to come back whole, as the four characters
    // here show.
    EXPECT_EQ (bass->getText (bass->convertTo0to1 (0.25f), 2), "0.25");
    EXPECT_EQ (input->getText (input->convertTo0to1 (-12.0f), 2), "-12");
    auto* shelf = rangedParam (p, ParamIDs::ztap);
    EXPECT_EQ (shelf->getText (shelf->convertTo0to1 (0.001f), 2), "0.001");
    EXPECT_EQ (shelf->getText (shelf->convertTo0to1 (1.0f / 3.0f), 2), "0.333");

    // Text is read into a normalised value, so "0.5" becomes 0.75 on the Bass range and is
    // converted back for the comparison. Words for non-finite numbers give 0, and a trailing unit
    // is ignored.
    struct TextCase { const char* text; float plain; };
    for (const auto& c : { TextCase { "0.5", 0.5f }, TextCase { "inf", 0.0f }, TextCase { "nan", 0.0f }, TextCase { "-0.75dB", -0.75f } })
        EXPECT_FLOAT_EQ (bass->convertFrom0to1 (bass->getValueForText (c.text)), c.plain) << c.text;

    EXPECT_EQ (inout->getText (1.0f, 0), "ON");
    EXPECT_EQ (inout->getText (0.0f, 0), "OFF");
}

TEST (Parameters, SwitchTextReadsBackWhatItPrintsInAnyCaseAndNumbersAsBefore)
{
    PluginProcessor p;

    struct BoolCase { const char* text; float value; };
    // Words match whole, ignoring case and outer spaces, so "online" is not ON. Other text is read
    // as a number, where any non-zero value listed here, even -0.5, means on and text without a
    // number means off.
    const BoolCase cases[] = {
        { "ON", 1.0f }, { "on", 1.0f }, { "On", 1.0f }, { " oN ", 1.0f },
        { "OFF", 0.0f }, { "off", 0.0f }, { "Off", 0.0f },
        { "1", 1.0f }, { "0", 0.0f }, { "2", 1.0f }, { "-0.5", 1.0f }, { "0.0", 0.0f },
        { "", 0.0f }, { "yes", 0.0f }, { "online", 0.0f },
    };

    for (const auto* id : { &ParamIDs::inout, &ParamIDs::match, &ParamIDs::amp })
    {
        auto* param = rangedParam (p, *id);
        for (const auto& c : cases)
            EXPECT_EQ (param->getValueForText (c.text), c.value) << *id << " \"" << c.text << "\"";

        for (const float value : { 0.0f, 1.0f })
            EXPECT_EQ (param->getValueForText (param->getText (value, 0)), value) << *id << " round trip";
    }
}

TEST (Parameters, MirrorsFollowChangesAndOnlyARealCircuitChangeBumpsTheCounter)
{
    PluginProcessor p;
    auto* circuit = rangedParam (p, ParamIDs::version);
    auto* amp = rangedParam (p, ParamIDs::amp);
    auto* output = rangedParam (p, ParamIDs::output);

    output->setValueNotifyingHost (output->convertTo0to1 (-6.5f));
    EXPECT_FLOAT_EQ (p.outputDbMirror.load(), -6.5f);

    amp->setValueNotifyingHost (1.0f);
    EXPECT_TRUE (p.ampOn.load());

    // Read after the Output and Amp changes above, so the counts below cover circuit changes
    // alone.
    const int before = p.recomputeCounter.load();
    // The circuit is already 0, so a repeated notification has to leave the counter alone.
    p.parameterChanged (ParamIDs::version, 0.0f);
    EXPECT_EQ (p.recomputeCounter.load(), before);

    circuit->setValueNotifyingHost (circuit->convertTo0to1 (2.0f));
    EXPECT_EQ (p.recomputeCounter.load(), before + 1);
    EXPECT_EQ (p.getCircuitIndex(), 2);

    p.parameterChanged (ParamIDs::version, 2.0f);
    EXPECT_EQ (p.recomputeCounter.load(), before + 1);

    p.parameterChanged ("not_a_parameter", 1.0f);
    EXPECT_EQ (p.recomputeCounter.load(), before + 1);
}

TEST (Parameters, CircuitSettingsComeFromTheKnobsAndTheAuditionMask)
{
    PluginProcessor p;
    p.parameterChanged (ParamIDs::bass, 0.6f);
    p.parameterChanged (ParamIDs::treble, -0.4f);
    p.parameterChanged (ParamIDs::source, 2.0f / 9.0f);
    p.parameterChanged (ParamIDs::ztap, 0.5f);
    // The circuit is set after the shelf knob and still decides its ohms: knob 0.5 gives 78560
    // here but 129500 in circuit 0.
    p.parameterChanged (ParamIDs::version, 1.0f);

    auto settings = p.getCircuitParameters();
    EXPECT_NEAR (settings.bass, 0.6, 1e-6);
    EXPECT_NEAR (settings.treble, -0.4, 1e-6);
    EXPECT_NEAR (settings.sourceOhms, 600.0, 1e-3);
    EXPECT_EQ (settings.shelfOpen, 0u);
    EXPECT_NEAR (settings.shelfOhms, 78560.0, 1e-6);
    EXPECT_EQ (settings.gm, 0.003355);
    EXPECT_EQ (settings.rp, 1e12);

    // Each mask bit neutralises one knob in the returned settings only. Treble is not in the mask
    // and keeps -0.4, and the Bass mirror still holds 0.6, so clearing the mask can bring the knob
    // back.
    p.auditionMask = PluginProcessor::auditionBass | PluginProcessor::auditionSource;
    settings = p.getCircuitParameters();
    EXPECT_EQ (settings.bass, 0.0);
    EXPECT_NEAR (settings.treble, -0.4, 1e-6);
    EXPECT_EQ (settings.sourceOhms, 0.0);
    EXPECT_FLOAT_EQ (p.bassMirror.load(), 0.6f);
}
