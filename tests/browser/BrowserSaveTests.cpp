// SAVE and SAVE AS through the browser's save panel: what opens, what is
// written or renamed, the loaded-preset record, and every refusal.

#include "tests/browser/BrowserFixture.h"
#include "tests/browser/BankOpsTestHelpers.h"
#include "tests/browser/BankTestHelpers.h"
#include "tests/browser/NameTakenBeforeRename.h"

#include "editor/widgets/UiPalette.h"
#include "presets/DefaultPreset.h"
#include "presets/Favourites.h"
#include "presets/PresetFile.h"
#include "presets/PresetRoles.h"
#include "presets/PresetSavePlan.h"
#include "platform/FileTimes.h"

#include <cerrno>
#include <functional>
#include <sys/mount.h>

namespace
{
    using k36test::BrowserFixture;

    // Runs SAVE and SAVE AS from the bank on disk to the written file: a test adds presets, loads
    // one, opens the panel, edits its fields, presses OK and compares the status line, the files
    // and the processor's loaded-preset path. openSavePanel takes false for SAVE over the loaded
    // preset and true for SAVE AS into the folder shown. The path and file time recorded at load
    // decide what a later SAVE may overwrite, so the load has to come before the panel opens.
    // After OK, a hidden panel means the save was accepted and a visible one that it was refused.
    class BrowserSave : public BrowserFixture
    {
    protected:
        // A shown browser with that preset loaded, on an instance running in that channel mode.
        void loadAndShow (const juce::File& preset, int mode = 0)
        {
            // The load comes before the mode because loading a preset can itself set the channel
            // mode, as the panel's role hint says. Setting the mode afterwards makes sure that the
            // test runs in the mode it asked for.
            k36test::loadFromBank (processor, preset);
            setChannelMode (mode);
            showAtDesignSize();
        }

        juce::File presetNamed (const juce::String& name, const juce::File& folder = {}) const
        {
            // A default-constructed File stands for "no folder given" and selects the bank root.
            // With keys passed in, the name "Bright" gives Bright plus the preset extension inside
            // Keys.
            return (folder == juce::File() ? root : folder).getChildFile (name + presetFileExtension);
        }

        VLBankBrowser::SavePanel& panel() { return access().savePanel(); }

        static juce::MemoryBlock bytesOf (const juce::File& file)
        {
            // The helper returns a value, so it can't use ASSERT, which needs a void function. A
            // failed read marks the test as failed and still returns what was loaded.
            juce::MemoryBlock data;
            EXPECT_TRUE (file.loadFileAsData (data)) << file.getFullPathName();
            return data;
        }
        const juce::String& status()      { return access().statusText(); }
    };

    // The three refusals run in sequence on one browser, and each leaves the panel hidden, so the
    // next call starts from a closed panel. Each status text differs from the one before it, which
    // shows that the later refusals set their own message.
    TEST_F (BrowserSave, RefusalsBeforeThePanelOpens)
    {
        addFolder ("Keys");
        const auto gone = addPreset ("Gone");
        showAtDesignSize();

        access().openSavePanel (false);
        EXPECT_EQ (status(), "PRESET - nothing loaded to overwrite. Use SAVE AS (or load a preset first).");
        EXPECT_FALSE (panel().isVisible());

        k36test::loadFromBank (processor, gone);
        // Deleting the file after the load leaves the processor with a path that leads nowhere.
        // This is a different state from nothing being loaded, and it has its own message.
        ASSERT_TRUE (gone.deleteFile());
        access().openSavePanel (false);
        EXPECT_EQ (status(), describeMissingLoadedPreset (gone));
        EXPECT_FALSE (panel().isVisible());

        access().showFavourites();
        access().openSavePanel (true);
        EXPECT_EQ (status(), "PRESET - pick a folder on the left to save into; Favourites is a view, not a folder. "
                             "SAVE (overwrite the loaded preset) still works from here.");
        EXPECT_FALSE (panel().isVisible());
    }

