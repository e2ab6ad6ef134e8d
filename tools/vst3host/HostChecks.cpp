/*
 * Loads one plug-in bundle as a host would and tests what can be seen from outside: parameters,
 * program name, latency, sound, saved state, bypass and MIDI control. runChecks() writes a MIDI
 * mapping file before loading, then hands the same instance and a shared Checker to the checks in
 * turn. A failed check is counted and the run goes on. Parameter values a check sets stay in force
 * unless it resets them, so the order matters.
 */
#include "tools/vst3host/HostChecks.h"
#include "tools/vst3host/HostSupport.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor", "-Wshadow", "-Wzero-as-null-pointer-constant", "-Wextra-semi")
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <cmath>
#include <iostream>

namespace host
{
    namespace
    {
        struct Checker
        {
            int failures = 0;

            // Only records the result and never stops the run, so one pass can report several
            // failures; runChecks() returns the total.
            void expect (bool ok, const juce::String& what)
            {
                std::cout << (ok ? "ok      " : "FAILED  ") << what << "\n";
                if (! ok)
                    ++failures;
            }
        };

        struct ExpectedParameter
        {
            const char* name;
            const char* minimumText;
            const char* maximumText;
            int steps;   // 0: continuous
        };

        // Compared by position, so a parameter added or moved in the plug-in needs the same change
        // here and in the count of 12 used by checkParameters(). Steps are the number of values: a
        // switch with OFF and ON has 2.
        const ExpectedParameter expectedParameters[] = {
            { "Bass",         "-1",     "1",        0 },
            { "Treble",       "-1",     "1",        0 },
            { "Shelf",        "0",      "1",        0 },
            { "Source Ohms",  "0",      "1",        0 },
            { "Input dB",     "-12",    "12",       0 },
            { "Output dB",    "-24",    "24",       0 },
            { "In/Out",       "OFF",    "ON",       2 },
            { "Match",        "OFF",    "ON",       2 },
            { "Amp",          "OFF",    "ON",       2 },
            { "Load",         "OFF",    "7.0",      6 },
            { "Circuit",      "1952",   "1957 ALT", 3 },
            { "Channel Mode", "STEREO", "R",        5 },
        };

        void checkParameters (Checker& check, juce::AudioPluginInstance& plugin)
        {
            const auto params = ownParameters (plugin);
            check.expect (params.size() == 12, "12 parameters (saw " + juce::String (params.size()) + ")");
            check.expect (plugin.getBypassParameter() != nullptr
                              && plugin.getBypassParameter()->getName (100) == "Bypass",
                          "the wrapper's bypass parameter \"Bypass\"");

            // Stops at the shorter of the two lists; a wrong count has already failed above and
            // must not lead to reading past the end.
            for (int i = 0; i < juce::jmin (12, params.size()); ++i)
            {
                const auto& e = expectedParameters[i];
                auto* p = params[i];
                const auto low = p->getText (0.0f, 100), high = p->getText (1.0f, 100);

                check.expect (p->getName (100) == e.name && low == e.minimumText && high == e.maximumText,
                              juce::String ("parameter ") + juce::String (i + 1) + " " + e.name + " " + e.minimumText
                                  + " .. " + e.maximumText + " (saw " + p->getName (100) + " " + low + " .. " + high + ")");

                if (e.steps > 0)
                    check.expect (p->getNumSteps() == e.steps, juce::String (e.name) + " has " + juce::String (e.steps) + " steps");
            }
        }

        // JUCE's host lists no programs for a plug-in with a single one, so
        // the plug-in's own program list is asked directly, as a validator does.
        juce::String firstProgramName (juce::AudioPluginInstance& plugin, bool& listed)
        {
            // getExtensions() calls back the visit method for the plug-in's format; for anything
            // but VST3 the pointer stays null and the program list counts as not listed.
            struct Visitor : juce::ExtensionsVisitor
            {
                void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
                Steinberg::Vst::IComponent* component = nullptr;
            };

            Visitor visitor;
            plugin.getExtensions (visitor);
            listed = false;

            Steinberg::Vst::IUnitInfo* units = nullptr;
            if (visitor.component == nullptr
                || visitor.component->queryInterface (Steinberg::Vst::IUnitInfo_iid, (void**) &units) != Steinberg::kResultOk
                || units == nullptr)
                return {};

            juce::String name;
            Steinberg::Vst::ProgramListInfo list {};
            if (units->getProgramListCount() >= 1 && units->getProgramListInfo (0, list) == Steinberg::kResultOk
                && list.programCount >= 1)
            {
                listed = true;
                Steinberg::Vst::String128 text {};
                if (units->getProgramName (list.id, 0, text) == Steinberg::kResultOk)
                    name = juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
            }

            // queryInterface() handed over a counted reference, which must be given back here; the
            // component pointer itself is only borrowed.
            units->release();
            return name;
        }

