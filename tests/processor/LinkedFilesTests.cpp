// Files the plug-in keeps that the user replaced by symbolic links to files
// kept elsewhere (dotfiles in a repository, a shared bank): they are read
// through, saved through (the link stays), and a link that leads to anything
// but a regular file is neither read nor replaced.

#include <gtest/gtest.h>

#include "midi/MidiMapFiles.h"
#include "platform/PlatformFolders.h"
#include "presets/DefaultPreset.h"
#include "presets/Favourites.h"
#include "presets/PresetBank.h"
#include "presets/PresetFile.h"
#include "core/ParamIDs.h"
#include "processor/ProcessorSettings.h"
#include "tests/common/TestEnvironment.h"
#include "tests/processor/GuardedRun.h"
#include "tests/processor/PresetTestHelpers.h"

#include <cmath>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace k36test;

namespace
{
    // Builds a preset holding a single parameter, in the binary form that JUCE uses for XML state,
    // so the test needs no preset writer to make its starting content.
    juce::MemoryBlock presetBytes (float bass)
    {
        juce::MemoryBlock bytes;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML ("<K36 fmt=\"1\"><PARAM id=\"" + ParamIDs::bass
                                                                 + "\" value=\"" + juce::String (bass) + "\"/></K36>"),
                                               bytes);
        return bytes;
    }

    juce::MemoryBlock textBytes (const juce::String& text)
    {
        return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
    }

    // Controller 3 is bound to the bass parameter; the mapping readers below look up slot 3 and
    // compare it with that parameter's index.
    const juce::String mappingText = "<K36MIDIMAP><map cc=\"3\" param=\"vl_k36_bass_s\"/></K36MIDIMAP>";
    // The favourites are one attribute with a name per line. The line break is written as &#10;
    // because an XML parser may turn a plain one inside an attribute into a space.
    const juce::String settingsText = "<PROPERTIES><VALUE name=\"tooltip_on\" val=\"1\"/>"
                                      "<VALUE name=\"favourites\" val=\"A.K36Preset&#10;B.K36Preset\"/></PROPERTIES>";

    // Gives -1 both for a file that cannot be read and for one without a bass value. The contents
    // used here are 0.5 and 0.25, so -1 cannot be mistaken for either.
    float readBass (const juce::File& file)
    {
        PresetData preset;
        return readPresetFile (file, preset) && preset.values.count (ParamIDs::bass) ? preset.values[ParamIDs::bass] : -1.0f;
    }

    // Returns the text stored in the link, without resolving it, so links that dangle or loop can
    // be compared too. A path that is no longer a link gives an empty string.
    juce::String linkTarget (const juce::File& link)
    {
        return link.isSymbolicLink() ? link.getNativeLinkedTarget() : juce::String();
    }

    // The names in a folder, for telling that no temporary was left behind.
    juce::StringArray namesIn (const juce::File& folder)
    {
        juce::StringArray names;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getFileName());
        // Directory order is not defined, so the names are sorted before two listings are
        // compared.
        names.sort (false);
        return names;
    }

    // One file the plug-in keeps: where it looks, a valid content, how the
    // real reader shows that content, and a real save that changes it.
    struct Kind
    {
        const char* what;
        std::function<juce::File()> path;
        juce::MemoryBlock content;
        std::function<bool()> readsContent;
        std::function<bool()> save;
        // Takes the file behind the link rather than the link, which proves that the save arrived
        // there.
        std::function<bool (const juce::File& target)> holdsSave;
    };

    // Each save writes something the starting content lacks, such as bass 0.25 over 0.5 or
    // controller 7 beside 3, so an untouched target cannot pass holdsSave.
    std::vector<Kind> kinds()
    {
        return {
            { "a preset", [] { return getPresetBankRoot().getChildFile ("Linked.K36Preset"); }, presetBytes (0.5f),
              [] { return readBass (getPresetBankRoot().getChildFile ("Linked.K36Preset")) == 0.5f; },
              [] { return writePresetFile (getPresetBankRoot().getChildFile ("Linked.K36Preset"), makePreset ({ { ParamIDs::bass, 0.25f } })); },
              [] (const juce::File& target) { return readBass (target) == 0.25f; } },

            { "the Default preset", [] { return getDefaultPresetFile(); }, presetBytes (0.5f),
              [] { PluginProcessor p; return std::abs (plainValue (p, ParamIDs::bass) - 0.5f) < 1.0e-4f; },
              [] { return writeDefaultWindowWidth (1200); },
              [] (const juce::File& target) { return readBass (target) == 0.5f && readDefaultWindowWidth() == 1200; } },

            { "the Current mapping", [] { return k36p::getCurrentMidiMapFile(); }, textBytes (mappingText),
              [] { PluginProcessor p; return p.midiMap.getSlot (3) == p.midiMap.indexOfParam (ParamIDs::bass); },
              []
              {
                  PluginProcessor p;
                  p.midiMap.armLearn (ParamIDs::treble);
                  p.midiMap.handleController (7, 1);
                  // The timer callback is called by hand, so the changed map is saved at once
                  // without a running message loop; a map that is no longer dirty counts as saved.
                  p.timerCallback();
                  return ! p.midiMap.isDirty();
              },
              [] (const juce::File& target) { return target.loadFileAsString().contains ("cc=\"7\" param=\"vl_k36_treble_s\""); } },

            { "the Default mapping", [] { return k36p::getDefaultMidiMapFile(); }, textBytes (mappingText),
              [] { PluginProcessor p; return p.midiMap.getSlot (3) == p.midiMap.indexOfParam (ParamIDs::bass); },
              []
              {
                  bool saved = false;
                  {
                      // The inner scope ends the processor before the Current map is deleted.
                      // Deleting it earlier would let the departing instance write it again.
                      PluginProcessor p;
                      p.midiMap.armLearn (ParamIDs::treble);
                      p.midiMap.handleController (7, 1);
                      saved = p.midiMap.saveAsDefault();
                  }

                  // The instance wrote its changed map as the Current one when it went.
                  k36p::getCurrentMidiMapFile().deleteFile();
                  return saved;
              },
              [] (const juce::File& target) { return target.loadFileAsString().contains ("cc=\"7\" param=\"vl_k36_treble_s\""); } },

            { "the settings file", [] { return platform::globalSettingsFile(); }, textBytes (settingsText),
              [] { return readTooltipSwitch() == 1 && loadFavourites() == juce::StringArray ({ "A.K36Preset", "B.K36Preset" }); },
              []
              {
                  juce::String error;
                  const auto preset = getPresetBankRoot().getChildFile ("C.K36Preset");
                  // The third preset is not in the starting list, so toggling it adds a star
                  // rather than taking one away.
                  return preset.create().wasOk() && toggleFavourite (preset, error);
              },
              [] (const juce::File& target)
              {
                  // The save keeps what was there: the switch and both older stars.
                  const auto text = target.loadFileAsString();
                  return text.contains ("A.K36Preset&#10;B.K36Preset&#10;C.K36Preset") && text.contains ("tooltip_on");
              } },
        };
    }

    void emptyFolder (const juce::File& folder)
    {
        // Links are neither followed while listing nor while deleting, so a link found in the
        // folder goes but what it points at stays. The folder itself is kept.
        for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
            child.deleteRecursively (false);
    }

    class LinkedFiles : public ::testing::Test
    {
    protected:
        // Cleaning on both sides keeps leftovers of an earlier test out and leaves nothing for a
        // later one. The destructor's body runs before the scratch folder member is destroyed.
        LinkedFiles()           { clean(); }
        ~LinkedFiles() override { clean(); }

        // Static and repeatable, since tests also call it between kinds. Recursive deletion copes
        // with a file, a folder or a link at these paths.
        static void clean()
        {
            emptyPresetBank();
            getDefaultPresetFile().deleteRecursively();
            k36p::getMidiMapFolder().deleteRecursively();
            platform::globalSettingsFile().deleteRecursively();
        }

        // A link at the plug-in's path to `target`.
        static void link (const juce::File& at, const juce::String& target)
        {
            // symlink() fails if the path is taken, so whatever is there goes first. The parent
            // folder may have been removed by clean() and is made again.
            at.deleteRecursively();
            ASSERT_TRUE (at.getParentDirectory().createDirectory().wasOk());
            // The system stores the target text without checking it, which is what allows links to
            // nothing or to themselves.
            ASSERT_EQ (::symlink (target.toRawUTF8(), at.getFullPathName().toRawUTF8()), 0) << at.getFullPathName();
        }

        ScratchFolder elsewhere;
    };
}

