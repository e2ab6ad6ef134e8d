// Every way a write of the browser's own can fail, each refusal built from the
// file system: a locked file (the owner's write bit, which the writer checks
// itself, so it holds even for root), a folder where a file must go, the
// trash's files folder as a plain file.

#include "tests/browser/BrowserFixture.h"
#include "tests/browser/BankOpsTestHelpers.h"
#include "tests/browser/BankTestHelpers.h"

#include "presets/DefaultPreset.h"
#include "presets/Favourites.h"
#include "presets/PresetFile.h"
#include "presets/PresetRoles.h"

#include <sys/stat.h>

namespace
{
    using k36test::BrowserFixture;

    using Bytes = std::vector<char>;

    // Every file below the bank root with its bytes (folders end in "/" and hold none).
    std::map<juce::String, Bytes> bankContents (const juce::File& root)
    {
        // Keyed by relative path, so two snapshots compare equal with == whatever order the
        // directory iterator gives the entries in.
        std::map<juce::String, Bytes> contents;

        for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFilesAndDirectories))
        {
            Bytes bytes;
            juce::MemoryBlock data;

            // An empty or unreadable file is listed with no bytes, just like a folder. The slash
            // in the key tells them apart, so a file replaced by a folder of the same name still
            // counts as a change.
            if (! entry.isDirectory() && entry.getFile().loadFileAsData (data) && data.getSize() > 0)
                bytes.assign (static_cast<const char*> (data.getData()), static_cast<const char*> (data.getData()) + data.getSize());

            contents[entry.getFile().getRelativePathFrom (root) + (entry.isDirectory() ? "/" : "")] = std::move (bytes);
        }

        return contents;
    }

    // Mode 0444 takes the write bit from the file only, so its folder still lets it be renamed or
    // deleted. A failed ASSERT in a void helper like this one leaves just the helper, so a caller
    // that must stop has to ask HasFatalFailure() itself.
    void lock (const juce::File& file)
    {
        ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0444), 0) << file.getFullPathName();
    }

    // freshBank() and the destructor delete this path with everything in it, so the home directory
    // JUCE reports must be one the tests may empty.
    juce::File trashFiles()
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share/Trash/files");
    }

    // Rebuilds the bank by hand, because one test here runs many cases in a single fixture and
    // each case leaves locked files, a blocked trash or a loaded preset behind.
    class BrowserWriteFailure : public BrowserFixture
    {
    protected:
        // Runs before the base class's destructor, while root still exists, so the base gets the
        // bank back with its normal permissions. The trash path may be a plain file by now;
        // deleteRecursively() removes that as well.
        ~BrowserWriteFailure() override
        {
            trashFiles().deleteRecursively();
            unlockAll();
        }

        // Folders need the execute bit to be entered, hence 0755 for them and 0644 for files.
        void unlockAll()
        {
            for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFilesAndDirectories))
                ::chmod (entry.getFile().getFullPathName().toRawUTF8(), entry.isDirectory() ? 0755 : 0644);
        }

        // A fresh bank with "Warm" and the folder "Keys" holding "Piano"; nothing loaded.
        void freshBank()
        {
            // The access object goes before the browser it looks into, and both go before the
            // files they show. showAtDesignSize() at the end brings up a new browser.
            testAccess.reset();
            browser.reset();
            unlockAll();

            // Deletes the children one by one, not root, because the fixture keeps using the same
            // root folder.
            for (const auto& child : root.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
                child.deleteRecursively();

            saveFavourites ({});
            trashFiles().deleteRecursively();
            // The processor lives on from case to case, so whatever the last one loaded,
            // snapshotted or switched has to be cleared by hand before the new browser reads it.
            processor.clearLoadedPreset();
            processor.clearRescueSnapshot();
            setChannelMode (0);

            // The presets must be on disk before the browser is shown, or the first listing would
            // lack the rows that the tests select.
            warm = addPreset ("Warm", "Round lows", { "soft" });
            addPreset ("Keys/Piano");
            showAtDesignSize();
        }

        // Finds the row by full path, so the tests don't depend on the sort order. A path that
        // isn't listed gives index -1, which is no row.
        void selectRow (const juce::File& preset)
        {
            access().presetList().selectRow (access().rows().indexOf (preset.getFullPathName()));
        }

        // triggerClick() only posts a message; the button's handler has not run until the posted
        // messages are delivered.
        void clickOk()
        {
            access().savePanel().okButton.triggerClick();
            ASSERT_TRUE (k36test::runPostedMessages());
        }

        juce::File warm;
    };

    // Runs each case in the same steps: fresh bank, setUp, a record of files, loaded preset, shown
    // name and favourites, then act. Afterwards the status text must carry the message and the
    // whole record must be unchanged.
    TEST_F (BrowserWriteFailure, EachFailureIsOneMessageAndChangesNothing)
    {
        // What is on screen after the refusal. With saveOpen the save panel stays, so the user can
        // try again with the text still there; with the other two it must be hidden, and noneOpen
        // also requires the warning panel to be gone.
        enum class Panel { saveOpen, saveClosed, noneOpen };
        using exactly = juce::String;

        // The record is taken between setUp and act, so a blocking folder made in setUp belongs to
        // the "before" state and is not mistaken for a change made by the browser.
        struct Case
        {
            const char* what;
            std::function<void()> setUp;    // builds the refusal and opens what the user opens
            std::function<void()> act;      // the user's OK
            juce::String message;           // the whole message; empty: only the "PRESET - " start is fixed
            Panel panel;
        };

        // This table is built before the first freshBank(), when warm is still an empty File. The
        // lambdas therefore capture by reference and read warm only when they run.
        const Case cases[] =
        {
            { "SAVE: the write before the rename to the role name",
              [&] { k36test::loadFromBank (processor, warm); setChannelMode (1); lock (warm);
                    // Channel mode 1 gives "Warm" a different role name, so this save would go on
                    // to a rename. The locked file stops it at the write, and the unchanged
                    // snapshot proves that the rename was not done either.
                    access().openSavePanel (false); },
              [&] { clickOk(); }, {}, Panel::saveOpen },

            { "SAVE: the plain write",
              [&] { k36test::loadFromBank (processor, warm); lock (warm); access().openSavePanel (false); },
              [&] { clickOk(); }, {}, Panel::saveOpen },

            { "SAVE AS: a folder has the new preset's file name",
              [&] { ASSERT_TRUE (root.getChildFile ("Cold.K36Preset").createDirectory().wasOk());
                    // The argument true opens the panel for SAVE AS, false for SAVE. The false
                    // given to setText() keeps the editor from sending a text change message.
                    access().openSavePanel (true); access().savePanel().nameEditor.setText ("Cold", false); },
              [&] { clickOk(); }, {}, Panel::saveOpen },

            { "SAVE: the host restored a state without a loaded preset while the panel was open",
              [&] { k36test::loadFromBank (processor, warm); access().openSavePanel (false);
                    // A new processor has no preset loaded, so restoring its state takes the
                    // loaded preset away while the panel still offers to overwrite it.
                    PluginProcessor fresh;
                    juce::MemoryBlock state;
                    fresh.getStateInformation (state);
                    processor.setStateInformation (state.getData(), (int) state.getSize()); },
              [&] { clickOk(); },
              exactly ("PRESET - there is nothing loaded to overwrite any more (the host restored this session's state). "
                       "Use SAVE AS."),
              Panel::saveClosed },

            { "RENAME: a folder took the new name",
              [&] { ASSERT_TRUE (root.getChildFile ("Cold.K36Preset").createDirectory().wasOk());
                    selectRow (warm); access().button ("RENAME").triggerClick();
                    // The panel opens only when the posted click is delivered, so this must come
                    // before the new name is typed into it.
                    ASSERT_TRUE (k36test::runPostedMessages());
                    access().savePanel().nameEditor.setText ("Cold", false); },
              [&] { clickOk(); },
              exactly ("PRESET - could not rename that file to \"Cold\". Something took that name just now, "
                       "or the folder refused the write. Nothing was renamed."),
              Panel::saveOpen },

            { "EDIT DESCRIPTION AND TAGS: the rewrite",
              [&] { lock (warm); selectRow (warm); access().editDetailsPressed();
                    access().savePanel().descriptionEditor.setText ("Brighter now", false); },
              [&] { clickOk(); },
              exactly ("PRESET - could not update that preset's description and tags."), Panel::saveOpen },

            { "startup default: the write",
              [&] { const auto defaultFile = addPreset ("Default"); lock (defaultFile); browser->refreshLists(); },
              [&] { access().saveStartupDefault(); },
              exactly ("PRESET - could not write the startup default."), Panel::noneOpen },

            { "DELETE: the trash refuses the preset",
              [&] { ASSERT_TRUE (trashFiles().getParentDirectory().createDirectory().wasOk());
                    // A plain file where the trash needs its files folder makes the move to the
                    // trash fail. The parent is created first, since a file cannot be written into
                    // a folder that doesn't exist.
                    ASSERT_TRUE (trashFiles().replaceWithText ("not a folder"));
                    selectRow (warm); access().button ("DELETE").triggerClick();
                    ASSERT_TRUE (k36test::runPostedMessages());
                    ASSERT_TRUE (access().warningPanel().isVisible()); },
              [&] { access().warningPanel().okButton.triggerClick(); ASSERT_TRUE (k36test::runPostedMessages()); },
              {}, Panel::noneOpen },

            { "DELETE: the trash refuses the folder",
              [&] { ASSERT_TRUE (trashFiles().getParentDirectory().createDirectory().wasOk());
                    ASSERT_TRUE (trashFiles().replaceWithText ("not a folder"));
                    access().showFolder (access().folders().indexOf (root.getChildFile ("Keys").getFullPathName()));
                    // The folder is deleted by key press and the preset above by button, yet both
                    // must stop at the warning panel. The refusal can only come after its OK.
                    ASSERT_TRUE (access().key (juce::KeyPress (juce::KeyPress::deleteKey), &access().folderList()));
                    ASSERT_TRUE (access().warningPanel().isVisible()); },
              [&] { access().warningPanel().okButton.triggerClick(); ASSERT_TRUE (k36test::runPostedMessages()); },
              {}, Panel::noneOpen },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            freshBank();
            c.setUp();
            // Stops the test if an ASSERT failed inside freshBank(), lock() or setUp, since each
            // of those returned only from its own function. Without it, act would run against a
            // refusal that was never built.
            ASSERT_FALSE (HasFatalFailure());

            const auto bankBefore = bankContents (root);
            const auto loadedPathBefore = processor.getLoadedPresetPath();
            const auto loadedNameBefore = processor.getLoadedPresetName();
            const auto shownNameBefore = access().loadedName();
            const auto starsBefore = loadFavourites();

            c.act();

            const auto message = access().statusText();
            EXPECT_TRUE (message.startsWith ("PRESET - ")) << message;

            if (c.message.isNotEmpty())
            {
                EXPECT_EQ (message, c.message);
            }

            EXPECT_EQ (access().savePanel().isVisible(), c.panel == Panel::saveOpen);

            if (c.panel == Panel::noneOpen)
            {
                EXPECT_FALSE (access().warningPanel().isVisible());
            }

            // Compared inside EXPECT_TRUE, so a failure prints the short text and not the bytes of
            // every preset.
            EXPECT_TRUE (bankContents (root) == bankBefore) << "the bank changed";
            EXPECT_EQ (processor.getLoadedPresetPath(), loadedPathBefore);
            EXPECT_EQ (processor.getLoadedPresetName(), loadedNameBefore);
            // The name the browser shows is checked apart from the processor's, because either
            // could change without the other.
            EXPECT_EQ (access().loadedName(), shownNameBefore);
            EXPECT_EQ (loadFavourites(), starsBefore);
        }
    }

    // The two failures that still leave something done behind them.
    TEST_F (BrowserWriteFailure, SavedButNotRenamedRecordsTheOldFile)
    {
        freshBank();
        k36test::loadFromBank (processor, warm);
        setChannelMode (1);
        const auto midName = applyRoleToName ("Warm", true, 1);
        // If the role left the name as it was, SAVE would have nothing to rename and the test
        // would prove nothing.
        ASSERT_NE (midName, "Warm");
        // The folder takes the exact file name that the rename needs, while "Warm.K36Preset"
        // itself stays writable. So the write succeeds and only the rename fails.
        ASSERT_TRUE (root.getChildFile (midName + presetFileExtension).createDirectory().wasOk());
        std::vector<juce::String> loads;
        browser->onPresetLoaded = [&loads] (const juce::String& name) { loads.push_back (name); };

        access().openSavePanel (false);
        // Shows that the panel has already put in the role name, so clicking OK asks for the write
        // and the rename together.
        ASSERT_EQ (access().savePanel().nameEditor.getText(), midName);
        const auto bytesBefore = bankContents (root).at ("Warm.K36Preset");
        clickOk();

        EXPECT_EQ (access().statusText(), "PRESET - saved, but could not rename the file to \"" + midName
                                          + "\" (something took that name, or permissions). The name will follow on the next save.");
        EXPECT_FALSE (access().savePanel().isVisible());
        EXPECT_EQ (processor.getLoadedPresetPath(), warm.getFullPathName());
        EXPECT_EQ (processor.getLoadedPresetName(), "Warm");
        EXPECT_EQ (access().loadedName(), "Warm");
        // The save counts as a load of the old name: the callback comes exactly once, and not with
        // the name that was refused.
        EXPECT_EQ (loads, std::vector<juce::String> { "Warm" });
        EXPECT_TRUE (root.getChildFile (midName + presetFileExtension).isDirectory());

        // The sound went into the old file, whose new time is recorded: the next SAVE is not refused.
        EXPECT_FALSE (bankContents (root).at ("Warm.K36Preset") == bytesBefore);
        // With the folder out of the way, the second SAVE can write and then rename, which also
        // bears out the promise in the message that the name will follow.
        ASSERT_TRUE (root.getChildFile (midName + presetFileExtension).deleteRecursively());
        access().openSavePanel (false);
        clickOk();
        EXPECT_TRUE (root.getChildFile (midName + presetFileExtension).existsAsFile()) << access().statusText();
    }

    // Renaming needs write permission on the folder, not on the file. A locked file can therefore
    // take its new name while the rewrite of its contents is refused, which gives the half-done
    // result this test wants.
    TEST_F (BrowserWriteFailure, ARenamedPresetWhoseContentsCannotBeRewrittenSaysSo)
    {
        freshBank();
        lock (warm);
        const auto bytesBefore = bankContents (root).at ("Warm.K36Preset");
        selectRow (warm);
        access().button ("RENAME").triggerClick();
        ASSERT_TRUE (k36test::runPostedMessages());
        access().savePanel().nameEditor.setText ("Cold", false);
        access().savePanel().descriptionEditor.setText ("Icy", false);
        clickOk();

        EXPECT_EQ (access().statusText(), "PRESET - renamed to Cold, but could not update the file's contents - "
                                          "its description and tags are still the old ones.");
        EXPECT_FALSE (warm.exists());
        const auto after = bankContents (root);
        // Asserted before at(), which throws when the key is missing.
        ASSERT_EQ (after.count ("Cold.K36Preset"), 1u);
        // Equal bytes mean that "Icy" was not written, not even in part.
        EXPECT_TRUE (after.at ("Cold.K36Preset") == bytesBefore);
    }
}
