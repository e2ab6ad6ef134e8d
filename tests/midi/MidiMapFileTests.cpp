/*
 * Checks the mapping file format both ways: the exact bytes that saveToFile writes, and what
 * loadFromFile keeps, skips or refuses. A bad entry in a usable file is dropped on its own, while
 * an unusable file is refused as a whole and must leave the map as it was. The tests for skipping,
 * refusal and damage first learn one mapping, so that a replaced table, a merged one and an
 * untouched one look different. Tables are compared whole through tableOf, which also catches
 * entries that should not be there.
 */
#include "tests/common/HostileXml.h"
#include "tests/common/TestEnvironment.h"
#include "tests/midi/MidiTestFixture.h"
#include "tests/midi/MappedProcessor.h"

#include "core/ParamIDs.h"

#include <cstdio>
#include <map>

namespace
{
    using k36test::MappedProcessor;

    class MidiMapFiles : public k36test::MidiMapTest {};

    // Reads raw data instead of text, so the CRLF line ends reach the comparison exactly as they
    // are on disk.
    std::string bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block.toString().toStdString();
    }

    // The message carries the value 0, which is enough to complete a learn: the controller number
    // matters, not its position.
    void learn (k36p::MidiMap& map, const juce::String& paramId, int controller)
    {
        ASSERT_TRUE (map.armLearn (paramId));
        map.handleController (controller, 0);
    }

    // Controller -> parameter ID for every mapped slot, for comparing whole tables.
    std::map<int, juce::String> tableOf (const k36p::MidiMap& map)
    {
        std::map<int, juce::String> table;

        for (const auto& m : map.getMappings())
            table[m.cc] = m.paramId;

        return table;
    }

    // Entries go in verbatim, so a case can pass malformed or unknown elements; an empty string
    // gives a root without entries.
    juce::String mapFile (const juce::String& entries)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<K36MIDIMAP>\n" + entries + "\n</K36MIDIMAP>\n";
    }
}

TEST_F (MidiMapFiles, WrittenFilesMatchTheirExactBytes)
{
    const k36test::ScratchFolder scratch;
    const auto file = scratch.get().getChildFile ("new folder/Mine.k36midi");

    MappedProcessor p;
    ASSERT_TRUE (p.map.saveToFile (file)) << "missing folders are created";
    // A map without mappings is still a valid document, written as a single self-closing root.
    EXPECT_EQ (bytesOf (file), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                               "\r\n"
                               "<K36MIDIMAP/>\r\n");

    // Learned out of order; the file lists controllers ascending.
    learn (p.map, ParamIDs::version, 127);
    learn (p.map, ParamIDs::bass, 7);
    learn (p.map, ParamIDs::treble, 0);
    ASSERT_TRUE (p.map.saveToFile (file));
    EXPECT_EQ (bytesOf (file), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                               "\r\n"
                               "<K36MIDIMAP>\r\n"
                               "  <map cc=\"0\" param=\"vl_k36_treble_s\"/>\r\n"
                               "  <map cc=\"7\" param=\"vl_k36_bass_s\"/>\r\n"
                               "  <map cc=\"127\" param=\"vl_k36_version_s\"/>\r\n"
                               "</K36MIDIMAP>\r\n");
    // The second save replaced the first file, so one file in the folder means that neither save
    // left anything extra.
    EXPECT_TRUE (scratch.get().getChildFile ("new folder").findChildFiles (juce::File::findFiles, false).size() == 1)
        << "no temporary file is left behind";

    MappedProcessor other;
    ASSERT_TRUE (other.map.loadFromFile (file));
    EXPECT_EQ (tableOf (other.map), tableOf (p.map));
    EXPECT_TRUE (other.map.isDirty()) << "a loaded file is a change for the Current mapping";
}