        void checkProgramName (Checker& check, juce::AudioPluginInstance& plugin)
        {
            bool listed = false;
            const auto name = firstProgramName (plugin, listed);
            check.expect (listed && name.isNotEmpty(), "program 0 has a name (saw \"" + name + "\")");
        }

        // Leaves the plug-in prepared at 192000 Hz, the last case, so a later check that processes
        // audio has to call prepare() itself.
        void checkLatency (Checker& check, juce::AudioPluginInstance& plugin)
        {
            struct Case { double rate; int latency; };
            for (const auto& c : { Case { 44100.0, 91 }, Case { 48000.0, 91 }, Case { 96000.0, 71 }, Case { 192000.0, 0 } })
            {
                prepare (plugin, c.rate, 512);
                juce::AudioBuffer<float> block (2, 512);
                block.clear();
                // One silent block runs before the latency is read, so the figure is the one
                // reported once audio is flowing.
                process (plugin, block, 512);

                check.expect (plugin.getLatencySamples() == c.latency,
                              "latency " + juce::String (c.latency) + " at " + juce::String (c.rate, 0) + " Hz (saw "
                                  + juce::String (plugin.getLatencySamples()) + ")");
            }
        }

        // The largest gap on either of two channels between a and b, with a taken to lag b by
        // delay samples. Starting at the larger of from and delay keeps i - delay from going
        // negative: with a delay of 91 and from at 24000, the first pair is a[24000] and b[23909].
        // b must be at least as long as a less the delay.
        double maxAbsDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int delay, int from)
        {
            double worst = 0.0;
            for (int c = 0; c < 2; ++c)
                for (int i = juce::jmax (from, delay); i < a.getNumSamples(); ++i)
                    worst = juce::jmax (worst, std::abs ((double) a.getSample (c, i) - b.getSample (c, i - delay)));
            return worst;
        }

        void checkProcessing (Checker& check, juce::AudioPluginInstance& plugin)
        {
            prepare (plugin, 48000.0, 512);
            findParameter (plugin, "Bass")->setValueNotifyingHost (0.9f);
            findParameter (plugin, "Load")->setValueNotifyingHost (0.6f);

            const auto input = makeDemoSignal (48000.0, 1.0);
            // process() works in place, so the input is kept apart for the comparison below.
            auto output = input;
            process (plugin, output, 512);

            bool finite = true;
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < output.getNumSamples(); ++i)
                    finite = finite && std::isfinite (output.getSample (c, i));