    // Channel mode 0 offers no role: the role toggle stays hidden and the stored file has hasRole
    // unset, which the status line calls a tone preset.
    TEST_F (BrowserSave, SaveOnAStereoInstanceOverwritesTheLoadedPresetAsATonePreset)
    {
        const auto warm = addPreset ("Warm", "Round lows", { "bass", "soft" });
        loadAndShow (warm);

        access().openSavePanel (false);
        ASSERT_TRUE (panel().isVisible());
        EXPECT_TRUE (panel().nameEditor.isReadOnly());
        EXPECT_EQ (panel().nameEditor.getText(), "Warm");
        EXPECT_EQ (panel().nameLabel.getText(), "NAME (fixed - a different name is SAVE AS or RENAME)");
        EXPECT_FALSE (panel().modeToggle.isVisible());
        EXPECT_EQ (panel().hintText, "Role: none - loading will set instances to STEREO / MONO");
        EXPECT_EQ (panel().descriptionEditor.getText(), "Round lows");
        EXPECT_EQ (panel().tagsEditor.getText(), "bass, soft");
        // The two counters run in opposite directions. Tags count up towards the limit, so two
        // tags read "2 / 12", while the description shows what is left: "Round lows" has 10
        // characters, and 200 - 10 gives 190.
        EXPECT_EQ (panel().tagsCounter.getText(), "2 / 12");
        EXPECT_EQ (panel().descriptionCounter.getText(), "190");

        panel().descriptionEditor.setText ("Round lows, more air", true);
        access().pressSaveOk();

        EXPECT_EQ (status(), "PRESET - saved Warm (tone preset)");
        EXPECT_FALSE (panel().isVisible());
        EXPECT_FALSE (processor.getRescueSnapshot().available);
        EXPECT_EQ (processor.getLoadedPresetPath(), warm.getFullPathName());
        EXPECT_EQ (access().loadedName(), "Warm");

        PresetData stored;
        // The file is read back from disk, so the check covers what was written and not what the
        // panel still holds. The tags were not edited and must come through the rewrite unchanged.
        ASSERT_TRUE (readPresetFile (warm, stored));
        EXPECT_EQ (stored.note, "Round lows, more air");
        EXPECT_EQ (stored.tags, juce::StringArray ({ "bass", "soft" }));
        EXPECT_FALSE (stored.hasRole);
    }

    // Goes there and back: in mode 1 the panel proposes the name with the MID role, and saving
    // moves Warm to it; with the toggle off, the next SAVE moves the file back to Warm. After each
    // step the old name must be gone, or the bank would hold two copies.
    TEST_F (BrowserSave, SaveWithARoleRenamesTheFileAndItsStarFollows)
    {
        const auto warm = addPreset ("Warm");
        juce::String error;
        // The star is set while the file is still called Warm. The list compared after the save
        // must hold the new path and nothing else, so a leftover entry for the old name would fail
        // the test too.
        ASSERT_TRUE (toggleFavourite (warm, error));
        loadAndShow (warm, 1);

        access().openSavePanel (false);
        const auto midName = applyRoleToName ("Warm", true, 1);
        EXPECT_TRUE (panel().modeToggle.isVisible());
        EXPECT_TRUE (panel().modeToggle.getToggleState());
        EXPECT_EQ (panel().hintText, "Role: MID  (loading will set instances to MID)");
        EXPECT_EQ (panel().nameEditor.getText(), midName);

        access().pressSaveOk();

        const auto renamed = presetNamed (midName);
        EXPECT_EQ (status(), "PRESET - saved " + midName + " (role MID)");
        EXPECT_FALSE (warm.exists());
        ASSERT_TRUE (renamed.existsAsFile());
        EXPECT_EQ (processor.getLoadedPresetPath(), renamed.getFullPathName());
        EXPECT_EQ (getFavouriteFiles(), juce::StringArray (renamed.getFullPathName()));
        EXPECT_EQ (access().presetList().getSelectedRow(), access().rows().indexOf (renamed.getFullPathName()));

        // Toggle off: no role is stored and the file takes the bare name back.
        access().openSavePanel (false);
        // The synchronous notification runs the toggle's handler inside this call, so the name
        // field is already recomputed when the next line reads it. No messages need to be pumped
        // in between.
        panel().modeToggle.setToggleState (false, juce::sendNotificationSync);
        EXPECT_EQ (panel().nameEditor.getText(), "Warm");
        access().pressSaveOk();

        EXPECT_EQ (status(), "PRESET - saved Warm (tone preset)");
        EXPECT_TRUE (warm.existsAsFile());
        EXPECT_FALSE (renamed.exists());

        PresetData stored;
        ASSERT_TRUE (readPresetFile (warm, stored));
        EXPECT_FALSE (stored.hasRole);
    }

