/*
 * Checks how a map picks its starting table from the Current and Default files on disk, and when a
 * learned change is written back. Tests put the files in place first and build a MappedProcessor
 * afterwards, because construction is when they are read. A change comes from armLearn followed by
 * one handleController call, which ties that controller number to the armed parameter and makes
 * the map dirty. It reaches the disk through saveCurrentIfDirty, a timer tick or the destruction
 * of the processor, and a processor built later shows what was stored.
 */
#include "tests/midi/MidiTestFixture.h"
#include "tests/midi/MappedProcessor.h"

#include "core/ParamIDs.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/mount.h>
#include <utility>

namespace
{
    using k36test::MappedProcessor;

    class MidiMapStartup : public k36test::MidiMapTest {};

    // The ID goes into the attribute unescaped, so it must hold no quote, ampersand or angle
    // bracket.
    juce::String mapOf (int controller, const juce::String& paramId)
    {
        return "<K36MIDIMAP><map cc=\"" + juce::String (controller) + "\" param=\"" + paramId + "\"/></K36MIDIMAP>";
    }
}

TEST_F (MidiMapStartup, StartsFromDefaultWhenThereIsNoUsableCurrentMapping)
{
    struct Case { const char* what; std::function<void()> makeCurrent; };
    const Case cases[] = {
        { "missing", [] {} },
        { "another root", [] { writeMappingFile (k36p::getCurrentMidiMapFile(), "<OTHER/>"); } },
        { "not XML", [] { writeMappingFile (k36p::getCurrentMidiMapFile(), "garbage"); } },
        { "a folder", [] { ASSERT_TRUE (k36p::getCurrentMidiMapFile().createDirectory().wasOk()); } },
    };

    for (const auto& c : cases)
    {
        // Empties the folder so a case cannot inherit the previous one's Current, which may be a
        // file or a folder.
        k36p::getMidiMapFolder().deleteRecursively();
        c.makeCurrent();
        writeMappingFile (k36p::getDefaultMidiMapFile(), mapOf (11, ParamIDs::load));
        // Taken before the processor exists: false for "missing", true for the other three.
        // Comparing again at the end catches both a Current newly made from Default and an
        // unusable one that was removed.
        const auto currentExisted = k36p::getCurrentMidiMapFile().exists();

        MappedProcessor p;
        EXPECT_EQ (p.map.getSlot (11), p.map.indexOfParam (ParamIDs::load)) << c.what;
        EXPECT_FALSE (p.map.isDirty()) << c.what;
        EXPECT_FALSE (p.map.saveCurrentIfDirty()) << c.what;
        EXPECT_EQ (k36p::getCurrentMidiMapFile().exists(), currentExisted) << c.what << ": nothing is written";
    }
}

TEST_F (MidiMapStartup, CurrentMappingWinsOverDefaultAndNeitherMeansNoMappings)
{
    writeMappingFile (k36p::getDefaultMidiMapFile(), mapOf (11, ParamIDs::load));
    writeMappingFile (k36p::getCurrentMidiMapFile(), mapOf (12, ParamIDs::ztap));
    {
        MappedProcessor p;
        EXPECT_EQ (p.map.getSlot (12), p.map.indexOfParam (ParamIDs::ztap));
        // The two files are not merged: controller 11 is mapped only in Default, so it stays free,
        // which getSlot reports as -1.
        EXPECT_EQ (p.map.getSlot (11), -1);
    }

    k36p::getMidiMapFolder().deleteRecursively();
    MappedProcessor p;
    EXPECT_TRUE (p.map.getMappings().empty());
    EXPECT_FALSE (p.map.isDirty());
}

TEST_F (MidiMapStartup, SavingTheCurrentMappingWritesOnlyAfterAChange)
{
    const auto current = k36p::getCurrentMidiMapFile();
    MappedProcessor p;
    EXPECT_FALSE (p.map.saveCurrentIfDirty());
    EXPECT_FALSE (current.exists());

    ASSERT_TRUE (p.map.armLearn (ParamIDs::bass));
    p.map.handleController (3, 64);
    EXPECT_TRUE (p.map.saveCurrentIfDirty());
    EXPECT_FALSE (p.map.isDirty());
    ASSERT_TRUE (current.existsAsFile());

    // Once written, further ticks leave the file alone.
    ASSERT_TRUE (current.deleteFile());
    p.map.handleController (3, 100);   // driving is not a change of the table
    EXPECT_FALSE (p.map.saveCurrentIfDirty());
    EXPECT_FALSE (current.exists());

    // The Default mapping is written on request and is no Current write.
    ASSERT_TRUE (p.map.armLearn (ParamIDs::treble));
    p.map.handleController (4, 64);
    EXPECT_TRUE (p.map.saveAsDefault());
    EXPECT_TRUE (k36p::getDefaultMidiMapFile().existsAsFile());
    // Current still lacks controller 4, so the change must stay pending after the Default write.
    EXPECT_TRUE (p.map.isDirty());
}