TEST_F (LinkedFiles, EachFileIsReadThroughALinkAndSavedThroughIt)
{
    for (const auto& kind : kinds())
    {
        SCOPED_TRACE (kind.what);
        clean();
        emptyFolder (elsewhere.get());
        const auto target = elsewhere.get().getChildFile (juce::String (kind.what).replace (" ", "_"));
        ASSERT_TRUE (target.replaceWithData (kind.content.getData(), kind.content.getSize()));
        link (kind.path(), target.getFullPathName());
        // Listed once the link is in place, so the link counts as expected and just the entries
        // added by reading or saving show up.
        const auto linkFolderBefore = namesIn (kind.path().getParentDirectory());

        // Reading comes first, because the save replaces the content that this check looks for.
        EXPECT_TRUE (kind.readsContent());
        EXPECT_TRUE (kind.save());

        // A save that moved a finished temporary over the path would leave a regular file there,
        // and linkTarget would return an empty string.
        EXPECT_EQ (linkTarget (kind.path()), target.getFullPathName()) << "the link stays";
        EXPECT_TRUE (kind.holdsSave (target));
        EXPECT_EQ (namesIn (kind.path().getParentDirectory()), linkFolderBefore) << "nothing new beside the link";
        EXPECT_EQ (namesIn (elsewhere.get()), juce::StringArray (target.getFileName())) << "no temporary left";
    }
}