            check.expect (finite, "processing gives finite output");
            check.expect (output.getRMSLevel (0, 24000, 24000) > 0.01f, "processing gives sound");
            // Shifting by the 91 samples of latency expected at 48000 Hz means a plug-in that only
            // delays the sound fails here.
            check.expect (maxAbsDifference (output, input, 91, 24000) > 0.01, "the circuit changes the sound");
        }

        void checkState (Checker& check, juce::AudioPluginInstance& plugin, const juce::File& bundle)
        {
            // Moves three parameters before saving, so a new instance that ignored the state would
            // pass only if its defaults happened to match these values.
            findParameter (plugin, "Treble")->setValueNotifyingHost (0.25f);
            findParameter (plugin, "Circuit")->setValueNotifyingHost (1.0f);
            findParameter (plugin, "Output dB")->setValueNotifyingHost (0.75f);

            juce::MemoryBlock state;
            plugin.getStateInformation (state);
            check.expect (state.getSize() > 0, "state saved (" + juce::String ((int) state.getSize()) + " bytes)");

            juce::String error;
            auto fresh = loadPlugin (bundle, 48000.0, 512, error);
            if (fresh == nullptr)
            {
                check.expect (false, "second instance: " + error);
                return;
            }

            fresh->setStateInformation (state.getData(), (int) state.getSize());

            bool same = true;
            const auto a = ownParameters (plugin), b = ownParameters (*fresh);
            for (int i = 0; i < juce::jmin (a.size(), b.size()); ++i)
            {
                // The tolerance leaves room for rounding on the way through the saved state: 0.25
                // coming back as 0.25005 passes, 0.2502 does not.
                const bool equal = std::abs (a[i]->getValue() - b[i]->getValue()) < 1.0e-4f;
                if (! equal)
                    std::cout << "        " << a[i]->getName (100) << ": " << a[i]->getValue() << " restored as " << b[i]->getValue() << "\n";
                same = same && equal;
            }

            check.expect (same && a.size() == b.size(), "state restored into a new instance");
        }

        void checkBypass (Checker& check, juce::AudioPluginInstance& plugin)
        {
            prepare (plugin, 48000.0, 256);
            auto* bypass = plugin.getBypassParameter();
            // checkParameters() has already counted a missing bypass parameter as a failure.
            if (bypass == nullptr)
                return;

            auto warm = makeDemoSignal (48000.0, 0.25);
            process (plugin, warm, 256);

            bypass->setValueNotifyingHost (1.0f);
            const auto input = makeDemoSignal (48000.0, 0.5);
            auto output = input;
            process (plugin, output, 256);
            // Switched off again, or checkMidiController() would measure the bypassed signal and
            // see no lift.
            bypass->setValueNotifyingHost (0.0f);

            // The first 512 samples, two blocks of 256, are left out: they can hold the changeover
            // and the tail of the warm-up signal still in the delay.
            const double error = maxAbsDifference (output, input, plugin.getLatencySamples(), 512);
            // Compared with exactly zero, not a tolerance: bypass must pass the sample values on
            // unchanged, so even a tiny gain error fails.
            check.expect (error == 0.0, "bypass gives the input delayed by the latency exactly (error "
                                            + juce::String (error) + ")");
        }

        // The plug-in reads its Current MIDI mapping at construction. The host
        // program cannot see the plug-in's own code, so the file is spelled out
        // here as a user's earlier session would have left it.
        constexpr int mappedController = 20;

        // Replaces any mapping already there, and has to run before loadPlugin(), or the plug-in
        // would be constructed without it.
        void writeCurrentMidiMapping()
        {
            const auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                                    .getChildFile ("Tervoss MIDI")
                                    .getChildFile ("K36 Orlecant");
            folder.createDirectory();
            folder.getChildFile ("Current.k36midi")
                .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<K36MIDIMAP>\n  <map cc=\""
                                  + juce::String (mappedController) + "\" param=\"vl_k36_bass_s\"/>\n</K36MIDIMAP>\n");
        }

        // The RMS of a low sine through the plug-in, after it has settled.
        double lowSineLevel (juce::AudioPluginInstance& plugin, juce::MidiBuffer& firstBlockMidi)
        {
            constexpr double rate = 48000.0;
            juce::AudioBuffer<float> signal (2, 24576);   // whole blocks of 512
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < signal.getNumSamples(); ++i)
                    signal.setSample (c, i, (float) (0.05 * std::sin (juce::MathConstants<double>::twoPi * 80.0 * i / rate)));

            for (int start = 0; start < signal.getNumSamples(); start += 512)
            {
                juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), 2, start, 512);
                plugin.processBlock (block, firstBlockMidi);
                // The events belong to the first block only; without this the controller would be
                // sent again with each of the 48 blocks.
                firstBlockMidi.clear();
            }

            // Skips the first 12000 samples, a quarter of a second. An 80 Hz period is 600
            // samples, so the 12000 measured hold 20 whole periods and the phase doesn't affect
            // the result; an unchanged sine of 0.05 gives about 0.035.
            return signal.getRMSLevel (0, 12000, 12000);
        }

        // A controller message in a block reaches the plug-in through the
        // wrapper's MIDI mapping and moves the parameter it is mapped to. The
        // plug-in reports that change back through output parameter changes,
        // which JUCE's host does not fold into its own parameter view, so the
        // check listens to the sound: Bass at its maximum lifts a low sine.
        void checkMidiController (Checker& check, juce::AudioPluginInstance& plugin)
        {
            prepare (plugin, 48000.0, 512);
            // Back to the middle from the 0.9 left by checkProcessing(). The other parameters keep
            // their earlier values, but both measurements share them and only the ratio is judged.
            findParameter (plugin, "Bass")->setValueNotifyingHost (0.5f);

            juce::MidiBuffer none;
            const auto flat = lowSineLevel (plugin, none);

            juce::MidiBuffer controller;
            // Channel 1, at sample 10 of the first block, with 127 as the top of the 7-bit range.
            controller.addEvent (juce::MidiMessage::controllerEvent (1, mappedController, 127), 10);
            const auto moved = lowSineLevel (plugin, controller);

            // moved / flat is an amplitude ratio, so 6 dB is about a doubling: from 0.035 the
            // level has to pass roughly 0.07.
            const auto liftDb = juce::Decibels::gainToDecibels (moved / flat);
            check.expect (liftDb > 6.0, "controller " + juce::String (mappedController)
                                            + " at 127 moves the mapped Bass up: an 80 Hz sine rises by "
                                            + juce::String (liftDb, 1) + " dB");
        }
    }

    int runChecks (const juce::File& bundle)
    {
        Checker check;
        writeCurrentMidiMapping();

        juce::String error;
        auto plugin = loadPlugin (bundle, 48000.0, 512, error);
        check.expect (plugin != nullptr, "load " + bundle.getFileName() + (error.isEmpty() ? juce::String() : ": " + error));
        // Nothing else can run without an instance; the failure just counted makes the return
        // value 1.
        if (plugin == nullptr)
            return check.failures;

        check.expect (plugin->getName() == "K36 Orlecant", "name \"" + plugin->getName() + "\"");
        checkParameters (check, *plugin);
        checkProgramName (check, *plugin);
        checkLatency (check, *plugin);
        checkProcessing (check, *plugin);
        checkState (check, *plugin, bundle);
        checkBypass (check, *plugin);
        checkMidiController (check, *plugin);

        std::cout << (check.failures == 0 ? "all checks passed\n" : juce::String (check.failures) + " checks failed\n");
        return check.failures;
    }
}