    // The Default is the exception to the rename that a role brings. SAVE under mode 2 creates a
    // second file with the role in its name and makes that the loaded preset, while the Default
    // keeps its name and its bytes.
    TEST_F (BrowserSave, SaveOverTheDefaultWithARoleLeavesTheStartupDefaultAlone)
    {
        const auto defaultFile = addPreset ("Default");
        ASSERT_TRUE (isDefaultPresetFile (defaultFile));
        // The bytes are taken before the load, so the later comparison covers loading, opening the
        // panel and saving together.
        const auto before = bytesOf (defaultFile);
        loadAndShow (defaultFile, 2);

        access().openSavePanel (false);
        access().pressSaveOk();

        const auto sideName = applyRoleToName ("Default", true, 2);
        const auto created = presetNamed (sideName);
        EXPECT_EQ (status(), "PRESET - saved " + sideName + " - your startup Default is kept unchanged");
        EXPECT_TRUE (created.existsAsFile());
        EXPECT_EQ (bytesOf (defaultFile), before);
        EXPECT_EQ (processor.getLoadedPresetPath(), created.getFullPathName());
    }

    TEST_F (BrowserSave, SaveAsWritesIntoTheCurrentFolderAndRefusesBadOrTakenNames)
    {
        const auto keys = addFolder ("Keys");
        addPreset ("Keys/Taken");
        showAtDesignSize();
        // showFolder takes a position in folders(), which lists full paths. Making Keys the
        // current folder decides where SAVE AS writes, and it is also why the name "Taken"
        // collides below.
        access().showFolder (access().folders().indexOf (keys.getFullPathName()));

        access().openSavePanel (true);
        ASSERT_TRUE (panel().isVisible());
        EXPECT_FALSE (panel().nameEditor.isReadOnly());
        EXPECT_EQ (panel().nameLabel.getText(), "NAME");
        EXPECT_TRUE (panel().nameEditor.isEmpty());

        struct Case { juce::String name; bool refusedByName; };
        // An empty name, a name with a path separator and a name already used in Keys are tried in
        // turn. Each refusal leaves the panel open, so the next name goes into the same panel
        // without opening it again.
        for (const auto& c : { Case { "", true }, Case { "a/b", true }, Case { "Taken", false } })
        {
            panel().nameEditor.setText (c.name, false);
            access().pressSaveOk();
            EXPECT_TRUE (status().startsWith ("PRESET - ")) << c.name;
            EXPECT_TRUE (panel().isVisible()) << c.name;
        }

        // Blanks around the name are trimmed, so the file is called Bright. The tag text "air, ,
        // keys " splits into three parts; the blank one is dropped and the others are trimmed,
        // which leaves air and keys.
        panel().nameEditor.setText ("  Bright  ", false);
        panel().tagsEditor.setText ("air, , keys ", false);
        access().pressSaveOk();

        const auto bright = presetNamed ("Bright", keys);
        EXPECT_EQ (status(), "PRESET - saved Bright (tone preset)");
        EXPECT_FALSE (panel().isVisible());
        EXPECT_EQ (processor.getLoadedPresetPath(), bright.getFullPathName());

        PresetData stored;
        ASSERT_TRUE (readPresetFile (bright, stored));
        EXPECT_EQ (stored.tags, juce::StringArray ({ "air", "keys" }));
    }

