/*
 * Feeds the readers of host state, presets, MIDI mappings and settings a table of XML documents,
 * and checks that the intact one is taken while the others leave each reader's fallback in place.
 * A Format gives the wrapper and size cap, a Shape builds the document text for it, and bytesFor
 * turns the two into the bytes that a test passes in memory or writes to disk. Reader calls run
 * through runGuarded, while the bank pass has its own deadline in indexEntryFor. The tests write
 * to the paths that the program itself looks up, so the fixture empties those places before and
 * after each test.
 */
#include <gtest/gtest.h>

#include "browser/BankPollThread.h"
#include "midi/MidiMapFiles.h"
#include "platform/PlatformFolders.h"
#include "presets/DefaultPreset.h"
#include "presets/Favourites.h"
#include "presets/PresetBank.h"
#include "presets/PresetFile.h"
#include "core/ParamIDs.h"
#include "processor/ProcessorSettings.h"
#include "tests/processor/GuardedRun.h"
#include "tests/processor/PresetTestHelpers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace k36test;

// Every reader of outside XML meets every kind of damaged document that the
// framework's own parser mishandles (an endless loop, a read past the input,
// a stack overflow, a quietly accepted error) and must refuse it as it would
// an unreadable file of its kind, returning promptly.
namespace
{
    // One document format: its root, one entry that the test can see arrive,
    // the reader's size cap, and whether it lives in the binary frame.
    struct Format
    {
        std::string root, entry;
        size_t maxBytes;
        bool binaryFrame;
    };

    // The 0.5 in the entry is what the tests look for. It differs from the bass default of 0.0 and
    // from the 0.2 set before a state is loaded, so finding it shows that the document was taken.
    const Format stateFormat   { "K36", "<PARAM id=\"vl_k36_bass_s\" value=\"0.5\"/>", 65536, true };
    const Format presetFormat  { "K36", "<PARAM id=\"vl_k36_bass_s\" value=\"0.5\"/>", 1 << 20, true };
    const Format mappingFormat { "K36MIDIMAP", "<map cc=\"3\" param=\"vl_k36_bass_s\"/>", 64 * 1024, false };
    // Two values, because the settings test reads both the tooltip switch and the favourites from
    // one file.
    const Format settingsFormat { "PROPERTIES", "<VALUE name=\"tooltip_on\" val=\"1\"/><VALUE name=\"favourites\" val=\"A.K36Preset\"/>",
                                  16 << 20, false };

    // The framed form is the layout JUCE uses for XML in a binary block: four magic bytes, a
    // little-endian 32-bit length, the text and a closing zero. That adds 9 bytes, so a 50-byte
    // text gives a 59-byte block.
    juce::MemoryBlock bytesFor (const Format& format, const std::string& text)
    {
        juce::MemoryOutputStream out;

        if (format.binaryFrame)
        {
            out.write ("VC2!", 4);
            // The length counts the text alone, without the zero byte written after it.
            out.writeInt ((int) text.size());
            out.write (text.data(), text.size());
            out.writeByte (0);
        }
        else
        {
            out.write (text.data(), text.size());
        }

        return out.getMemoryBlock();
    }

    std::string repeated (const std::string& piece, size_t times)
    {
        // Reserving first matters for the nesting shapes, which grow to about 3 MiB under the
        // larger caps. A count of zero gives an empty string.
        std::string s;
        s.reserve (piece.size() * times);
        while (times-- > 0)
            s += piece;
        return s;
    }

    struct Shape
    {
        const char* what;
        std::function<std::string (const Format&)> text;
        // Set for the intact document alone. The tests turn it into the value they expect from
        // each reader.
        bool accepted;
    };

    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

    std::string open (const Format& f)    { return "<" + f.root + ">"; }
    std::string close (const Format& f)   { return "</" + f.root + ">"; }

