/*
 * Checks how the processor turns its parameters into a preset and a preset back into parameters.
 * Captures take the role from Channel Mode and leave In/Out out; applying one sends the host just
 * the values that differ and raises flags for the work that follows. Loading builds on this and
 * also refills both A/B slots, while the startup tests cover the Default file that a new processor
 * reads or writes in the preset bank. That bank is on disk and shared, so those tests use a
 * fixture that empties it, and what a test puts there has to exist before the processor is built
 * if it is to affect startup.
 */
#include <gtest/gtest.h>

#include "presets/DefaultPreset.h"
#include "presets/PresetBank.h"
#include "presets/PresetFile.h"
#include "presets/PresetRoles.h"
#include "core/ParamIDs.h"
#include "tests/processor/PresetTestHelpers.h"
#include "tests/processor/ProcessorRig.h"

#include <functional>

using namespace k36test;

namespace
{
    // Runs enough audio for a requested channel mode to take over (fade, hold, fade).
    void settleChannelMode (ProcessorRig& rig)
    {
        // A fifth of a second, 9600 samples at 48 kHz. The channel count comes from the bus, so
        // the same helper serves a mono rig.
        rig.run (makeSine (rig->getTotalNumInputChannels(), (int) rig.rate / 5, rig.rate));
    }

    // MID is role 1 but its suffix is at index 0, so a role number is not an index into this list.
    juce::String midSuffix()  { return getRoleSuffixes()[0]; }
}

//==============================================================================
TEST (PresetCapture, InMidModeWithAndWithoutRole)
{
    ProcessorRig rig;
    rig.set (ParamIDs::chanmode, 1.0f);
    rig.set (ParamIDs::bass, 0.25f);
    settleChannelMode (rig);
    // If the mode were not in force yet, the captures below would not be testing MID with audio
    // settled, so the test stops here.
    ASSERT_EQ (rig->effectiveChannelMode.load(), PluginProcessor::modeMid);
    rig->setIsolate (true);

    // With false as the last argument the capture keeps the role, adding a suffix to the name and
    // a sentence to the note. The 11 values are the 12 parameters less In/Out.
    const auto withRole = rig->capturePreset ("Warm", "Round lows.", false);
    EXPECT_TRUE (withRole.hasRole);
    EXPECT_EQ (withRole.role, 1);
    EXPECT_EQ (withRole.values.at (ParamIDs::chanmode), 1.0f);
    EXPECT_FLOAT_EQ (withRole.values.at (ParamIDs::bass), 0.25f);
    EXPECT_TRUE (withRole.isolate);
    EXPECT_EQ (withRole.name, "Warm" + midSuffix());
    EXPECT_EQ (withRole.note, "Saved in MID mode. Round lows.");
    EXPECT_EQ (withRole.values.count (ParamIDs::inout), 0u) << "In/Out is never stored";
    EXPECT_EQ (withRole.values.size(), 11u);

    // The name and note already carry the MID marks from the first capture. Leaving the role out
    // has to strip both, and also drops Channel Mode and Isolate.
    const auto withoutRole = rig->capturePreset ("Warm" + midSuffix(), "Saved in MID mode. Round lows.", true);
    EXPECT_FALSE (withoutRole.hasRole);
    EXPECT_EQ (withoutRole.role, 0);
    EXPECT_EQ (withoutRole.values.count (ParamIDs::chanmode), 0u);
    EXPECT_EQ (withoutRole.values.count (ParamIDs::inout), 0u);
    EXPECT_FALSE (withoutRole.isolate);
    EXPECT_EQ (withoutRole.name, "Warm") << "an old role suffix goes";
    EXPECT_EQ (withoutRole.note, "Round lows.");
}

