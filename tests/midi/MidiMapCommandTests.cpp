/*
 * Runs the commands that load, save and clear mapping files, checking the map in memory as well as
 * the files on disk. Three kinds of file are kept apart: one the user picks, the Current mapping,
 * which a new MappedProcessor starts from, and the Default mapping. isDirty() tells whether the
 * map has changes not yet written as Current, so loading ends clean while saving a copy does not.
 * The last test needs JUCE's message loop, because the question before replacing a file is a modal
 * box that opens and closes through posted messages.
 */
#include "tests/common/TestEnvironment.h"
#include "tests/midi/KeepSnapshot.h"
#include "tests/midi/MidiTestFixture.h"
#include "tests/midi/MappedProcessor.h"

#include "midi/ui/MidiMapCommands.h"
#include "core/ParamIDs.h"

#include <vector>

namespace
{
    class MidiMapCommands : public k36test::MidiMapTest
    {
    protected:
        // Arming comes first, since the controller message binds to whatever target is armed. A
        // failed ASSERT returns from this helper only, so the calling test carries on.
        void learn (const juce::String& paramId, int cc)
        {
            ASSERT_TRUE (p.map.armLearn (paramId));
            p.map.handleController (cc, 10);
        }

        std::vector<std::pair<int, juce::String>> mappings() const
        {
            std::vector<std::pair<int, juce::String>> result;
            for (const auto& m : p.map.getMappings())
                result.emplace_back (m.cc, m.paramId);
            return result;
        }

        k36test::MappedProcessor p;
        k36test::ScratchFolder scratch;
    };

    // Controller 11 is listed before 2, so a test can see that mappings come back sorted by
    // controller.
    const char* const twoMappings =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n"
        "<K36MIDIMAP>\n  <map cc=\"11\" param=\"vl_k36_load_s\"/>\n  <map cc=\"2\" param=\"vl_k36_output_s\"/>\n</K36MIDIMAP>\n";
}

TEST_F (MidiMapCommands, LoadingAFileReplacesTheMapAndMakesItTheCurrentMapping)
{
    // This mapping is absent from the file, so finding it after the load would mean the file was
    // merged in instead of replacing the map.
    learn (ParamIDs::bass, 40);
    const auto file = scratch.get().getChildFile ("Live.k36midi");
    writeMappingFile (file, twoMappings);

    ASSERT_TRUE (k36p::loadMidiMapCommand (p.map, file));

    const std::vector<std::pair<int, juce::String>> expected { { 2, ParamIDs::output }, { 11, ParamIDs::load } };
    EXPECT_EQ (mappings(), expected);

    // The load counted as a change and was written at once.
    EXPECT_FALSE (p.map.isDirty());
    // A second instance gets its mappings from the Current file while it is constructed, which
    // proves the file was written and can be read.
    k36test::MappedProcessor nextInstance;
    EXPECT_EQ (nextInstance.map.getMappings().size(), 2u);
    EXPECT_EQ (nextInstance.map.getSlot (11), nextInstance.map.indexOfParam (ParamIDs::load));
}

TEST_F (MidiMapCommands, ARefusedFileChangesNothingAndWritesNothing)
{
    const auto folder = scratch.get();
    struct Case { const char* what; juce::File file; juce::String content; };
    // Rows with empty content are not written to disk; there the path itself is the problem. The
    // oversized row repeats a valid entry of 35 characters 3000 times, about 105,000 characters,
    // so its size is the only reason to refuse it.
    const std::vector<Case> cases {
        { "no file chosen",  juce::File(),                                {} },
        { "a missing file",  folder.getChildFile ("Gone.k36midi"),        {} },
        { "a folder",        folder,                                      {} },
        { "cut short",       folder.getChildFile ("Short.k36midi"),       "<K36MIDIMAP>\n  <map cc=\"11\" param=" },
        { "another root",    folder.getChildFile ("Preset.k36midi"),      "<K36>\n  <map cc=\"11\" param=\"vl_k36_load_s\"/>\n</K36>\n" },
        { "not text at all", folder.getChildFile ("Noise.k36midi"),       juce::String::repeatedString ("\x01\x7f", 50) },
        { "far too large",   folder.getChildFile ("Huge.k36midi"),
          "<K36MIDIMAP>" + juce::String::repeatedString ("<map cc=\"1\" param=\"vl_k36_bass_s\"/>", 3000) + "</K36MIDIMAP>" },
    };

    learn (ParamIDs::treble, 8);
    // The map starts out dirty on purpose: a refused load must neither clear the flag nor write
    // the pending change, so the Current file must still not exist after each case.
    ASSERT_TRUE (p.map.isDirty());
    const auto before = mappings();

    for (const auto& c : cases)
    {
        if (c.content.isNotEmpty())
            writeMappingFile (c.file, c.content);

        EXPECT_FALSE (k36p::loadMidiMapCommand (p.map, c.file)) << c.what;
        EXPECT_EQ (mappings(), before) << c.what;
        EXPECT_TRUE (p.map.isDirty()) << c.what;
        EXPECT_FALSE (k36p::getCurrentMidiMapFile().exists()) << c.what << ": the Current mapping is not rewritten";
    }
}