    // Bytes left under the format's cap (at most 3 MiB) beside the root and its entry.
    size_t roomFor (const Format& f)
    {
        // The 16 spare bytes cover the 9 bytes of the binary frame, so a filled document still
        // passes the size checks. For the state format, the root tags and the entry take 50 bytes,
        // which leaves 65536 - 50 - 16 = 65470. The subtraction is unsigned, so a cap smaller than
        // the root, entry and spare bytes together would wrap to a huge number.
        return juce::jmin (f.maxBytes, (size_t) 3 << 20) - (open (f) + f.entry + close (f)).size() - 16;
    }

    const std::vector<Shape>& shapes()
    {
        // Built once, on the first call. The intact document has to stay first, because the star
        // test takes it with front(). The lambdas capture nothing and depend only on the Format
        // passed in, so one table serves the four formats.
        static const std::vector<Shape> all {
            { "the intact document", [] (const Format& f) { return declaration + open (f) + f.entry + close (f); }, true },
            { "a processing instruction then text inside the root",
              [] (const Format& f) { return open (f) + f.entry + "<?x?>b" + close (f); }, false },
            { "unclosed nesting as deep as the size cap allows",
              [] (const Format& f) { return open (f) + f.entry + repeated ("<a>", roomFor (f) / 3); }, false },
            { "closed nesting as deep as the size cap allows",
              [] (const Format& f)
              {
                  // One level costs 7 bytes, 3 for the opening tag and 4 for the closing one. The
                  // state format's 65470 bytes give 9352 levels, and the framed document comes to
                  // 65523 bytes, just under the cap of 65536.
                  const auto levels = roomFor (f) / 7;
                  return open (f) + f.entry + repeated ("<a>", levels) + repeated ("</a>", levels) + close (f);
              }, false },
            { "an unterminated hex entity at the very end",
              [] (const Format& f) { return open (f) + f.entry + "<I>&#x"; }, false },
            { "a UTF-8 sequence cut short",
              [] (const Format& f) { return open (f) + f.entry + "<I a=\"\xf0\x9f\"/>" + close (f); }, false },
            { "nothing but a byte-order mark", [] (const Format&) { return std::string ("\xef\xbb\xbf"); }, false },
            { "a document type declaration",
              [] (const Format& f) { return "<!DOCTYPE " + f.root + " [<!ENTITY e \"1\">]>" + open (f) + f.entry + close (f); }, false },
            { "a fatal error followed by a recoverable one",
              [] (const Format& f)
              {
                  // The stray percent sign goes inside the first entry's tag, before its closing
                  // "/>", and the unknown entity follows in a later element. In the settings
                  // format, which has two entries, only the first is damaged. This order checks
                  // that the later error does not hide the earlier one.
                  auto entry = f.entry;
                  entry.insert (entry.find ("/>"), " %");
                  return open (f) + entry + "<I v=\"&bogus;\"/>" + close (f);
              }, false },
            { "text beside the elements, then a long-attribute element",
              [] (const Format& f)
              {
                  return open (f) + "b" + f.entry + "<I a=\"" + repeated ("x", 80) + "\"/>" + close (f);
              }, false },
            { "a mismatched end tag", [] (const Format& f) { return open (f) + f.entry + "</other>"; }, false },
        };
        return all;
    }

    void writeFile (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        // A failed ASSERT returns from this helper only, so the calling test records the failure
        // but carries on with its next line.
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    }