TEST (PresetCapture, OnAMonoBusHasNoRoleWhateverChannelModeSays)
{
    ProcessorRig rig (48000.0, 512, juce::AudioChannelSet::mono());
    rig.set (ParamIDs::chanmode, 2.0f);
    settleChannelMode (rig);

    const auto preset = rig->capturePreset ("Mono", {}, false);
    EXPECT_FALSE (preset.hasRole);
    // Channel Mode is still stored here, as 0, unlike a capture asked to leave the role out, which
    // has no entry for it.
    EXPECT_EQ (preset.values.at (ParamIDs::chanmode), 0.0f);
    EXPECT_EQ (preset.name, "Mono");
    EXPECT_EQ (preset.note, "");
}

// The mode in force follows Channel Mode only after a fade while audio runs;
// a capture straight after a change (or with no audio at all) must still
// take the requested role, or clicking the other A/B slot switches modes.
TEST (PresetCapture, TakesTheRoleFromChannelModeAtOnceWithoutWaitingForAudio)
{
    // Each source processor is gone once its lambda returns; only the saved block is kept, so the
    // cases restore into a different processor.
    const auto stereoState = [] { PluginProcessor source; return saveState (source); }();
    const auto leftState = []
    {
        PluginProcessor source;
        setPlain (source, ParamIDs::chanmode, (float) PluginProcessor::modeLeft);
        return saveState (source);
    }();

    struct Case
    {
        const char* what;
        std::function<void (PluginProcessor&)> change;
        int role;
    };
    // Role numbers equal the plain Channel Mode values, which is why one number serves both checks
    // below. The last case moves to R first, since a new processor is already in STEREO and the
    // restore would otherwise prove nothing. The SIDE case calls resetBoth itself so that the
    // slots are captured after the change.
    const Case cases[] = {
        { "a MID preset loaded",    [] (PluginProcessor& p) { p.loadPreset (makePreset ({ { ParamIDs::chanmode, 1.0f } }), "Mid"); }, 1 },
        { "SIDE set by the host",   [] (PluginProcessor& p) { setPlain (p, ParamIDs::chanmode, 2.0f); p.abCompare.resetBoth ("Side"); }, 2 },
        { "a state restored in L",  [&] (PluginProcessor& p) { restoreState (p, leftState); }, 3 },
        { "back to STEREO",         [&] (PluginProcessor& p) { setPlain (p, ParamIDs::chanmode, 4.0f); restoreState (p, stereoState); }, 0 },
    };

    for (const bool audioRan : { false, true })
    {
        for (const auto& c : cases)
        {
            ProcessorRig rig;
            if (audioRan)
                settleChannelMode (rig);
            // Stereo is in force in both passes, so any other role captured below can come only
            // from the requested mode.
            ASSERT_EQ (rig->effectiveChannelMode.load(), PluginProcessor::modeStereo);

            c.change (*rig);
            // No audio runs between the change and this capture; adding a block here would defeat
            // the test.
            const auto preset = rig->captureCurrentPreset();
            const auto why = juce::String (c.what) + (audioRan ? " after audio" : " before any audio");

            EXPECT_EQ (preset.role, c.role) << why;
            EXPECT_EQ (preset.values.at (ParamIDs::chanmode), (float) c.role) << why;
            for (const auto* slot : { &rig->abCompare.slotA, &rig->abCompare.slotB })
                EXPECT_EQ (slot->values.at (ParamIDs::chanmode), (float) c.role) << why << ": the A/B slots";
        }
    }

    // A mono bus has no role, whatever the parameter says.
    ProcessorRig mono (48000.0, 512, juce::AudioChannelSet::mono());
    mono->loadPreset (makePreset ({ { ParamIDs::chanmode, 2.0f } }), "Side");
    EXPECT_FALSE (mono->captureCurrentPreset().hasRole);
    EXPECT_EQ (mono->abCompare.slotA.values.at (ParamIDs::chanmode), 0.0f);
}

