/*
 * Fills a private folder below the preset bank with test files, stamps file times and stores
 * painted images as PNG. The folder lives as long as its TestBank, so the File objects handed out
 * point at nothing afterwards. Failures surface as gtest checks; an ASSERT in a void helper ends
 * that helper, not the calling test.
 */
#include "tests/browser/BankTestHelpers.h"
#include "presets/PresetBank.h"
#include "presets/PresetFile.h"
#include "core/PresetData.h"
#include "tests/common/TestEnvironment.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace k36test
{
    // This picks a free name without creating anything: "bank", or a numbered variant when that
    // exists, so several banks can stand side by side.
    TestBank::TestBank()
        : folder (getPresetBankRoot().getNonexistentChildFile ("bank", {}, false))
    {
        folder.createDirectory();
    }

    TestBank::~TestBank()
    {
        folder.deleteRecursively();
    }

    juce::File TestBank::addPreset (const juce::String& relativePath, const juce::String& note, const juce::StringArray& tags)
    {
        PresetData preset;
        preset.note = note;
        preset.tags = tags;
        preset.values["vl_k36_bass_s"] = 1.5f;

        // The extension is added here, so callers pass "Keys/Piano" without one; addFile() takes
        // the name as it is.
        const auto target = file (relativePath + presetFileExtension);
        EXPECT_TRUE (writePresetFile (target, preset)) << relativePath;
        return target;
    }

    juce::File TestBank::addFile (const juce::String& relativePath, const juce::String& content)
    {
        const auto target = file (relativePath);
        // replaceWithText() makes no folders, so missing parents have to exist first.
        target.getParentDirectory().createDirectory();
        EXPECT_TRUE (target.replaceWithText (content)) << relativePath;
        return target;
    }

    void TestBank::addManyPresets (const juce::String& relativeFolder, int count)
    {
        // The writer syncs every file; plain copies of its output are far quicker.
        const auto first = addPreset (relativeFolder + "/Preset 1", "generated", { "bulk" });
        juce::MemoryBlock bytes;
        ASSERT_TRUE (first.loadFileAsData (bytes));

        // Number 1 is already written, even for a count of 0; a count of 3 adds "Preset 2" and
        // "Preset 3".
        for (int i = 2; i <= count; ++i)
        {
            const auto target = file (relativeFolder).getChildFile ("Preset " + juce::String (i) + presetFileExtension);
            ASSERT_TRUE (target.replaceWithData (bytes.getData(), bytes.getSize()));
        }
    }

    void setLastWriteTimeMs (const juce::File& file, juce::int64 msSince1970)
    {
        // UTIME_OMIT leaves the access time alone. 1500 ms becomes 1 s plus 500000000 ns; a
        // negative remainder would be refused, so times start at 1970.
        const timespec times[2] = { { 0, UTIME_OMIT },
                                    { (time_t) (msSince1970 / 1000), (long) (msSince1970 % 1000) * 1000000L } };
        ASSERT_EQ (::utimensat (AT_FDCWD, file.getFullPathName().toRawUTF8(), times, 0), 0) << file.getFullPathName();
    }

    void keepPicture (const juce::Image& image, const juce::String& fileName)
    {
        const auto dir = juce::SystemStats::getEnvironmentVariable ("K36_SNAPSHOT_DIR", {});
        const auto folder = dir.isNotEmpty() ? juce::File (dir) : testHome().getChildFile ("pictures");
        ASSERT_TRUE (folder.createDirectory().wasOk()) << folder.getFullPathName();

        const auto target = folder.getChildFile (fileName);
        // FileOutputStream appends to an existing file, so an old picture must go first.
        target.deleteFile();
        juce::FileOutputStream out { target };
        ASSERT_TRUE (out.openedOk()) << target.getFullPathName();
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
}