    void makeFifo (const juce::File& file)
    {
        // mkfifo fails when the path already exists, so whatever is there has to go first.
        file.deleteRecursively();
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0) << file.getFullPathName();
    }

    // A valid Default mapping (controller 9 to Treble), the fallback a
    // refused Current mapping must lead to.
    void writeDefaultMapping()
    {
        writeFile (k36p::getDefaultMidiMapFile(),
                   bytesFor (mappingFormat, "<K36MIDIMAP><map cc=\"9\" param=\"vl_k36_treble_s\"/></K36MIDIMAP>"));
    }

    // Gives the parameter index assigned to a controller number. The tests expect -1 for a
    // controller without a mapping.
    int slotParam (const PluginProcessor& p, int cc)
    {
        return p.midiMap.getSlot (cc);
    }

    class ReaderRobustness : public ::testing::Test
    {
    protected:
        void SetUp() override    { clean(); }
        void TearDown() override { clean(); }

        // Running this in SetUp as well means that files left by a run that was aborted cannot
        // reach the next test.
        static void clean()
        {
            emptyPresetBank();
            getDefaultPresetFile().deleteRecursively();
            k36p::getMidiMapFolder().deleteRecursively();
            platform::globalSettingsFile().deleteRecursively();
        }

        // Constructs and destroys a processor on the guarded thread, handing
        // it to `inspect` in between.
        static void constructGuarded (const char* what, std::function<void (PluginProcessor&)> inspect)
        {
            runGuarded (what, [&]
            {
                PluginProcessor p;
                inspect (p);
            });
        }

        // Bank pass over the bank root; the entry for `file`, by path.
        static std::optional<BankIndexEntry> indexEntryFor (const juce::File& file)
        {
            // The callback below writes to these two locals by reference. They are declared before
            // the thread, so the thread object is destroyed first and cannot outlive them.
            std::optional<BankIndexEntry> found;
            bool delivered = false;

            BankPollThread thread (getPresetBankRoot(), [&] (juce::uint64, BankIndex::Ptr index, int)
            {
                delivered = true;
                // The path map holds a position in the entries list, not the entry itself. A null
                // index or an unlisted path leaves the result empty, which callers must check
                // before using it.
                if (index != nullptr)
                    if (const auto it = index->byPath.find (file.getFullPathName()); it != index->byPath.end())
                        found = index->entries[(size_t) it->second];
            });

            EXPECT_TRUE (thread.startPass (nullptr, 1));
            const auto limit = juce::Time::getMillisecondCounter() + (juce::uint32) hangLimitMs;

            // Pumping the message loop in 5 ms slices lets a callback posted to this thread run.
            // The difference is taken unsigned and then read as signed, so the deadline survives
            // the 32-bit counter wrapping: with now at 4294967290 and a limit 1000 ms later, the
            // limit wraps to 994 and the difference still reads as -1000.
            while (! delivered && (int) (juce::Time::getMillisecondCounter() - limit) < 0)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

            if (! delivered)
            {
                // Aborting ends the process without running destructors, so the thread object is
                // not torn down while its pass is still going.
                std::fprintf (stderr, "HANG: the bank pass over %s did not finish\n", file.getFullPathName().toRawUTF8());
                std::abort();
            }

            return found;
        }
    };
}

TEST_F (ReaderRobustness, TheHostStateRefusesEveryDamagedShape)
{
    for (const auto& shape : shapes())
    {
        const auto block = bytesFor (stateFormat, shape.text (stateFormat));
        // A block over the cap could be refused for its size alone, and the test would then say
        // nothing about the shape.
        ASSERT_LE (block.getSize(), stateFormat.maxBytes) << shape.what;

        PluginProcessor p;
        // The 0.2 is neither the default nor the document's value, so a refused state must leave
        // the processor as it was, not reset it.
        setPlain (p, ParamIDs::bass, 0.2f);
        runGuarded (shape.what, [&] { p.setStateInformation (block.getData(), (int) block.getSize()); });
        EXPECT_FLOAT_EQ (plainValue (p, ParamIDs::bass), shape.accepted ? 0.5f : 0.2f) << shape.what;
    }
}