    // Another instance creates the new name between the plan's look and the
    // write: that file stays, and the save is refused as the plan refuses a
    // taken name.
    TEST_F (BrowserSave, ANewNameTakenJustBeforeTheWriteIsNeverReplaced)
    {
        // Both cases end in a file name that does not exist yet, but by different routes: SAVE AS
        // takes the name typed into the panel, while SAVE of the Default in mode 2 gets its name
        // from the role. Nothing is typed in the second case, so the name the panel proposes is
        // the one used.
        struct Case { const char* what; bool saveAs; int mode; juce::String name; };
        const Case cases[] = {
            { "SAVE AS", true, 0, "Bright" },
            { "SAVE of the Default under a role", false, 2, applyRoleToName ("Default", true, 2) },
        };

        const auto defaultFile = addPreset ("Default");

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            loadAndShow (defaultFile, c.mode);
            access().showFolder (0);
            const auto target = presetNamed (c.name);
            target.deleteFile();

            access().openSavePanel (c.saveAs);
            if (c.saveAs)
                panel().nameEditor.setText (c.name, false);

            // Asks the plan first, with the inputs the save is expected to use, to show that the
            // name is free at this moment. If the plan refused already, the refusal after OK would
            // say nothing about a file that arrives between plan and write.
            const auto planned = planPresetSave (defaultFile, processor.loadedPresetModTimeMs, root, c.saveAs, c.name);
            ASSERT_TRUE (planned.error.isEmpty()) << planned.error;

            {
                // The helper puts the other file in place during the save, and its scope is
                // limited to this one press of OK. happened() confirms that it really stepped in;
                // without that check, a save that never reached the rename could go unnoticed.
                const k36test::NameTakenBeforeRename other (target, "the other instance's preset");
                access().pressSaveOk();
                ASSERT_TRUE (other.happened());
            }

            EXPECT_EQ (target.loadFileAsString(), "the other instance's preset");
            // The same plan call as before now finds the target on disk and returns an error. The
            // status must carry exactly that text, so a name lost at the last moment reads like
            // one that was taken from the start.
            EXPECT_EQ (status(), planPresetSave (defaultFile, processor.loadedPresetModTimeMs, root, c.saveAs, c.name).error);
            // The comparison above would also hold if both texts were empty, so this line demands
            // a real message.
            EXPECT_TRUE (status().isNotEmpty());
            EXPECT_TRUE (panel().isVisible());
            EXPECT_EQ (processor.getLoadedPresetPath(), defaultFile.getFullPathName());
            EXPECT_EQ (root.findChildFiles (juce::File::findFiles, false, "*_temp*").size(), 0) << "no temporary left";
        }
    }

    TEST_F (BrowserSave, OverLongDescriptionsAndTooManyTagsAreReportedAndThePanelStaysOpen)
    {
        const auto warm = addPreset ("Warm");
        loadAndShow (warm);
        const auto& p = UiPalette::get();

        access().openSavePanel (false);
        // One character over the limit: the counter shows 200 - 201 = -1 and changes to the
        // warning colour, palette entry 42, which the tags counter shares.
        panel().descriptionEditor.setText (juce::String::repeatedString ("x", 201), true);
        ASSERT_TRUE (k36test::runPostedMessages());   // the editor's change message comes asynchronously
        EXPECT_EQ (panel().descriptionCounter.getText(), "-1");
        EXPECT_EQ (panel().descriptionCounter.findColour (juce::Label::textColourId), p[42]);

        // One snapshot serves both refusals below, so neither the long description nor the extra
        // tag may have changed a byte of the file.
        const auto before = bytesOf (warm);
        access().pressSaveOk();
        EXPECT_TRUE (status().startsWith ("PRESET - "));
        EXPECT_TRUE (panel().isVisible());
        EXPECT_EQ (bytesOf (warm), before);

        // The description has to be valid again before the tags are tested, or the second refusal
        // could still come from its length.
        panel().descriptionEditor.setText ("fine", true);
        juce::StringArray tags;
        // Makes the tags t0 to t12, which is 13 of them and one more than allowed.
        for (int i = 0; i < 13; ++i)
            tags.add ("t" + juce::String (i));
        panel().tagsEditor.setText (tags.joinIntoString (","), true);
        ASSERT_TRUE (k36test::runPostedMessages());
        EXPECT_EQ (panel().tagsCounter.getText(), "13 / 12");
        EXPECT_EQ (panel().tagsCounter.findColour (juce::Label::textColourId), p[42]);

        access().pressSaveOk();
        EXPECT_TRUE (status().startsWith ("PRESET - "));
        // A successful save also starts with "PRESET - ", so the prefix alone does not prove a
        // refusal. Ruling out the success text does.
        EXPECT_NE (status(), "PRESET - saved Warm (tone preset)");
        EXPECT_TRUE (panel().isVisible());
        EXPECT_EQ (bytesOf (warm), before);
    }

    TEST_F (BrowserSave, ASaveOverAFileChangedOnDiskIsRefusedWithThePlansMessage)
    {
        const auto warm = addPreset ("Warm");
        loadAndShow (warm);
        // The time is moved after the load, so the file no longer matches the time recorded in the
        // processor. Done before the load, the new time would simply be recorded and there would
        // be nothing to refuse.
        ASSERT_TRUE (warm.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::hours (1)));

        access().openSavePanel (false);
        access().pressSaveOk();

        EXPECT_EQ (status(), planPresetSave (warm, processor.loadedPresetModTimeMs, root, false, "Warm").error);
        EXPECT_TRUE (panel().isVisible());
    }

    // A failed write tells the user what stands in the way.
    TEST_F (BrowserSave, AFailedWriteSaysWhy)
    {
        const auto warm = addPreset ("Warm");
        const auto keys = addFolder ("Keys");
        loadAndShow (warm);

        // The file is locked only after it was loaded. The save gets as far as the write and fails
        // there, and the status must name the preset and the cause.
        ASSERT_TRUE (warm.setReadOnly (true));
        const auto before = bytesOf (warm);
        access().openSavePanel (false);
        access().pressSaveOk();
        EXPECT_EQ (status(), "PRESET - could not write that file. \"Warm\" is locked (read-only). Unlock it, then save again.");
        EXPECT_TRUE (panel().isVisible());
        EXPECT_EQ (bytesOf (warm), before);
        ASSERT_TRUE (warm.setReadOnly (false));

        // The folder chosen for SAVE AS turned into a file meanwhile.
        access().showFolder (access().folders().indexOf (keys.getFullPathName()));
        // The browser has already made Keys its current folder when the folder is replaced by a
        // file of the same name. The panel therefore still opens, and the problem shows up at the
        // write.
        ASSERT_TRUE (keys.deleteRecursively());
        ASSERT_TRUE (keys.replaceWithText ("not a folder"));
        access().openSavePanel (true);
        panel().nameEditor.setText ("Bright", false);
        access().pressSaveOk();
        EXPECT_EQ (status(), "PRESET - could not write that file. Its folder is missing, or a file stands where the folder should be.");
        EXPECT_TRUE (panel().isVisible());
    }

    // A folder of the bank on a small file system of its own, full or read-only.
    TEST_F (BrowserSave, AWriteOntoAFullOrReadOnlyFileSystemSaysSo)
    {
        // The flags go straight to mount: 0 gives a writable file system, which the test then
        // fills, and MS_RDONLY one that rejects every write. The reason is the part of the status
        // text that differs between the cases.
        struct Case { const char* what; unsigned long flags; juce::String reason; };
        const Case cases[] = {
            { "full",      0,         "The disk is full." },
            { "read-only", MS_RDONLY, "Its folder is on a read-only file system." },
        };

        juce::File folders[2];
        // Both folders exist before the browser is shown, so folders() lists them. Mounting over
        // one later keeps its path, and the lookup by path still finds it.
        for (int i = 0; i < 2; ++i)
            folders[i] = addFolder (juce::String ("Keys ") + cases[i].what);
        showAtDesignSize();

        for (int i = 0; i < 2; ++i)
        {
            const auto& c = cases[i];
            const auto& keys = folders[i];
            SCOPED_TRACE (c.what);
            const auto path = keys.getFullPathName().toStdString();

            // The size option caps the file system at 64 KiB, so it can be filled quickly. Where
            // mounting is refused, GTEST_SKIP returns from the whole test, and the remaining case
            // does not run either.
            if (::mount ("tmpfs", path.c_str(), "tmpfs", c.flags, "size=64k") != 0)
                GTEST_SKIP() << "mounting a small file system needs privileges (" << std::strerror (errno) << ")";

            // Declared only once the mount has succeeded, so it undoes a mount that exists. Its
            // destructor runs at the end of each pass and also when an ASSERT returns early, and
            // MNT_DETACH lets the unmount go through even while a file there is still open.
            struct Unmount { std::string at; ~Unmount() { ::umount2 (at.c_str(), MNT_DETACH); } } unmount { path };

            if (c.flags == 0)
            {
                // Fill it to the last block.
                juce::FileOutputStream filler (keys.getChildFile ("filler.bin"));
                ASSERT_TRUE (filler.openedOk());
                const juce::MemoryBlock chunk (1024, true);
                // Up to 256 chunks of 1 KiB would be 256 KiB, four times the space available, so
                // it is the failed write that ends the loop. The upper bound keeps it finite if no
                // write ever fails.
                for (int k = 0; k < 256 && filler.getStatus().wasOk(); ++k)
                    filler.write (chunk.getData(), chunk.getSize());
                // The stream buffers its writes, so the flush pushes out what is left before the
                // save is tried. The closing brace then closes the file, which stays there and
                // keeps the space occupied.
                filler.flush();
            }

            access().showFolder (access().folders().indexOf (keys.getFullPathName()));
            access().openSavePanel (true);
            panel().nameEditor.setText ("Bright", false);
            access().pressSaveOk();

            EXPECT_EQ (status(), "PRESET - could not write that file. " + c.reason);
            EXPECT_TRUE (panel().isVisible());
            // A failed write must not leave a file under the final name, not even a partial one.
            EXPECT_FALSE (keys.getChildFile ("Bright" + juce::String (presetFileExtension)).exists());
        }
    }

    TEST_F (BrowserSave, ReturnConfirmsEscapeClosesAndTheDescriptionKeepsReturnForItsLineBreak)
    {
        const auto warm = addPreset ("Warm");
        loadAndShow (warm);
        const juce::KeyPress returnKey (juce::KeyPress::returnKey);

        access().openSavePanel (false);
        // keyPressed returns true when the editor uses the key itself. The description turns
        // Return into a line break, and as Warm has no description its text is then exactly "\n".
        // The name and tags fields return false, which leaves the key for the browser to act on.
        EXPECT_TRUE (panel().descriptionEditor.keyPressed (returnKey));
        EXPECT_EQ (panel().descriptionEditor.getText(), "\n");
        EXPECT_FALSE (panel().nameEditor.keyPressed (returnKey));
        EXPECT_FALSE (panel().tagsEditor.keyPressed (returnKey));

        // Ctrl+S and the arrows stop at the open panel.
        EXPECT_TRUE (access().key (juce::KeyPress ('s', juce::ModifierKeys::ctrlModifier, 0), nullptr));
        EXPECT_TRUE (access().key (juce::KeyPress (juce::KeyPress::downKey), nullptr));
        EXPECT_TRUE (panel().isVisible());

        // Escape closes the panel without saving, and the empty status line shows that no save was
        // attempted.
        EXPECT_TRUE (access().key (juce::KeyPress (juce::KeyPress::escapeKey), nullptr));
        EXPECT_FALSE (panel().isVisible());
        EXPECT_TRUE (access().statusText().isEmpty());

        access().openSavePanel (false);
        EXPECT_TRUE (access().key (returnKey, nullptr));
        EXPECT_EQ (status(), "PRESET - saved Warm (tone preset)");
        EXPECT_FALSE (panel().isVisible());
    }
}