//==============================================================================
TEST (PresetApply, AnEqualSoundSendsNothingAndResetsNothing)
{
    PluginProcessor p;
    setPlain (p, ParamIDs::bass, 0.4f);
    setPlain (p, ParamIDs::load, 3.0f);

    auto preset = p.captureCurrentPreset();
    // Values that snap to what the parameters hold count as equal.
    preset.values[ParamIDs::bass] += 0.0002f;
    // Bass moves in steps of 0.001, so 0.4002 snaps back to 0.4; Output moves in steps of 0.01, so
    // 0.001 snaps to 0.
    preset.values[ParamIDs::output] = 0.001f;

    // The counter is read and the listener attached after the setup, so that the setup's own
    // changes are not counted.
    const int recompute = p.recomputeCounter.load();
    HostEvents events (p);
    p.applyPreset (preset);

    EXPECT_EQ (events.gestureBegins, 0);
    EXPECT_EQ (events.changes, 0);
    EXPECT_FALSE (p.matcherResetRequested.load());
    EXPECT_EQ (p.recomputeCounter.load(), recompute);
}

TEST (PresetApply, ChangedValuesAreOneGestureEachAndResetWhatTheyShape)
{
    // The gestures number also stands for the expected value changes, as each changed parameter
    // sends one of each. The two flags are separate because a value can affect the matcher without
    // needing a recompute.
    struct Case
    {
        const char* what;
        std::map<juce::String, float> values;
        int gestures;
        bool matcherReset;
        bool recompute;
    };

    // Load resets the matcher but leaves the circuit figures alone, Output does neither, and the
    // tone values do both. In/Out and an unknown id are passed over without any event.
    const Case cases[] = {
        { "Load only",        { { ParamIDs::load, 2.0f } },                               1, true,  false },
        { "Bass",             { { ParamIDs::bass, -0.5f } },                              1, true,  true },
        { "Circuit",          { { ParamIDs::version, 2.0f } },                            1, true,  true },
        { "Output only",      { { ParamIDs::output, -6.0f } },                            1, false, false },
        { "Shelf and Amp",    { { ParamIDs::ztap, 0.5f }, { ParamIDs::amp, 1.0f } },      2, true,  true },
        { "In/Out is skipped", { { ParamIDs::inout, 0.0f } },                             0, false, false },
        { "unknown id",       { { "vl_k36_nothing", 1.0f } },                             0, false, false },
    };

    for (const auto& c : cases)
    {
        // A new processor for each case, because the reset request and the values would otherwise
        // carry over from the case before.
        PluginProcessor p;
        const int recompute = p.recomputeCounter.load();
        // Declared after the processor so that it is destroyed first and can still remove itself
        // as a listener.
        HostEvents events (p);

        p.applyPreset (makePreset (c.values));

        EXPECT_EQ (events.gestureBegins, c.gestures) << c.what;
        EXPECT_EQ (events.gestureEnds, c.gestures) << c.what;
        EXPECT_EQ (events.changes, c.gestures) << c.what;
        EXPECT_EQ (p.matcherResetRequested.load(), c.matcherReset) << c.what;
        // Only whether the counter moved is checked, not by how much, since a preset can change
        // several values.
        EXPECT_EQ (p.recomputeCounter.load() != recompute, c.recompute) << c.what;
        EXPECT_EQ (plainValue (p, ParamIDs::inout), 1.0f) << c.what;

        for (const auto& [id, value] : c.values)
        {
            // The preset asks for In/Out 0 while the processor keeps 1, and an unknown id has no
            // parameter to read, so neither can be compared.
            if (id == ParamIDs::inout || p.apvts.getParameter (id) == nullptr)
                continue;

            EXPECT_FLOAT_EQ (plainValue (p, id), value) << c.what << " " << id;
        }
    }
}