TEST_F (ReaderRobustness, PresetFilesTheDefaultAndTheBankPassRefuseEveryDamagedShape)
{
    // The reader takes the preset's name from the file name, which is why an accepted read is
    // expected to give "Damaged".
    const auto preset = getPresetBankRoot().getChildFile ("Shapes/Damaged.K36Preset");

    for (const auto& shape : shapes())
    {
        const auto bytes = bytesFor (presetFormat, shape.text (presetFormat));
        ASSERT_LE (bytes.getSize(), presetFormat.maxBytes) << shape.what;
        writeFile (preset, bytes);
        writeFile (getDefaultPresetFile(), bytes);

        PresetData record;
        // This marker shows that a refused read leaves the caller's record alone instead of half
        // filling it.
        record.name = "untouched";
        bool read = false;
        runGuarded (shape.what, [&] { read = readPresetFile (preset, record); });
        EXPECT_EQ (read, shape.accepted) << shape.what;
        EXPECT_EQ (record.name, shape.accepted ? "Damaged" : "untouched") << shape.what;

        // The Default at construction: an unreadable one leaves the defaults.
        constructGuarded (shape.what, [&] (PluginProcessor& p)
        {
            EXPECT_FLOAT_EQ (plainValue (p, ParamIDs::bass), shape.accepted ? 0.5f : 0.0f) << shape.what;
        });

        // A refused file still gets an index entry. It counts as parsed but not readable, so the
        // two flags must be checked apart.
        const auto entry = indexEntryFor (preset);
        ASSERT_TRUE (entry.has_value()) << shape.what;
        EXPECT_TRUE (entry->parsed) << shape.what;
        EXPECT_EQ (entry->readable, shape.accepted) << shape.what;
    }
}

TEST_F (ReaderRobustness, ARefusedCurrentMappingFallsBackToTheDefaultOne)
{
    // Written once and left in place, while the Current mapping is replaced on each round.
    writeDefaultMapping();

    for (const auto& shape : shapes())
    {
        const auto bytes = bytesFor (mappingFormat, shape.text (mappingFormat));
        ASSERT_LE (bytes.getSize(), mappingFormat.maxBytes) << shape.what;
        writeFile (k36p::getCurrentMidiMapFile(), bytes);

        constructGuarded (shape.what, [&] (PluginProcessor& p)
        {
            const auto bass = p.midiMap.indexOfParam (ParamIDs::bass);
            const auto treble = p.midiMap.indexOfParam (ParamIDs::treble);
            // The two files are not merged. An accepted Current mapping gives controller 3 to bass
            // and leaves 9 empty, and a refused one leaves 3 empty and gives 9 to treble from the
            // Default file.
            EXPECT_EQ (slotParam (p, 3), shape.accepted ? bass : -1) << shape.what;
            EXPECT_EQ (slotParam (p, 9), shape.accepted ? -1 : treble) << shape.what;
        });
    }
}

TEST_F (ReaderRobustness, ARefusedDefaultMappingLeavesNoMappings)
{
    for (const auto& shape : shapes())
    {
        // The fixture has removed the mapping folder, so there is no Current mapping and the
        // constructor goes to this file.
        writeFile (k36p::getDefaultMidiMapFile(), bytesFor (mappingFormat, shape.text (mappingFormat)));

        constructGuarded (shape.what, [&] (PluginProcessor& p)
        {
            EXPECT_EQ (p.midiMap.getMappings().size(), shape.accepted ? 1u : 0u) << shape.what;
        });
    }
}

TEST_F (ReaderRobustness, ARefusedSettingsFileReadsAsAMissingOne)
{
    for (const auto& shape : shapes())
    {
        const auto bytes = bytesFor (settingsFormat, shape.text (settingsFormat));
        writeFile (platform::globalSettingsFile(), bytes);

        // Neither expected result is -1, so a match also proves that the reader was called and
        // returned.
        int tooltip = -1;
        juce::StringArray favourites;
        runGuarded (shape.what, [&]
        {
            tooltip = readTooltipSwitch();
            favourites = loadFavourites();
        });
        EXPECT_EQ (tooltip, shape.accepted ? 1 : 0) << shape.what;
        EXPECT_EQ (favourites.size(), shape.accepted ? 1 : 0) << shape.what;

        // A processor comes up beside it (it reads the switch once per process).
        constructGuarded (shape.what, [] (PluginProcessor&) {});
    }
}