namespace
{
    // Covers the other jobs that share the save panel: renaming a preset, naming a new folder and
    // editing description and tags. One panel serves them all, so renamingPreset, namingFolder and
    // editingDetails tell which job it is open for, and the same OK or Return must carry out that
    // job.
    class BrowserPanelJobs : public k36test::BrowserFixture
    {
    protected:
        VLBankBrowser::SavePanel& panel() { return access().savePanel(); }
        int folderIndex (const juce::File& folder) { return access().folders().indexOf (folder.getFullPathName()); }
    };

    TEST_F (BrowserPanelJobs, RenameThroughThePanelMovesTheFileAndKeepsItLoaded)
    {
        const auto warm = addPreset ("Warm", "Round lows");
        showAtDesignSize();
        access().loadRow (0, false);

        // triggerClick posts the click as a message, so nothing has happened until the posted
        // messages run. Looking at the panel before that would find it still closed.
        access().button ("RENAME").triggerClick();
        ASSERT_TRUE (k36test::runPostedMessages());
        ASSERT_TRUE (panel().isVisible());
        EXPECT_TRUE (access().renamingPreset());
        EXPECT_EQ (panel().nameEditor.getText(), "Warm");
        EXPECT_EQ (panel().descriptionEditor.getText(), "Round lows");

        panel().nameEditor.setText ("Warmer", false);
        EXPECT_TRUE (access().key (juce::KeyPress (juce::KeyPress::returnKey), nullptr));

        const auto renamed = root.getChildFile (juce::String ("Warmer") + presetFileExtension);
        EXPECT_FALSE (panel().isVisible());
        EXPECT_FALSE (access().renamingPreset());
        EXPECT_TRUE (renamed.existsAsFile());
        EXPECT_FALSE (warm.exists());
        // The record of the loaded preset has to move along with the file, or the next SAVE would
        // look for Warm, which no longer exists.
        EXPECT_EQ (processor.getLoadedPresetPath(), renamed.getFullPathName());
        EXPECT_EQ (access().presetList().getSelectedRow(), access().rows().indexOf (renamed.getFullPathName()));
    }

