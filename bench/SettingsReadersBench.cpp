// The readers whose cost grows with what a file holds, at sizes far beyond
// what a user makes: the settings file with 100,000 values, a favourites
// list of 100,000 keys, and search folding and name clean-up of a 1 MB text.

#include <benchmark/benchmark.h>

#include "platform/PlatformFolders.h"
#include "presets/Favourites.h"
#include "presets/PresetBank.h"
#include "presets/PresetNaming.h"
#include "presets/SearchFolding.h"
#include "core/GlobalSettings.h"

namespace
{
    constexpr int manyEntries = 100000;

    void writeSettingsText (const juce::String& body)
    {
        const auto file = platform::globalSettingsFile();
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n" + body + "</PROPERTIES>\n");
    }

    void writeManyValues()
    {
        juce::MemoryOutputStream body;
        for (int i = 0; i < manyEntries; ++i)
            body << "  <VALUE name=\"key" << i << "\" val=\"value " << i << "\"/>\n";
        writeSettingsText (body.toString());
    }

    juce::String favouriteKey (int i)
    {
        return "Folder " + juce::String (i % 100) + "/Preset " + juce::String (i) + ".K36Preset";
    }

    void writeManyFavourites()
    {
        juce::MemoryOutputStream keys;
        for (int i = 0; i < manyEntries; ++i)
            keys << favouriteKey (i) << "&#10;";
        writeSettingsText ("  <VALUE name=\"favourites\" val=\"" + keys.toString() + "\"/>\n");
    }

    // A 1 MB text that mixes plain letters, accented ones, typographic marks
    // and control characters, as a pasted note could.
    juce::String makeMegabyteText()
    {
        const juce::String piece (juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xe2\x80\x94 Warm \xc3\x86ther Bass DI, \xe2\x80\x9cvintage\xe2\x80\x9d\t\n"));
        juce::MemoryOutputStream text;

        while (text.getDataSize() < (1u << 20))
            text << piece;

        return text.toString();
    }

}

static void BM_SettingsFileReload100k (benchmark::State& state)
{
    writeManyValues();
    for (auto _ : state)
        benchmark::DoNotOptimize (openGlobalSettings()->containsKey ("key0"));

    platform::globalSettingsFile().deleteFile();
}
BENCHMARK (BM_SettingsFileReload100k)->Unit (benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

static void BM_SettingsFileSave100k (benchmark::State& state)
{
    writeManyValues();
    const auto settings = openGlobalSettings();
    for (auto _ : state)
        benchmark::DoNotOptimize (settings->save());

    platform::globalSettingsFile().deleteFile();
}
BENCHMARK (BM_SettingsFileSave100k)->Unit (benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

static void BM_LoadFavourites100k (benchmark::State& state)
{
    writeManyFavourites();
    for (auto _ : state)
        benchmark::DoNotOptimize (loadFavourites());

    platform::globalSettingsFile().deleteFile();
}
BENCHMARK (BM_LoadFavourites100k)->Unit (benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// Of the 100,000 starred presets the first range(0) exist as files; the rest
// are gone. All existing is the dearest case: every path is built and sorted.
static void BM_GetFavouriteFiles100k (benchmark::State& state)
{
    writeManyFavourites();
    const auto existing = (int) state.range (0);

    for (int i = 0; i < existing; ++i)
    {
        const auto preset = fileForFavouriteKey (favouriteKey (i));
        preset.getParentDirectory().createDirectory();
        preset.create();
    }

    for (auto _ : state)
        benchmark::DoNotOptimize (getFavouriteFiles());

    platform::globalSettingsFile().deleteFile();
    getPresetBankRoot().deleteRecursively();
}
BENCHMARK (BM_GetFavouriteFiles100k)->Arg (1000)->Arg (manyEntries)->Unit (benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// Starring one more preset in a list of 100,000 and taking the star off
// again: each way reads the settings file twice and saves it once.
static void BM_ToggleFavourite100k (benchmark::State& state)
{
    writeManyFavourites();
    const auto preset = fileForFavouriteKey ("Toggled.K36Preset");
    preset.create();
    juce::String error;

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (toggleFavourite (preset, error));
        benchmark::DoNotOptimize (toggleFavourite (preset, error));
    }

    if (error.isNotEmpty())
        state.SkipWithError (error.toRawUTF8());

    platform::globalSettingsFile().deleteFile();
    getPresetBankRoot().deleteRecursively();
}
BENCHMARK (BM_ToggleFavourite100k)->Unit (benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

static void BM_FoldForSearch1MB (benchmark::State& state)
{
    const auto text = makeMegabyteText();
    for (auto _ : state)
        benchmark::DoNotOptimize (foldForSearch (text));

}
BENCHMARK (BM_FoldForSearch1MB)->Unit (benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

static void BM_SanitiseDisplayName1MB (benchmark::State& state)
{
    const auto text = makeMegabyteText();
    for (auto _ : state)
        benchmark::DoNotOptimize (sanitiseDisplayName (text));

}
BENCHMARK (BM_SanitiseDisplayName1MB)->Unit (benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