TEST_F (MidiMapCommands, SavingWritesTheMappingExtensionAndLeavesTheMapDirty)
{
    learn (ParamIDs::source, 77);

    // A foreign extension is replaced, a missing one is added and the right one is kept.
    struct Case { const char* chosen; const char* written; };
    for (const auto& c : { Case { "Gig.txt", "Gig.k36midi" }, Case { "Gig two", "Gig two.k36midi" },
                           Case { "Studio.k36midi", "Studio.k36midi" } })
    {
        const auto written = scratch.get().getChildFile (c.written);
        ASSERT_TRUE (k36p::saveMidiMapCommand (p.map, scratch.get().getChildFile (c.chosen))) << c.chosen;
        EXPECT_TRUE (written.existsAsFile()) << c.chosen;
        EXPECT_TRUE (p.map.isDirty()) << c.chosen << ": a saved copy is not the Current mapping";

        // Loading the copy into a separate instance checks its content, not just that a file
        // appeared.
        k36test::MappedProcessor other;
        ASSERT_TRUE (other.map.loadFromFile (written));
        EXPECT_EQ (other.map.getSlot (77), other.map.indexOfParam (ParamIDs::source));
    }

    // The name as typed must not be created next to the corrected one.
    EXPECT_FALSE (scratch.get().getChildFile ("Gig.txt").exists());
    EXPECT_FALSE (k36p::saveMidiMapCommand (p.map, juce::File()));
}

TEST_F (MidiMapCommands, ClearingTheDefaultDeletesOnlyItsFile)
{
    EXPECT_FALSE (k36p::defaultMidiMapExists());
    // The result tells whether the Default mapping is gone, not whether something was deleted, so
    // clearing twice also succeeds.
    EXPECT_TRUE (k36p::clearDefaultMidiMap()) << "nothing to clear";

    learn (ParamIDs::bass, 1);
    // Default and Current are both written first, so the clear has a neighbour it could wrongly
    // delete.
    ASSERT_TRUE (p.map.saveAsDefault());
    ASSERT_TRUE (p.map.saveCurrentIfDirty());
    EXPECT_TRUE (k36p::defaultMidiMapExists());

    EXPECT_TRUE (k36p::clearDefaultMidiMap());
    EXPECT_FALSE (k36p::defaultMidiMapExists());
    EXPECT_TRUE (k36p::getCurrentMidiMapFile().existsAsFile());
    EXPECT_EQ (p.map.getMappings().size(), 1u);

    // A folder where the Default file would be is not the Default mapping.
    ASSERT_TRUE (k36p::getDefaultMidiMapFile().createDirectory().wasOk());
    EXPECT_FALSE (k36p::defaultMidiMapExists());
    EXPECT_TRUE (k36p::clearDefaultMidiMap());
    EXPECT_TRUE (k36p::getDefaultMidiMapFile().isDirectory()) << "and it is left alone";
}

namespace
{
    // Returns the frontmost modal component if it is an AlertWindow, otherwise null. The short
    // dispatch lets a box that was just requested open, or one just answered close, before
    // looking.
    juce::AlertWindow* openMessageBox()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        return dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
    }

    // triggerClick() only posts the click, so the loop below has to run before the box acts on it.
    // The box may be deleted by then; callers fetch it again with openMessageBox() and don't reuse
    // the pointer.
    void press (juce::AlertWindow& box, const juce::String& buttonText)
    {
        for (auto* child : box.getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == buttonText)
                button->triggerClick();

        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }
}

TEST_F (MidiMapCommands, SavingOverAnotherFileThanTheTypedOneAsksFirst)
{
    learn (ParamIDs::treble, 12);
    juce::Component editor;
    const auto existing = scratch.get().getChildFile ("Gig.k36midi");
    // Reads the file afresh on each call, so it can be asked before and after the box is answered.
    const auto untouched = [&] { return existing.loadFileAsString() == "keep me"; };

    // Named with the extension, the dialog itself warned: written at once. Nothing of the final name: written at once.
    k36p::saveChosenMidiMap (p.map, scratch.get().getChildFile ("Studio.k36midi"), editor);
    k36p::saveChosenMidiMap (p.map, scratch.get().getChildFile ("Fresh.txt"), editor);
    // One check covers both saves above: neither may have left a box open.
    EXPECT_EQ (openMessageBox(), nullptr);
    EXPECT_TRUE (scratch.get().getChildFile ("Studio.k36midi").existsAsFile());
    EXPECT_TRUE (scratch.get().getChildFile ("Fresh.k36midi").existsAsFile());

    // "Gig.txt" would silently replace Gig.k36midi, which the dialog never warned about.
    ASSERT_TRUE (existing.replaceWithText ("keep me"));
    // Both names end up as Gig.k36midi, one by replacing the extension and one by adding it.
    for (const auto* typed : { "Gig.txt", "Gig" })
    {
        k36p::saveChosenMidiMap (p.map, scratch.get().getChildFile (typed), editor);
        auto* box = openMessageBox();
        ASSERT_NE (box, nullptr) << typed;
        k36test::keepSnapshot (box->createComponentSnapshot (box->getLocalBounds()), "k36-midi-replace-box.png");
        EXPECT_TRUE (untouched()) << typed << ": nothing is written while the box asks";

        press (*box, "Cancel");
        EXPECT_EQ (openMessageBox(), nullptr);
        EXPECT_TRUE (untouched()) << typed;
    }

    k36p::saveChosenMidiMap (p.map, scratch.get().getChildFile ("Gig.txt"), editor);
    auto* box = openMessageBox();
    ASSERT_NE (box, nullptr);
    press (*box, "Replace");

    k36test::MappedProcessor other;
    // The old content, "keep me", is no mapping file, so a successful load already shows that it
    // was replaced.
    ASSERT_TRUE (other.map.loadFromFile (existing));
    EXPECT_EQ (other.map.getSlot (12), other.map.indexOfParam (ParamIDs::treble));
    EXPECT_FALSE (scratch.get().getChildFile ("Gig.txt").exists());
}