    TEST_F (BrowserPanelJobs, RenameThatKeepsTheNameChangesOnlyTheDescription)
    {
        const auto warm = addPreset ("Warm", "Round lows", { "bass" });
        // Sets the file an hour back before the load, so the rewrite is certain to give it a
        // different time from the one recorded. Without the gap, both times could fall on the same
        // tick and the SAVE at the end would pass even with a stale record.
        ASSERT_TRUE (warm.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1)));
        showAtDesignSize();
        access().loadRow (0, false);

        access().button ("RENAME").triggerClick();
        ASSERT_TRUE (k36test::runPostedMessages());
        ASSERT_TRUE (panel().isVisible());
        panel().descriptionEditor.setText ("Rounder lows", false);
        EXPECT_TRUE (access().key (juce::KeyPress (juce::KeyPress::returnKey), nullptr));

        EXPECT_EQ (access().statusText(), "PRESET - renamed to Warm");
        EXPECT_FALSE (panel().isVisible());
        PresetData stored;
        ASSERT_TRUE (readPresetFile (warm, stored));
        EXPECT_EQ (stored.note, "Rounder lows");
        EXPECT_EQ (stored.tags, juce::StringArray ("bass"));

        // The rewrite was this instance's own: SAVE goes ahead.
        access().openSavePanel (false);
        access().pressSaveOk();
        EXPECT_EQ (access().statusText(), "PRESET - saved Warm (tone preset)");
    }

    // A tag or description change of the loaded preset is this instance's
    // own write, not a change on disk: the next SAVE goes ahead.
    TEST_F (BrowserPanelJobs, TaggingTheLoadedPresetLeavesItSaveable)
    {
        struct Case { const char* what; std::function<void (const juce::File&)> tag; };
        // Menu ids from 100 on stand for positions in the tag list handed over, so 101 picks index
        // 1, "Air". Id 1 opens the description and tags panel instead. Both routes must end with
        // the same two tags in the file.
        const Case cases[] = {
            { "a tag from the menu", [this] (const juce::File& f) { access().tagsMenuResult (f, { "dark", "Air" }, 101); } },
            { "the description and tags panel", [this] (const juce::File& f)
              {
                  access().tagsMenuResult (f, {}, 1);
                  ASSERT_TRUE (access().editingDetails());
                  panel().tagsEditor.setText ("dark, Air", false);
                  access().pressSaveOk();
              } },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            // Each case gets a new browser and writes Warm again with the tag "dark" alone, so the
            // second case really adds "Air" instead of finding it there from the first.
            testAccess.reset();
            browser.reset();
            const auto warm = addPreset ("Warm", "Round.", { "dark" });
            ASSERT_TRUE (warm.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1)));
            showAtDesignSize();
            access().loadRow (0, false);
            const auto recordedTime = processor.loadedPresetModTimeMs;

            c.tag (warm);
            PresetData stored;
            ASSERT_TRUE (readPresetFile (warm, stored));
            ASSERT_EQ (stored.tags, juce::StringArray ({ "dark", "Air" }));
            // Guards the point of the test: if the file time had not moved, the SAVE below would
            // succeed whether or not the record was brought up to date.
            ASSERT_NE (platform::lastWriteTimeMsOrZero (warm), recordedTime) << "the file time moved on";

            access().openSavePanel (false);
            access().pressSaveOk();
            EXPECT_EQ (access().statusText(), "PRESET - saved Warm (tone preset)");
        }
    }

    TEST_F (BrowserPanelJobs, NewFolderAndDetailsThroughThePanel)
    {
        const auto keys = addFolder ("Keys");
        const auto piano = addPreset ("Keys/Piano", "old");
        showAtDesignSize();
        // The folder shown is the parent of the new one, which is why Soft is expected inside
        // Keys.
        access().showFolder (folderIndex (keys));

        access().button ("NEW FOLDER").triggerClick();
        ASSERT_TRUE (k36test::runPostedMessages());
        ASSERT_TRUE (access().namingFolder());
        // A folder has no description or tags, so this job hides both fields. The details job
        // further down checks that they are back, since the panel is the same object.
        EXPECT_FALSE (panel().descriptionEditor.isVisible());
        EXPECT_FALSE (panel().tagsEditor.isVisible());
        panel().nameEditor.setText ("Soft", false);
        access().pressSaveOk();
        EXPECT_TRUE (keys.getChildFile ("Soft").isDirectory());
        EXPECT_FALSE (panel().isVisible());

        // The next job opens with the plain layout again.
        access().showFolder (folderIndex (keys));
        access().presetList().selectRow (access().rows().indexOf (piano.getFullPathName()));
        access().tagsMenuResult (piano, {}, 1);   // "More tags...": the description and tags editor
        ASSERT_TRUE (access().editingDetails());
        EXPECT_TRUE (panel().descriptionEditor.isVisible());
        EXPECT_TRUE (panel().nameEditor.isReadOnly());

        panel().descriptionEditor.setText ("new words", false);
        panel().tagsEditor.setText ("keys, soft", false);
        access().pressSaveOk();

        PresetData stored;
        ASSERT_TRUE (readPresetFile (piano, stored));
        EXPECT_EQ (stored.note, "new words");
        EXPECT_EQ (stored.tags, juce::StringArray ({ "keys", "soft" }));
        EXPECT_FALSE (panel().isVisible());
    }
}