// A link that leads nowhere, into itself, to a FIFO or to a folder: the
// file reads as missing (without blocking on the FIFO), a save is refused,
// and the link and what it leads to stay as they were.
TEST_F (LinkedFiles, ALinkToAnythingButARegularFileIsNeitherReadNorReplaced)
{
    // Creates whatever the link should lead to inside the given place and returns the text to
    // store in the link. The link does not exist yet at that point; the looping shape just returns
    // its future path.
    struct Shape { const char* what; std::function<juce::String (const juce::File& link, const juce::File& place)> make; };
    const Shape shapes[] = {
        { "dangling", [] (const juce::File&, const juce::File& place) { return place.getChildFile ("gone").getFullPathName(); } },
        { "looping",  [] (const juce::File& link, const juce::File&) { return link.getFullPathName(); } },
        { "to a FIFO", [] (const juce::File&, const juce::File& place)
          {
              const auto fifo = place.getChildFile ("pipe");
              // Opening a FIFO for reading normally blocks until a writer appears, and none does
              // here. This is the case for which the work below runs under a time limit.
              EXPECT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
              return fifo.getFullPathName();
          } },
        { "to a folder", [] (const juce::File&, const juce::File& place)
          {
              const auto folder = place.getChildFile ("folder");
              EXPECT_TRUE (folder.createDirectory().wasOk());
              return folder.getFullPathName();
          } },
    };

    for (const auto& kind : kinds())
    {
        // An unreadable settings file is set aside instead (SettingsFileSetAside).
        if (juce::String (kind.what) == "the settings file")
            continue;

        for (const auto& shape : shapes)
        {
            SCOPED_TRACE (juce::String (kind.what) + ", " + shape.what);
            clean();
            const auto place = elsewhere.get().getChildFile (shape.what);
            // The same place serves each kind in turn. A pipe left from the previous kind would
            // make mkfifo fail.
            place.deleteRecursively();
            ASSERT_TRUE (place.createDirectory().wasOk());
            const auto path = kind.path();
            const auto target = shape.make (path, place);
            link (path, target);
            // For the dangling shape this list is empty and must stay so, which catches a save
            // that creates the missing target.
            const auto placeBefore = namesIn (place);

            // Both start at the value that fails the checks, so the work must really set them to
            // false.
            bool read = true, saved = true;
            // The locals are captured by reference; this holds because runGuarded returns only
            // after the work has ended or the thread failed to start.
            runGuarded (shape.what, [&]
            {
                read = kind.readsContent();
                saved = kind.save();
            });

            EXPECT_FALSE (read);
            EXPECT_FALSE (saved);
            EXPECT_EQ (linkTarget (path), target) << "the link is left alone";
            EXPECT_EQ (namesIn (place), placeBefore) << "what it leads to is left alone";
        }
    }
}

// A startup Default that is a link leading nowhere for now stays the user's
// link: no new Default replaces it, and there is nothing to complain about.
TEST_F (LinkedFiles, ADanglingOrLoopingDefaultIsLeftAloneAtStartUp)
{
    const auto defaultFile = getDefaultPresetFile();

    // The first target does not exist, the second is the link's own path. link() clears the
    // previous link before placing the next.
    for (const auto& target : { elsewhere.get().getChildFile ("gone").getFullPathName(), defaultFile.getFullPathName() })
    {
        link (defaultFile, target);

        PluginProcessor p;
        EXPECT_EQ (linkTarget (defaultFile), target);
        EXPECT_TRUE (p.startupErrorText.isEmpty()) << p.startupErrorText;
        // With no Default to load, bass stays at its initial 0.
        EXPECT_FLOAT_EQ (plainValue (p, ParamIDs::bass), 0.0f);
    }
}

TEST_F (LinkedFiles, AWriteRefusalNamesALinkThatLeadsNowhere)
{
    const auto preset = getPresetBankRoot().getChildFile ("Lost.K36Preset");
    link (preset, elsewhere.get().getChildFile ("gone").getFullPathName());

    // The whole message is compared, so a change of wording has to be made here too. It quotes the
    // name of the link, not the missing target.
    EXPECT_EQ (checkPresetWriteTarget (preset),
               "\"Lost.K36Preset\" is a link that leads to no preset file. Remove it or point it at one, then try again.");
}