TEST_F (MidiMapFiles, LoadingKeepsValidEntriesAndSkipsTheRest)
{
    const k36test::ScratchFolder scratch;

    struct Case { const char* what; juce::String entries; std::map<int, juce::String> expected; };
    // The value 4294967303 is 2^32 + 7 and would turn into controller 7 if it were cut to 32 bits;
    // it has to count as out of range. Parameter IDs are case-sensitive, so VL_K36_BASS_S is
    // skipped, but element names are not, so MAP is accepted. Number parsing skips leading blanks,
    // takes a sign and stops at the first non-digit: " +12abc" is 12, and "x3" has no leading
    // digits and becomes 0, a valid controller. A missing cc is skipped instead of becoming 0.
    const Case cases[] = {
        { "later duplicates win",
          R"(<map cc="5" param="vl_k36_bass_s"/><map cc="5" param="vl_k36_treble_s"/>)",
          { { 5, ParamIDs::treble } } },
        { "one parameter may be held by several controllers",
          R"(<map cc="1" param="vl_k36_load_s"/><map cc="2" param="vl_k36_load_s"/>)",
          { { 1, ParamIDs::load }, { 2, ParamIDs::load } } },
        { "controllers outside 0..127 are skipped",
          R"(<map cc="128" param="vl_k36_bass_s"/><map cc="-1" param="vl_k36_bass_s"/><map cc="4294967303" param="vl_k36_bass_s"/><map cc="0" param="vl_k36_bass_s"/>)",
          { { 0, ParamIDs::bass } } },
        { "unmappable, unknown, partial or missing parameters are skipped",
          R"(<map cc="1" param="vl_k36_match_b"/><map cc="2" param="vl_k36_chanmode_s"/><map cc="3" param="VL_K36_BASS_S"/><map cc="4" param="bass"/><map cc="6"/><map cc="7" param="vl_k36_ztap_s"/>)",
          { { 7, ParamIDs::ztap } } },
        { "entries without cc and other elements are skipped",
          R"(<map param="vl_k36_bass_s"/><mapping cc="3" param="vl_k36_bass_s"/><MAP cc="9" param="vl_k36_inout_b"/>)",
          { { 9, ParamIDs::inout } } },
        { "numbers are read as C reads them",
          R"(<map cc=" +12abc" param="vl_k36_input_s"/><map cc="x3" param="vl_k36_output_s"/>)",
          { { 12, ParamIDs::input }, { 0, ParamIDs::output } } },
        { "an empty map clears the table", "", {} },
    };

    for (const auto& c : cases)
    {
        MappedProcessor p;
        // Controller 100 is in none of the expected tables, so each load must replace what was
        // learned, even when the file holds no entries.
        learn (p.map, ParamIDs::source, 100);

        const auto file = scratch.get().getChildFile ("case.k36midi");
        writeMappingFile (file, mapFile (c.entries));
        EXPECT_TRUE (p.map.loadFromFile (file)) << c.what;
        EXPECT_EQ (tableOf (p.map), c.expected) << c.what;
    }
}

TEST_F (MidiMapFiles, UnusableFilesAreRefusedAndChangeNothing)
{
    const k36test::ScratchFolder scratch;
    const auto folder = scratch.get();

    const auto valid = juce::String (R"(<map cc="3" param="vl_k36_bass_s"/>)");
    // A valid map padded with a comment of 65,536 characters: it would load if size were not
    // limited.
    juce::String huge = mapFile (valid);
    huge = huge.replace ("<K36MIDIMAP>", "<K36MIDIMAP><!--" + juce::String::repeatedString ("x", 64 * 1024) + "-->");

    struct Case { const char* what; juce::String name; juce::String text; };
    // The replace changes the opening and the closing tag alike, so the first document stays well
    // formed and only its root name is wrong.
    const Case cases[] = {
        { "another root", "root.k36midi", mapFile (valid).replace ("K36MIDIMAP", "K36MIDIMAPS") },
        { "not XML", "text.k36midi", "cc=3 vl_k36_bass_s" },
        { "empty file", "empty.k36midi", "" },
        { "larger than any map", "huge.k36midi", huge },
    };

    for (const auto& c : cases)
    {
        MappedProcessor p;
        learn (p.map, ParamIDs::treble, 60);
        // Saving clears the dirty flag, so a refused load that still marked the map as changed
        // would show up below.
        ASSERT_TRUE (p.map.saveCurrentIfDirty());

        const auto file = folder.getChildFile (c.name);
        writeMappingFile (file, c.text);
        EXPECT_FALSE (p.map.loadFromFile (file)) << c.what;
        EXPECT_EQ (tableOf (p.map), (std::map<int, juce::String> { { 60, ParamIDs::treble } })) << c.what;
        EXPECT_FALSE (p.map.isDirty()) << c.what;
    }

    MappedProcessor p;
    // These are paths with no readable file behind them: an empty File, a folder and a name that
    // does not exist.
    EXPECT_FALSE (p.map.loadFromFile (juce::File()));
    EXPECT_FALSE (p.map.loadFromFile (folder));
    EXPECT_FALSE (p.map.loadFromFile (folder.getChildFile ("missing.k36midi")));
    EXPECT_FALSE (p.map.saveToFile (folder)) << "a folder is never replaced by a file";
    EXPECT_TRUE (folder.isDirectory());
}

