/*
 * Times two operations on a preset bank held on disk: computing its fingerprint and building its
 * index. Each benchmark writes its own bank before the timed loop, and the bank's destructor
 * deletes it once the function returns, so neither cost is measured. The index build is timed
 * twice, once with no earlier index to draw on and once with an index of the same unchanged files.
 */
#include <benchmark/benchmark.h>

#include "browser/BankIndex.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
    constexpr int folderCount = 10;
    constexpr int presetsPerFolder = 100;

    // A bank of 1000 presets in ten folders, each as the writer makes it, in
    // a temporary folder outside the user's bank.
    class BenchBank
    {
    public:
        BenchBank()
            : root (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("k36bank", {}, false))
        {
            // One preset is built and encoded in memory once, and its bytes are then written to
            // all 1000 files, which therefore differ only in their paths.
            juce::XmlElement preset ("K36");
            preset.setAttribute ("fmt", "1");
            for (const auto* id : { "vl_k36_bass_s", "vl_k36_treble_s", "vl_k36_ztap_s", "vl_k36_source_s", "vl_k36_input_s",
                                    "vl_k36_output_s", "vl_k36_load_s", "vl_k36_version_s", "vl_k36_match_b", "vl_k36_amp_b" })
            {
                auto* entry = preset.createNewChildElement ("PARAM");
                entry->setAttribute ("id", id);
                entry->setAttribute ("value", 1.25);
            }
            addExtra (preset, "k36_presetnote", "A warm low end for bass DI.");
            addExtra (preset, "k36_presettags", "bass, warm, di");

            juce::MemoryBlock bytes;
            juce::AudioProcessor::copyXmlToBinary (preset, bytes);

            for (int f = 0; f < folderCount; ++f)
            {
                const auto folder = root.getChildFile ("Folder " + juce::String (f));
                folder.createDirectory();

                // Preset names repeat from folder to folder, from "Folder 0/Preset 0" up to
                // "Folder 9/Preset 99", so only the full path tells two files apart.
                for (int p = 0; p < presetsPerFolder; ++p)
                    folder.getChildFile ("Preset " + juce::String (p) + ".K36Preset").replaceWithData (bytes.getData(), bytes.getSize());
            }
        }

        // The root had a name not yet in use when it was chosen, so the recursive delete removes
        // only what this object wrote.
        ~BenchBank() { root.deleteRecursively(); }

        const juce::File root;

    private:
        static void addExtra (juce::XmlElement& preset, const char* id, const char* value)
        {
            auto* entry = preset.createNewChildElement ("EXTRA");
            entry->setAttribute ("id", id);
            entry->setAttribute ("value", value);
        }
    };
}

static void BM_BankFingerprint (benchmark::State& state)
{
    const BenchBank bank;

    for (auto _ : state)
        benchmark::DoNotOptimize (computeBankFingerprint (bank.root));
}
BENCHMARK (BM_BankFingerprint)->Unit (benchmark::kMillisecond);

// A pass that reads every preset: the first one after the browser opens.
static void BM_BankIndexFirstPass (benchmark::State& state)
{
    const BenchBank bank;

    for (auto _ : state)
        benchmark::DoNotOptimize (buildBankIndex (bank.root, nullptr, nullptr));
}
BENCHMARK (BM_BankIndexFirstPass)->Unit (benchmark::kMillisecond);

// The pass every 1.5 s while the browser is shown and nothing changed.
static void BM_BankIndexReusingPass (benchmark::State& state)
{
    const BenchBank bank;
    // Built outside the loop so that its full read is not timed. It must outlive the loop, as each
    // pass borrows it through a raw pointer.
    const auto previous = buildBankIndex (bank.root, nullptr, nullptr);

    for (auto _ : state)
        benchmark::DoNotOptimize (buildBankIndex (bank.root, previous.get(), nullptr));
}
BENCHMARK (BM_BankIndexReusingPass)->Unit (benchmark::kMillisecond);
