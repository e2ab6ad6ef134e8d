/*
 * Times reading one preset file into a PresetData and folding one string for search. The file is
 * written before its timed loop and deleted after it, and the string is built once, so only the
 * two calls under test are repeated.
 */
#include <benchmark/benchmark.h>

#include "presets/PresetFile.h"
#include "presets/SearchFolding.h"

#include <juce_core/juce_core.h>

namespace
{
    // A preset as the writer makes it, in a temporary folder (the bank poll
    // reads up to 2000 of these per pass).
    juce::File makeTypicalPreset()
    {
        juce::MemoryOutputStream text;
        text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <K36 fmt=\"1\">";
        for (const auto* id : { "vl_k36_amp_b", "vl_k36_bass_s", "vl_k36_input_s", "vl_k36_load_s", "vl_k36_match_b",
                                "vl_k36_output_s", "vl_k36_source_s", "vl_k36_treble_s", "vl_k36_version_s", "vl_k36_ztap_s" })
            text << "<PARAM id=\"" << id << "\" value=\"1.250000000000000\"/>";
        text << "<EXTRA id=\"k36_presetname\" value=\"Warm\"/><EXTRA id=\"k36_presetnote\" value=\"A warm low end for bass DI.\"/>"
                "<EXTRA id=\"k36_presettags\" value=\"bass, warm, di\"/><EXTRA id=\"k36_presetisol\" value=\"0\"/></K36>";

        const auto xml = text.toString();
        juce::MemoryOutputStream frame;
        // The frame is four marker bytes, the text's length as a little-endian 32-bit integer, the
        // UTF-8 text and a closing zero. The length leaves out that zero, so the file is nine
        // bytes longer than its text.
        frame.write ("VC2!", 4);
        frame.writeInt ((int) xml.getNumBytesAsUTF8());
        frame.write (xml.toRawUTF8(), xml.getNumBytesAsUTF8());
        frame.writeByte (0);

        const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("k36bench", ".K36Preset");
        file.replaceWithData (frame.getData(), frame.getDataSize());
        return file;
    }
}

static void BM_ReadPresetFile (benchmark::State& state)
{
    const auto file = makeTypicalPreset();

    for (auto _ : state)
    {
        // A fresh object for each read keeps results from piling up; its construction and
        // destruction are part of the measured time.
        PresetData preset;
        benchmark::DoNotOptimize (readPresetFile (file, preset));
    }

    file.deleteFile();
}
BENCHMARK (BM_ReadPresetFile);

static void BM_FoldForSearch (benchmark::State& state)
{
    // The wrapper marks the bytes as UTF-8, since a plain char pointer is expected to hold ASCII.
    // Multi-byte characters among plain letters exercise both kinds of input.
    const juce::String text (juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xe2\x80\x94 Warm \xc3\x86ther Bass DI, \xe2\x80\x9cvintage\xe2\x80\x9d"));

    for (auto _ : state)
        benchmark::DoNotOptimize (foldForSearch (text));
}
BENCHMARK (BM_FoldForSearch);
