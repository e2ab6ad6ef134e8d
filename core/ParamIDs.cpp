/*
 * Defines the shared identifier strings. They are built during static initialisation, so static
 * initialisers in other source files must not rely on them being ready.
 */
#include "core/ParamIDs.h"

const juce::String ParamIDs::bass     { "vl_k36_bass_s" };
const juce::String ParamIDs::treble   { "vl_k36_treble_s" };
const juce::String ParamIDs::ztap     { "vl_k36_ztap_s" };
const juce::String ParamIDs::source   { "vl_k36_source_s" };
const juce::String ParamIDs::input    { "vl_k36_input_s" };
const juce::String ParamIDs::output   { "vl_k36_output_s" };
const juce::String ParamIDs::chanmode { "vl_k36_chanmode_s" };
const juce::String ParamIDs::load     { "vl_k36_load_s" };
const juce::String ParamIDs::version  { "vl_k36_version_s" };
const juce::String ParamIDs::inout    { "vl_k36_inout_b" };
const juce::String ParamIDs::match    { "vl_k36_match_b" };
const juce::String ParamIDs::amp      { "vl_k36_amp_b" };

namespace ProductStrings
{
    // The header's extern declaration gives this constant external linkage; without it, a
    // namespace-scope const would be private to this source file.
    const juce::String uiWidthKey  { "uiWidth" };
}