TEST_F (MidiMapStartup, ALearnedMappingSurvivesIntoTheNextInstance)
{
    {
        // No explicit save follows; the end of this scope destroys the processor, and that has to
        // write the change before the next one reads.
        MappedProcessor first;
        ASSERT_TRUE (first.map.armLearn (ParamIDs::version));
        first.map.handleController (42, 127);
    }

    MappedProcessor next;
    EXPECT_EQ (next.map.getSlot (42), next.map.indexOfParam (ParamIDs::version));
    EXPECT_EQ (next.map.getMappings().size(), 1u);
    EXPECT_FALSE (next.map.isDirty());
}

TEST_F (MidiMapStartup, AFailedCurrentWriteStaysPendingAndIsTriedAgainOnTheNextChange)
{
    // A file where the mapping folder must be: the folder cannot be made.
    const auto folder = k36p::getMidiMapFolder();
    ASSERT_TRUE (folder.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (folder.replaceWithText ("in the way"));

    MappedProcessor p;
    ASSERT_TRUE (p.map.armLearn (ParamIDs::inout));
    p.map.handleController (64, 127);

    // False can mean nothing to save or a failed write; the map staying dirty shows it is the
    // latter.
    EXPECT_FALSE (p.map.saveCurrentIfDirty());
    EXPECT_TRUE (p.map.isDirty());

    // Writable again, but the next tick backs off instead of trying at once.
    ASSERT_TRUE (folder.deleteFile());
    EXPECT_FALSE (p.map.saveCurrentIfDirty()) << "backing off, still pending";
    EXPECT_TRUE (p.map.isDirty());
    EXPECT_FALSE (k36p::getCurrentMidiMapFile().exists());

    // A new change is tried at once.
    ASSERT_TRUE (p.map.armLearn (ParamIDs::bass));
    p.map.handleController (65, 10);
    EXPECT_TRUE (p.map.saveCurrentIfDirty());
    EXPECT_FALSE (p.map.isDirty());

    MappedProcessor next;
    // The write set off by controller 65 stores the whole table, so 64, left over from the failed
    // attempt, must be there too.
    EXPECT_EQ (next.map.getSlot (64), next.map.indexOfParam (ParamIDs::inout));
    EXPECT_EQ (next.map.getSlot (65), next.map.indexOfParam (ParamIDs::bass));
}

// A Current file that cannot be replaced (here a mount point, which a rename
// never replaces) must not stall the message thread: the timer keeps its
// pace, and the change is written once the file can take it.
TEST_F (MidiMapStartup, AnUnreplaceableCurrentFileNeverStallsTheTimer)
{
    const auto current = k36p::getCurrentMidiMapFile();
    writeMappingFile (current, mapOf (1, ParamIDs::treble));
    const auto cover = current.getSiblingFile ("cover.txt");
    ASSERT_TRUE (cover.replaceWithText ("covered"));

    if (::mount (cover.getFullPathName().toRawUTF8(), current.getFullPathName().toRawUTF8(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "mounting over a file needs privileges (" << std::strerror (errno) << ")";

    // Declared after the mount succeeded and before the processor, so an early return from a
    // failed assertion still uncovers the file, and does so before the fixture deletes the folder.
    struct Unmount
    {
        juce::File at;
        bool done = false;
        // The flag makes a second call do nothing, since the test calls this itself and the
        // destructor calls it again.
        void now() { if (! std::exchange (done, true)) ::umount2 (at.getFullPathName().toRawUTF8(), MNT_DETACH); }
        ~Unmount() { now(); }
    } unmount { current };

    // Reads "covered" through the mount, which is no mapping, and there is no Default, so the map
    // starts empty instead of with controller 1.
    MappedProcessor p;
    ASSERT_TRUE (p.map.armLearn (ParamIDs::bass));
    p.map.handleController (5, 64);

    for (int tick = 0; tick < 20; ++tick)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        p.processor.timerCallback();
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 50.0) << "tick " << tick;
    }

    EXPECT_TRUE (p.map.isDirty());
    // Writing in place would have gone through the mount into the cover file, so its text must be
    // intact.
    EXPECT_EQ (current.loadFileAsString(), "covered");

    // Uncovered, the file takes the change after the back-off, by the timer alone.
    unmount.now();
    const auto limit = juce::Time::getMillisecondCounter() + 4u * (juce::uint32) k36p::MidiMap::saveRetryBackOffMs;

    // The millisecond counter wraps at 32 bits, so the signed difference is tested, not the two
    // values. With a limit of 100 just past the wrap and a counter of 4294967200, the difference
    // is -196 and the loop goes on.
    while (p.map.isDirty() && (juce::int32) (juce::Time::getMillisecondCounter() - limit) < 0)
    {
        p.processor.timerCallback();
        juce::Thread::sleep (33);
    }

    EXPECT_FALSE (p.map.isDirty());
    MappedProcessor next;
    EXPECT_EQ (next.map.getSlot (5), next.map.indexOfParam (ParamIDs::bass));
    // The map never held controller 1, so the late write replaces the original file's entry and
    // does not add to it.
    EXPECT_EQ (next.map.getSlot (1), -1);
}