TEST_F (MidiMapFiles, RootAndEncodingAreReadAsTheFrameworkWritesThem)
{
    const k36test::ScratchFolder scratch;
    const auto file = scratch.get().getChildFile ("lower.k36midi");

    // A lower-case root, and UTF-16 text with a byte-order mark.
    writeMappingFile (file, R"(<k36midimap><map cc="3" param="vl_k36_bass_s"/></k36midimap>)");
    MappedProcessor p;
    EXPECT_TRUE (p.map.loadFromFile (file));
    EXPECT_EQ (p.map.getSlot (3), p.map.indexOfParam (ParamIDs::bass));

    // The two flags make JUCE write UTF-16 with a byte-order mark. The text still declares UTF-8
    // in its first line, so the mark has to win over the declaration.
    ASSERT_TRUE (file.replaceWithText (mapFile (R"(<map cc="4" param="vl_k36_treble_s"/>)"), true, true));
    EXPECT_TRUE (p.map.loadFromFile (file));
    EXPECT_EQ (tableOf (p.map), (std::map<int, juce::String> { { 4, ParamIDs::treble } }));
}

// Seeded damage to a valid mapping file, the pieces the framework's parser
// mishandles among it: a load takes a whole table of valid mappings or is
// refused and changes nothing.
TEST_F (MidiMapFiles, DamagedFilesLoadWholeOrNotAtAll)
{
    const k36test::ScratchFolder scratch;
    const auto file = scratch.get().getChildFile ("fuzz.k36midi");
    const auto valid = mapFile (R"(<map cc="3" param="vl_k36_bass_s"/><map cc="64" param="vl_k36_load_s"/>)"
                                R"(<map cc="127" param="vl_k36_version_s"/>)");
    // The mapping learned before each load; a refused file must leave exactly this table.
    const std::map<int, juce::String> sentinel { { 100, ParamIDs::source } };

    // A fixed seed repeats the same damage on every run, so the case number printed on failure is
    // enough to find the case again.
    juce::Random random (0x6d6170);
    MappedProcessor p;
    int accepted = 0;
    constexpr int cases = 1500;

    for (int i = 0; i < cases; ++i)
    {
        // Each case starts from a new copy of the valid text, so damage does not build up from one
        // case to the next.
        juce::MemoryBlock bytes (valid.toRawUTF8(), valid.getNumBytesAsUTF8());

        // Makes one to three edits: with edits at 2 the condition sees 1, then 0, and stops at -1.
        for (int edits = 1 + random.nextInt (3); --edits >= 0;)
        {
            // About two edits in three splice in a hostile piece, the others overwrite one byte.
            // The size check is needed because nextInt() must have a range above zero.
            if (random.nextInt (3) != 0)
                k36test::spliceHostileXml (bytes, random);
            else if (bytes.getSize() > 0)
                static_cast<juce::uint8*> (bytes.getData())[random.nextInt ((int) bytes.getSize())] = (juce::uint8) random.nextInt (256);
        }

        // Unsynced: the framework's writes sync to disk, which would dominate here.
        auto* stream = std::fopen (file.getFullPathName().toRawUTF8(), "wb");
        ASSERT_NE (stream, nullptr);
        ASSERT_EQ (std::fwrite (bytes.getData(), 1, bytes.getSize(), stream), bytes.getSize());
        // fclose() flushes the buffered bytes, so its result counts as much as that of fwrite().
        ASSERT_EQ (std::fclose (stream), 0);

        // An accepted case leaves its own table behind, so the starting mapping has to be set up
        // again each time.
        p.map.clearAll();
        learn (p.map, ParamIDs::source, 100);

        if (! p.map.loadFromFile (file))
        {
            ASSERT_EQ (tableOf (p.map), sentinel) << i;
            continue;
        }

        ++accepted;
        for (const auto& [cc, paramId] : tableOf (p.map))
        {
            // Controller 100 does not occur in the undamaged text; finding it is taken to mean
            // that the starting mapping survived a load that should have replaced it. An accepted
            // file may also give an empty table, which passes.
            ASSERT_TRUE (cc >= 0 && cc < 128 && cc != 100) << i;
            ASSERT_GE (p.map.indexOfParam (paramId), 0) << i;
        }
    }

    // Both outcomes must occur for the damage to mean anything.
    EXPECT_GT (accepted, cases / 20);
    // 1500 / 20 is 75, so the test passes with 76 to 1424 accepted files.
    EXPECT_LT (accepted, cases - cases / 20);
}