TEST (PresetApply, OutOfRangeAndUnusableValuesAreClampedOrSkipped)
{
    PluginProcessor p;
    // Bass 7 ends at its maximum of 1 and Output -100 at its minimum of -24. NaN has no nearest
    // limit, so Treble is skipped and keeps its 0.
    p.applyPreset (makePreset ({ { ParamIDs::bass, 7.0f }, { ParamIDs::output, -100.0f },
                                 { ParamIDs::treble, std::numeric_limits<float>::quiet_NaN() },
                                 { ParamIDs::input, 3.14159f } }));

    EXPECT_EQ (plainValue (p, ParamIDs::bass), 1.0f);
    EXPECT_EQ (plainValue (p, ParamIDs::output), -24.0f);
    EXPECT_EQ (plainValue (p, ParamIDs::treble), 0.0f) << "a NaN is never sent to the host";
    EXPECT_FLOAT_EQ (plainValue (p, ParamIDs::input), 3.14f) << "snapped to the 0.01 dB step";
}

TEST (PresetApply, TheMatcherResetIsCarriedOutByTheNextBlock)
{
    ProcessorRig rig;
    // Applying only raises the request flag; the reset itself is left to processBlock, which
    // clears the flag.
    rig->applyPreset (makePreset ({ { ParamIDs::load, 4.0f } }));
    ASSERT_TRUE (rig->matcherResetRequested.load());

    rig.run (makeSilence (2, rig.blockSize));
    EXPECT_FALSE (rig->matcherResetRequested.load());
}

TEST (PresetApply, IsolateFollowsThePresetIntoTheTree)
{
    PluginProcessor p;
    p.applyPreset (makePreset ({}, true));
    EXPECT_TRUE (p.isolateOn.load());
    // Isolate is not among the host parameters, so it has to be kept as a property of the state
    // tree as well as in the flag.
    EXPECT_TRUE ((bool) p.apvts.state.getProperty ("isol"));

    p.applyPreset (makePreset ({}, false));
    EXPECT_FALSE (p.isolateOn.load());
}

//==============================================================================
TEST (PresetLoad, WithoutChannelModeSwitchesSideToStereoAndResetsBothSlots)
{
    PluginProcessor p;
    setPlain (p, ParamIDs::chanmode, 2.0f);
    // Set before the load, to show that refilling both slots does not move the selection.
    p.abCompare.current = 1;

    p.loadPreset (makePreset ({ { ParamIDs::treble, 0.3f } }), "Bright");

    EXPECT_EQ (plainValue (p, ParamIDs::chanmode), 0.0f);
    EXPECT_FLOAT_EQ (plainValue (p, ParamIDs::treble), 0.3f);

    auto& ab = p.abCompare;
    EXPECT_EQ (ab.labelA, "Bright");
    EXPECT_EQ (ab.labelB, "Bright");
    EXPECT_TRUE (ab.hasA && ab.hasB);
    EXPECT_EQ (ab.current, 1) << "the selected slot stays";
    EXPECT_FLOAT_EQ (ab.slotA.values.at (ParamIDs::treble), 0.3f);
    // Both slots hold the same sound after a load, so switching between them changes nothing until
    // one is edited.
    EXPECT_EQ (ab.slotA.values, ab.slotB.values);
    EXPECT_EQ (ab.slotA.values.count (ParamIDs::inout), 0u);
    EXPECT_EQ (ab.allValuesA.size(), 12u) << "all values hold In/Out and Channel Mode too";
    EXPECT_EQ (ab.allValuesA.at (ParamIDs::inout), 1.0f);
    EXPECT_EQ (ab.allValuesA, ab.allValuesB);
}

TEST (PresetLoad, WithChannelModeKeepsIt)
{
    PluginProcessor p;
    // A preset that names a Channel Mode sets it; only one without an entry falls back to STEREO.
    p.loadPreset (makePreset ({ { ParamIDs::chanmode, 3.0f } }), "Left");
    EXPECT_EQ (plainValue (p, ParamIDs::chanmode), 3.0f);
}