// A FIFO with no writer in place of any file: open() would block for good.
TEST_F (ReaderRobustness, AFifoInPlaceOfAFileReadsAsUnreadable)
{
    // This is the one ordinary file here, so treble on controller 9 can only come from falling
    // back past the Current FIFO.
    writeDefaultMapping();
    makeFifo (k36p::getCurrentMidiMapFile());
    makeFifo (platform::globalSettingsFile());
    makeFifo (getDefaultPresetFile());
    const auto preset = getPresetBankRoot().getChildFile ("Pipe.K36Preset");
    makeFifo (preset);

    constructGuarded ("a processor among FIFOs", [] (PluginProcessor& p)
    {
        EXPECT_EQ (slotParam (p, 9), p.midiMap.indexOfParam (ParamIDs::treble)) << "the Default mapping was loaded";
        EXPECT_FLOAT_EQ (plainValue (p, ParamIDs::bass), 0.0f);
    });

    runGuarded ("readers of FIFOs", [&]
    {
        PresetData record;
        EXPECT_FALSE (readPresetFile (preset, record));
        EXPECT_EQ (readDefaultWindowWidth(), 0);
        // The write has to give up as well, and report it, since the file it would update is a
        // FIFO.
        EXPECT_FALSE (writeDefaultWindowWidth (1200));
        EXPECT_EQ (readTooltipSwitch(), 0);
        EXPECT_TRUE (loadFavourites().isEmpty());
    });

    const auto entry = indexEntryFor (preset);
    ASSERT_TRUE (entry.has_value());
    EXPECT_FALSE (entry->readable);
}

// The partial rewrites write back what they read; a document with text in
// it would reach the framework's text writer, which crashes on it.
TEST_F (ReaderRobustness, MixedContentIsNeverRewritten)
{
    // The "b" beside the EXTRA element is what makes the content mixed.
    const auto mixed = bytesFor (presetFormat, "<K36 fmt=\"1\">b<EXTRA id=\"k36_presetnote\" value=\"" + repeated ("n", 80) + "\"/></K36>");
    const auto preset = getPresetBankRoot().getChildFile ("Mixed.K36Preset");
    writeFile (preset, mixed);
    writeFile (getDefaultPresetFile(), mixed);

    runGuarded ("the partial rewrites", [&]
    {
        EXPECT_FALSE (rewritePresetNoteAndTags (preset, "new note", { "tag" }));
        EXPECT_FALSE (writeDefaultWindowWidth (1200));
    });

    // Comparing the bytes, frame included, shows that the refusal came before anything was
    // written.
    for (const auto& file : { preset, getDefaultPresetFile() })
    {
        juce::MemoryBlock after;
        ASSERT_TRUE (file.loadFileAsData (after));
        EXPECT_EQ (after, mixed) << file.getFullPathName();
    }
}

// A star's key is a path in the bank, and names may hold XML: a key that is
// itself the looping document must be stored and read back as plain text.
TEST_F (ReaderRobustness, AStarWhoseKeyLooksLikeXmlIsStoredAsText)
{
    // The slash in "</K36>" is a path separator, so the name has to be split into a folder ending
    // in "<" and a file starting with "K36>". Joined again as a key, they read as a whole XML
    // document.
    const auto preset = getPresetBankRoot().getChildFile ("<K36><?x?>b<").getChildFile ("K36>.K36Preset");
    writeFile (preset, bytesFor (presetFormat, shapes().front().text (presetFormat)));
    ASSERT_EQ (favouriteKeyForFile (preset), "<K36><?x?>b</K36>.K36Preset");

    juce::String error;
    bool starred = false;
    juce::StringArray stored;
    runGuarded ("starring a preset", [&]
    {
        // The fixture removed the settings file, so no star exists yet and this toggle adds one.
        starred = toggleFavourite (preset, error);
        stored = loadFavourites();
    });

    EXPECT_TRUE (starred) << error;
    EXPECT_EQ (stored, juce::StringArray ("<K36><?x?>b</K36>.K36Preset"));
}