TEST (PresetLoad, RoleOnlyApplyTouchesOnlyChannelModeAndIsolate)
{
    PluginProcessor p;
    HostEvents events (p);
    // The Bass value of 0.9 is there to be ignored. Channel Mode accounts for the single gesture,
    // as Isolate sends the host none.
    p.applyPresetRole (makePreset ({ { ParamIDs::chanmode, 4.0f }, { ParamIDs::bass, 0.9f } }, true));

    EXPECT_EQ (plainValue (p, ParamIDs::chanmode), 4.0f);
    EXPECT_EQ (plainValue (p, ParamIDs::bass), 0.0f);
    EXPECT_TRUE (p.isolateOn.load());
    EXPECT_EQ (events.gestureBegins, 1);

    p.applyPresetRole (makePreset ({ { ParamIDs::chanmode, 4.0f } }, true));
    EXPECT_EQ (events.gestureBegins, 1) << "an equal mode sends nothing";
}

//==============================================================================
namespace
{
    // The processor's constructor works on the Default file, so build processors in the test body:
    // a fixture member would be constructed before SetUp has emptied the bank. Emptying it again
    // afterwards keeps one test's Default from reaching the next processor created.
    class StartupDefault : public ::testing::Test
    {
    protected:
        void SetUp() override     { emptyPresetBank(); }
        void TearDown() override  { emptyPresetBank(); }
    };
}

TEST_F (StartupDefault, AMissingDefaultIsWrittenWithTheParameterDefaults)
{
    // Construction alone does the work here: it finds no Default, writes one and records it as
    // loaded.
    PluginProcessor p;
    EXPECT_TRUE (p.startupErrorText.isEmpty());

    PresetData written;
    ASSERT_TRUE (readPresetFile (getDefaultPresetFile(), written));
    EXPECT_EQ (written.note, startupDefaultNote);
    EXPECT_FALSE (written.hasRole);
    EXPECT_FALSE (written.isolate);
    EXPECT_EQ (written.values.count (ParamIDs::chanmode), 0u);
    EXPECT_EQ (written.values.count (ParamIDs::inout), 0u);
    // Twelve parameters less In/Out and Channel Mode. In/Out is the one parameter whose default is
    // not 0, which is why the loop below can expect 0 throughout.
    EXPECT_EQ (written.values.size(), 10u);
    for (const auto& [id, value] : written.values)
        EXPECT_EQ (value, 0.0f) << id;

    EXPECT_TRUE (p.startupDefaultApplied);
    EXPECT_EQ (p.getLoadedPresetName(), "Default");
}

TEST_F (StartupDefault, AFolderInTheWayLeavesAMessageForTheEditor)
{
    // A folder at the file's path makes the write fail without relying on file permissions. It has
    // to be left in place, and the parameters stay at their defaults.
    ASSERT_TRUE (getDefaultPresetFile().createDirectory());
    PluginProcessor p;

    EXPECT_TRUE (p.startupErrorText.startsWith ("PRESET - the startup Default could not be written: \"Default.K36Preset\" is a folder"))
        << p.startupErrorText;
    EXPECT_TRUE (getDefaultPresetFile().isDirectory());
    EXPECT_EQ (plainValue (p, ParamIDs::bass), 0.0f);
}

TEST_F (StartupDefault, NeverSetsIsolateOrARole)
{
    // The file holds Isolate, a role and Channel Mode on purpose, beside two ordinary values. Bass
    // and Load have to arrive while the other three are dropped.
    auto stored = makePreset ({ { ParamIDs::bass, 0.5f }, { ParamIDs::chanmode, 2.0f }, { ParamIDs::load, 1.0f } }, true);
    stored.hasRole = true;
    stored.role = 2;
    writeBankPreset ("Default.K36Preset", stored);

    PluginProcessor p;
    EXPECT_FLOAT_EQ (plainValue (p, ParamIDs::bass), 0.5f);
    EXPECT_EQ (plainValue (p, ParamIDs::load), 1.0f);
    EXPECT_EQ (plainValue (p, ParamIDs::chanmode), 0.0f);
    EXPECT_FALSE (p.isolateOn.load());
    EXPECT_EQ (p.getLoadedPresetName(), "Default");
    EXPECT_TRUE (p.getLoadedPresetPath().isEmpty()) << "the loaded file stays as it was";
    EXPECT_EQ (p.abCompare.labelA, "Default");
    EXPECT_EQ (p.abCompare.labelB, "Default");
}

TEST_F (StartupDefault, UnderAaxItWaitsForTheFirstCallAndRunsOnce)
{
    writeBankPreset ("Default.K36Preset", makePreset ({ { ParamIDs::treble, -0.5f } }));

    // Has to be in scope before the processor is constructed, since the wrapper type is picked up
    // at creation.
    const ScopedWrapperType aax (juce::AudioProcessor::wrapperType_AAX);
    PluginProcessor p;
    // The file already holds -0.5, so a 0 here shows that the constructor did not apply it.
    EXPECT_EQ (plainValue (p, ParamIDs::treble), 0.0f);
    EXPECT_TRUE (p.stateLacksUiWidth());

    p.applyStartupDefaultOnce();
    EXPECT_FLOAT_EQ (plainValue (p, ParamIDs::treble), -0.5f);

    // A value different from the file's, so that a second run would be seen: it would put Treble
    // back to -0.5.
    setPlain (p, ParamIDs::treble, 0.2f);
    p.applyStartupDefaultOnce();
    EXPECT_FLOAT_EQ (plainValue (p, ParamIDs::treble), 0.2f) << "a second call changes nothing";

    // Writing the property straight into the tree is enough, so the answer comes from the state
    // and needs no editor.
    p.apvts.state.setProperty ("uiWidth", 1000, nullptr);
    EXPECT_FALSE (p.stateLacksUiWidth());
}

TEST_F (StartupDefault, AnUnreadableDefaultLeavesTheParametersAndSetsTheFlag)
{
    ASSERT_TRUE (getDefaultPresetFile().replaceWithText ("not a preset"));
    PluginProcessor p;
    // The flag means the one startup attempt is over, not that it worked; the empty name below
    // shows nothing was loaded.
    EXPECT_TRUE (p.startupDefaultApplied);
    EXPECT_EQ (plainValue (p, ParamIDs::bass), 0.0f);
    EXPECT_TRUE (p.getLoadedPresetName().isEmpty());
    EXPECT_EQ (getDefaultPresetFile().loadFileAsString(), "not a preset") << "an existing file is never replaced";
}

//==============================================================================
TEST_F (StartupDefault, LoadedPresetRecordKeepsTheNameWhenCleared)
{
    PluginProcessor p;
    // Written after construction, so the startup step has already run and this file plays no part
    // in it.
    const auto file = writeBankPreset ("Sub/Warm.K36Preset", makePreset ({ { ParamIDs::bass, 0.1f } }));

    p.setLoadedPreset (file, "Warm");
    EXPECT_EQ (p.getLoadedPresetPath(), file.getFullPathName());
    EXPECT_EQ (p.getLoadedPresetName(), "Warm");
    EXPECT_GT (p.loadedPresetModTimeMs, 0);
    // Compared in whole seconds, so a differing millisecond part does not matter: 5400 and 5900
    // both give 5.
    EXPECT_EQ (p.loadedPresetModTimeMs / 1000, file.getLastModificationTime().toMilliseconds() / 1000);

    // Taken so that there is something to lose: clearing the record also drops the snapshot,
    // together with the path and time, and leaves only the name.
    p.takeRescueSnapshot();
    p.clearLoadedPreset();
    EXPECT_TRUE (p.getLoadedPresetPath().isEmpty());
    EXPECT_EQ (p.loadedPresetModTimeMs, 0);
    EXPECT_EQ (p.getLoadedPresetName(), "Warm");
    EXPECT_FALSE (p.getRescueSnapshot().available);

    // Naming a sibling does not create it, so the file has no modification time to record and the
    // stored time has to be 0.
    p.setLoadedPreset (file.getSiblingFile ("Missing.K36Preset"), "Missing");
    EXPECT_EQ (p.loadedPresetModTimeMs, 0) << "no attributes, no time";
}
