// The preset and folder context menus, the TAGS button, the browser's keys
// and the warning panel that deletions go through.

#include "tests/browser/BrowserFixture.h"
#include "tests/browser/BankOpsTestHelpers.h"
#include "tests/browser/BankTestHelpers.h"
#include "tests/editor/EditorTestHelpers.h"

#include "editor/PluginEditor.h"
#include "editor/widgets/UiPalette.h"
#include "presets/DefaultPreset.h"
#include "presets/PresetFile.h"

namespace
{
    using k36test::BrowserFixture;
    using K = juce::KeyPress;

    // Drives the menus through the test access object: a test opens a menu for a row, reads its
    // items with pageSummary() and picks one by its id with choose(). Ids belong to a menu, so 2
    // is "Save here..." for a preset and "Rename folder..." for a folder. Key tests that open no
    // menu can do without the editor and just call showAtDesignSize().
    class BrowserMenus : public BrowserFixture
    {
    protected:
        // The browser inside an editor window, whose in-window menu shows the pages.
        void showWithMenu()
        {
            // The order matters: editorAroundBrowser() dereferences the browser, which
            // showAtDesignSize() creates when there is none yet.
            showAtDesignSize();
            editor = editorAroundBrowser();
        }

        ~BrowserMenus() override
        {
            // This runs before the fixture's destructor, while browser and processor still exist.
            // The browser is detached first because the fixture owns it, and the editor is
            // destroyed before the processor it was built on.
            if (browser != nullptr && editor != nullptr)
                editor->removeChildComponent (browser.get());
            editor.reset();
        }

        bool menuShown() const { return editor != nullptr && editor->inlineMenu.isVisible(); }
        // Needs showWithMenu() first, since it uses the editor without a null check; menuShown()
        // and pageSummary() cope without one.
        void choose (int id)   { editor->inlineMenu.choose (id); }

        // "text" for enabled items, "(text)" for disabled ones, "#text" for headings, "-" for separators.
        juce::StringArray pageSummary() const
        {
            juce::StringArray summary;

            // An empty result means there is no editor or no page. The pages say what a menu
            // holds, not whether it is on screen; menuShown() answers that.
            if (editor == nullptr || editor->inlineMenu.getPages().empty())
                return summary;

            // Only the first page is read. Separators and headings are tested before the enabled
            // flag, so neither is ever put in brackets.
            for (const auto& item : editor->inlineMenu.getPages().front())
                summary.add (item.isSeparator ? juce::String ("-")
                             : item.isHeading ? "#" + item.text
                             : item.enabled   ? item.text : "(" + item.text + ")");
            return summary;
        }

        juce::MouseEvent rightClickOn (juce::Component& c)
        {
            // The point is the same for every call because the row is passed separately to
            // openPresetMenu() and openFolderMenu().
            return k36test::mouseEvent (c, k36test::Mods::right, { 40.0f, 5.0f });
        }

        // Gives the position in folders(), or -1 when the folder is not listed. The folder list
        // shows two rows ahead of these, Favourites and Search, so its row is this index plus 2;
        // the bank root, at index 0, is row 2.
        int folderIndex (const juce::File& folder) { return access().folders().indexOf (folder.getFullPathName()); }

        // Hands the key straight to the browser's handler, with `source` as the component it came
        // from, or null for none in particular. True means the browser consumed the key; false
        // leaves it to the component that has the focus.
        bool press (const K& key, juce::Component* source) { return access().key (key, source); }

        std::unique_ptr<PluginEditor> editor;
    };

    TEST_F (BrowserMenus, ThePresetMenuOfARowAndOfTheEmptyList)
    {
        addFolder ("Keys");
        addPreset ("Keys/Piano");
        showWithMenu();
        // The browser starts in the bank's root, where "Piano" is not listed, so the folder has to
        // be opened first.
        access().showFolder (folderIndex (root.getChildFile ("Keys")));

        access().openPresetMenu (0, rightClickOn (access().presetList()));
        EXPECT_EQ (pageSummary(), juce::StringArray ({ "#Piano", "Load preset", "-", "Save here...", "Rename...",
                                                       "Edit description and tags...", "Tags", "Delete", "-",
                                                       "Save these settings as the startup default", "-",
                                                       "Reveal in Finder" }));
        EXPECT_TRUE (menuShown());

        // Row -1 stands for the empty area below the rows. Entries that need a preset are greyed
        // out, those that work on the folder or the current settings stay enabled, and the heading
        // names the folder.
        access().openPresetMenu (-1, rightClickOn (access().presetList()));
        EXPECT_EQ (pageSummary(), juce::StringArray ({ "#Keys", "(Load preset)", "-", "Save here...", "(Rename...)",
                                                       "(Edit description and tags...)", "(Tags)", "(Delete)", "-",
                                                       "Save these settings as the startup default", "-",
                                                       "Reveal in Finder" }));

        // Favourites is a view and not a folder, so there is no place to save into. Item 3 is the
        // save entry, after the heading, the load entry and a separator.
        access().showFavourites();
        access().openPresetMenu (-1, rightClickOn (access().presetList()));
        EXPECT_EQ (pageSummary()[0], "#Favourites");
        EXPECT_EQ (pageSummary()[3], "(Save here...)");
    }

    TEST_F (BrowserMenus, EachPresetMenuEntryStartsItsOperation)
    {
        const auto warm = addPreset ("Warm", "", { "soft" });
        showWithMenu();
        // Looks the row up afresh each time, because an operation may have rebuilt the list. jmax
        // turns the -1 of an unlisted path into row 0.
        const auto openOnRow = [this, warm]
        {
            const auto row = juce::jmax (0, access().rows().indexOf (warm.getFullPathName()));
            access().presetList().selectRow (row);
            access().openPresetMenu (row, rightClickOn (access().presetList()));
        };

        openOnRow();
        choose (1);
        EXPECT_EQ (processor.getLoadedPresetPath(), warm.getFullPathName());
        EXPECT_FALSE (browser->isVisible());   // "Load preset" loads and closes
        // Loading has hidden the browser, and a hidden browser takes no keys, so it must be shown
        // again for the Escape presses below.
        showAtDesignSize();

        // The ids are the values the menu reports, not positions on the page: "Delete" is 4
        // although "Edit description and tags..." with 7 stands above it.
        const struct { int id; std::function<bool()> opened; const char* what; } cases[] =
        {
            { 2, [this] { return access().savePanel().isVisible() && ! access().savePanel().nameEditor.isReadOnly(); }, "save as" },
            { 3, [this] { return access().renamingPreset(); }, "rename" },
            { 7, [this] { return access().editingDetails(); }, "details" },
            { 4, [this] { return access().warningPanel().isVisible()
                                 && access().warningPanel().message == "Delete \"Warm\"?"; }, "delete" },
        };

        for (const auto& c : cases)
        {
            openOnRow();
            choose (c.id);
            EXPECT_TRUE (c.opened()) << c.what;
            // Escape cancels the panel, so the next case starts with none open. For "delete" it
            // also keeps the preset file, which the later steps still need.
            EXPECT_TRUE (press (K (K::escapeKey), nullptr));
            EXPECT_FALSE (access().savePanel().isVisible() || access().warningPanel().isVisible()) << c.what;
        }

        // "Tags" opens the tags menu.
        openOnRow();
        choose (8);
        EXPECT_TRUE (menuShown());
        // The preset's own tag shows that the inline menu now holds the tags page in place of the
        // preset page.
        EXPECT_TRUE (pageSummary().joinIntoString ("|").contains ("soft"));

        openOnRow();
        choose (6);
        EXPECT_TRUE (getDefaultPresetFile().existsAsFile());

        // A row that vanished while the menu was open.
        openOnRow();
        // The file goes after the menu has been opened, so the entry is chosen for a preset that
        // no longer exists. It has to answer with a status text instead of loading something else.
        ASSERT_TRUE (warm.deleteFile());
        browser->refreshLists();
        choose (1);
        EXPECT_EQ (access().statusText(), "PRESET - that preset moved or vanished; nothing was loaded.");
    }

    TEST_F (BrowserMenus, TheFolderMenuOfViewsTheRootAndFolders)
    {
        const auto one = addFolder ("One");
        addFolder ("Empty");
        addPreset ("One/Solo");
        showWithMenu();

        // Row 0 is Favourites, which offers nothing to create, rename or delete.
        access().openFolderMenu (0, rightClickOn (access().folderList()));
        EXPECT_EQ (pageSummary(), juce::StringArray ({ "#Favourites", "Reveal preset bank in Finder" }));

        // The bank root can take new folders, but it has no rename or delete entry, unlike the
        // folders inside it.
        access().openFolderMenu (2, rightClickOn (access().folderList()));
        EXPECT_EQ (pageSummary(), juce::StringArray ({ "#Preset bank", "New folder...", "-", "Reveal in Finder" }));

        access().openFolderMenu (folderIndex (one) + 2, rightClickOn (access().folderList()));
        // The delete entry counts the presets inside the folder; an empty folder gets the plain
        // "Delete folder..." further down.
        EXPECT_EQ (pageSummary(), juce::StringArray ({ "#One", "New folder...", "Rename folder...",
                                                       "Delete folder (1 presets)...", "-", "Reveal in Finder" }));

        choose (2);
        EXPECT_TRUE (access().namingFolder());
        // Renaming starts from the current name, whereas a new folder, checked at the end, starts
        // with an empty field.
        EXPECT_EQ (access().savePanel().nameEditor.getText(), "One");
        press (K (K::escapeKey), nullptr);

        access().openFolderMenu (folderIndex (root.getChildFile ("Empty")) + 2, rightClickOn (access().folderList()));
        EXPECT_EQ (pageSummary()[3], "Delete folder...");
        choose (3);
        EXPECT_TRUE (access().warningPanel().isVisible());
        // Return confirms the warning just as its OK button would. The folder is still there until
        // then, since choosing the entry only asks.
        EXPECT_TRUE (press (K (K::returnKey), nullptr));
        EXPECT_FALSE (root.getChildFile ("Empty").exists());
        EXPECT_FALSE (access().warningPanel().isVisible());

        // The empty area below the folders has a menu as well, and id 1 is "New folder..." there
        // too.
        access().openFolderMenu (-1, rightClickOn (access().folderList()));
        choose (1);
        EXPECT_TRUE (access().namingFolder());
        EXPECT_TRUE (access().savePanel().nameEditor.isEmpty());
    }

    // Only editorAroundBrowser() gives this browser a popup handler, so none is set here. The
    // three requests must simply do nothing, without leaving a status text.
    TEST_F (BrowserMenus, WithoutAnEditorNoMenuOpens)
    {
        addPreset ("Warm");
        showAtDesignSize();
        access().openPresetMenu (0, rightClickOn (access().presetList()));
        access().openFolderMenu (2, rightClickOn (access().folderList()));
        // With a row selected, the tags request gets past its "select a preset first" answer and
        // reaches the point where a menu would open.
        access().presetList().selectRow (0);
        access().openTagsForSelection();
        EXPECT_TRUE (access().statusText().isEmpty());
    }

    TEST_F (BrowserMenus, TheTagsButtonNeedsASelectedPresetAndOpensBelowItself)
    {
        addPreset ("Warm", "", { "soft" });
        showWithMenu();

        // Nothing is selected yet, so the answer is a status text and no menu.
        access().openTagsForSelection();
        EXPECT_EQ (access().statusText(), "PRESET - select a preset first; TAGS edits the tags of one preset.");
        EXPECT_FALSE (menuShown());

        access().presetList().selectRow (0);
        access().openTagsForSelection();
        EXPECT_TRUE (menuShown());
        EXPECT_TRUE (pageSummary().joinIntoString ("|").contains ("soft"));
    }

    //==============================================================================
    TEST_F (BrowserMenus, SearchBoxKeys)
    {
        addPreset ("Warm");
        addPreset ("Wide");
        showAtDesignSize();
        indexBank();
        // The lower-case "w" has to find both "Warm" and "Wide", giving the two rows that the Up
        // key checks need.
        search ("w");
        ASSERT_EQ (access().rows().size(), 2);
        auto* box = &access().searchBox();

        // Down moves to the list and selects the first row without loading it.
        EXPECT_TRUE (press (K (K::downKey), box));
        EXPECT_EQ (access().presetList().getSelectedRow(), 0);
        // Coming from the search box, Down just selects. Right from the folder list, tested in
        // ListKeys, loads the preset as well.
        EXPECT_TRUE (processor.getLoadedPresetPath().isEmpty());
        EXPECT_FALSE (access().foldersActive());

        // Up from the first row of the Search view goes back to the box.
        EXPECT_TRUE (press (K (K::upKey), &access().presetList()));
        // On the second row, Up has a row above it to go to, so the browser leaves the key to the
        // list.
        access().presetList().selectRow (1);
        EXPECT_FALSE (press (K (K::upKey), &access().presetList()));   // the list moves its selection

        // Escape works in two steps: with text in the box it clears the text and the browser stays
        // open, and with an empty box it closes the browser.
        EXPECT_TRUE (press (K (K::escapeKey), box));
        EXPECT_TRUE (access().searchBox().isEmpty());
        EXPECT_TRUE (browser->isVisible());
        EXPECT_TRUE (press (K (K::escapeKey), box));
        EXPECT_FALSE (browser->isVisible());
    }

    TEST_F (BrowserMenus, ListKeys)
    {
        const auto keys = addFolder ("Keys");
        const auto piano = addPreset ("Keys/Piano");
        showAtDesignSize();
        access().showFolder (folderIndex (keys));
        auto* folders = &access().folderList();
        auto* presets = &access().presetList();

        // Right from the folder list moves into the presets and loads the first one.
        EXPECT_TRUE (press (K (K::rightKey), folders));
        EXPECT_EQ (processor.getLoadedPresetPath(), piano.getFullPathName());
        // Loading with Right keeps the browser open for further browsing, unlike Return below.
        EXPECT_TRUE (browser->isVisible());

        // Left goes back to the folder list, which shows the current folder.
        access().folderList().deselectAllRows();
        // The folder selection was cleared just before, so the selected row checked next can only
        // come from this key press.
        EXPECT_TRUE (press (K (K::leftKey), presets));
        EXPECT_EQ (access().folderList().getSelectedRow(), folderIndex (keys) + 2);
        EXPECT_TRUE (access().foldersActive());
        // Going back to the folders also drops the preset selection, so one list at a time is the
        // active one.
        EXPECT_EQ (access().presetList().getSelectedRow(), -1);
        EXPECT_FALSE (press (K (K::downKey), folders));

        // Return in the list loads and closes.
        processor.clearLoadedPreset();
        // The loaded path was cleared first; otherwise the preset loaded earlier by Right would
        // satisfy the check on its own.
        access().presetList().selectRow (0);
        EXPECT_TRUE (press (K (K::returnKey), presets));
        EXPECT_EQ (processor.getLoadedPresetPath(), piano.getFullPathName());
        EXPECT_FALSE (browser->isVisible());
        EXPECT_FALSE (press (K (K::returnKey), presets));   // hidden: no keys
    }

    TEST_F (BrowserMenus, DeleteAndSaveKeys)
    {
        const auto keys = addFolder ("Keys");
        const auto piano = addPreset ("Keys/Piano");
        showAtDesignSize();

        // In the root folder view the folder list's Delete has no folder to delete.
        EXPECT_TRUE (press (K (K::deleteKey), &access().folderList()));
        EXPECT_EQ (access().statusText(), "PRESET - that is the preset bank itself, not a folder. Select a folder to delete it.");
        EXPECT_FALSE (access().warningPanel().isVisible());

        access().showFolder (folderIndex (keys));
        // Backspace does the same as Delete here. With a real folder open, it asks first and names
        // the folder in the question.
        EXPECT_TRUE (press (K (K::backspaceKey), &access().folderList()));
        EXPECT_TRUE (access().warningPanel().isVisible());
        EXPECT_TRUE (access().warningPanel().message.contains ("\"Keys\""));
        EXPECT_TRUE (press (K (K::escapeKey), nullptr));
        EXPECT_TRUE (keys.isDirectory());

        // Selecting the preset does not load it. That also leaves nothing loaded for the Ctrl+S
        // check at the end.
        access().presetList().selectRow (0);
        EXPECT_TRUE (press (K (K::deleteKey), &access().presetList()));
        EXPECT_EQ (access().warningPanel().message, "Delete \"Piano\"?");
        EXPECT_TRUE (press (K (K::returnKey), nullptr));
        EXPECT_FALSE (piano.exists());

        // Ctrl+Shift+S is SAVE AS, so the name can be edited, and it needs no loaded preset.
        EXPECT_TRUE (press (K ('s', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0), nullptr));
        EXPECT_TRUE (access().savePanel().isVisible());
        EXPECT_FALSE (access().savePanel().nameEditor.isReadOnly());
        // The panel has to close here, because an open panel swallows Ctrl+S before it can reach
        // the save code.
        press (K (K::escapeKey), nullptr);

        EXPECT_TRUE (press (K ('s', juce::ModifierKeys::ctrlModifier, 0), nullptr));
        EXPECT_EQ (access().statusText(), "PRESET - nothing loaded to overwrite. Use SAVE AS (or load a preset first).");

        // An added Alt makes it a different shortcut, which the browser leaves alone.
        EXPECT_FALSE (press (K ('s', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier, 0), nullptr));
    }

    TEST_F (BrowserMenus, WhileAPanelIsOpenTheListKeysStopThere)
    {
        // `swallowed` is the expected return value. Navigation, deletion and save keys stop at the
        // panel so they cannot act on the list behind it. A plain "s" and Ctrl+A pass through, as
        // a text field needs them for typing and selecting.
        const struct { K key; bool swallowed; } cases[] =
        {
            { K (K::upKey), true }, { K (K::pageDownKey), true }, { K (K::homeKey), true }, { K (K::endKey), true },
            { K (K::deleteKey), true }, { K (K::backspaceKey), true },
            { K ('S', juce::ModifierKeys::ctrlModifier, 0), true },
            { K ('s', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0), true },
            { K ('s', 0, 's'), false }, { K ('a', juce::ModifierKeys::ctrlModifier, 0), false },
        };

        addPreset ("Warm");
        showAtDesignSize();
        access().showWarning ("Sure?", {});

        // The preset list is given as the source, the case in which a key would otherwise move the
        // selection or delete a preset.
        for (const auto& c : cases)
            EXPECT_EQ (press (c.key, &access().presetList()), c.swallowed) << c.key.getTextDescription();

        // The warning is still open and nothing was loaded, so the swallowed keys had no effect
        // behind it.
        EXPECT_TRUE (access().warningPanel().isVisible());
        EXPECT_TRUE (processor.getLoadedPresetPath().isEmpty());
    }

    //==============================================================================
    TEST_F (BrowserMenus, TheWarningRunsItsActionOnlyOnOk)
    {
        showAtDesignSize();
        int runs = 0;
        // The reference stays valid throughout, because the same panel object is shown and hidden
        // again with a new message and action.
        auto& warning = access().warningPanel();

        access().openSavePanel (true);
        ASSERT_TRUE (access().savePanel().isVisible());
        access().showWarning ("Delete \"Warm\"?", [&runs] { ++runs; });
        // One panel is open at a time: showing the warning closes the save panel, and the last
        // part checks the other direction.
        EXPECT_FALSE (access().savePanel().isVisible());
        EXPECT_TRUE (warning.isVisible());

        warning.cancelButton.triggerClick();
        // triggerClick() posts the click instead of running it, so the messages must be delivered
        // before anything can be checked.
        ASSERT_TRUE (k36test::runPostedMessages());
        EXPECT_FALSE (warning.isVisible());
        EXPECT_EQ (runs, 0);

        access().showWarning ("Delete \"Warm\"?", [&runs] { ++runs; });
        warning.okButton.triggerClick();
        ASSERT_TRUE (k36test::runPostedMessages());
        EXPECT_FALSE (warning.isVisible());
        EXPECT_EQ (runs, 1);

        // Opening the save panel closes a warning.
        access().showWarning ("Delete \"Warm\"?", [&runs] { ++runs; });
        // Replacing the warning counts as a cancel. Its action is not run, and the counter stays
        // at the 1 from the OK click.
        access().openSavePanel (true);
        EXPECT_FALSE (warning.isVisible());
        EXPECT_EQ (runs, 1);
    }

    TEST_F (BrowserMenus, PanelsLayOutAndPaint)
    {
        const auto warm = addPreset ("Warm", "Round lows, soft top.", { "warm", "vocal" });
        showAtDesignSize();
        // SAVE overwrites the loaded preset, so one must be loaded before the panel can be opened
        // with its name fixed.
        k36test::loadFromBank (processor, warm);
        setChannelMode (1);
        const auto& p = UiPalette::get();

        access().openSavePanel (false);
        auto& panel = access().savePanel();
        // The panel is centred vertically: 46 px above it, 276 px of panel and 46 px below make
        // the 368 px set by showAtDesignSize().
        EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (120, 46, 480, 276));
        EXPECT_EQ (panel.nameEditor.getBounds(), juce::Rectangle<int> (12, 24, 430, 22));
        // The padlock starts where the name field ends, at 12 + 430 = 442, and ends at 468, in
        // line with the right edge of the cancel button at 378 + 90.
        EXPECT_EQ (panel.lockArea, juce::Rectangle<int> (442, 24, 26, 22));
        EXPECT_EQ (panel.cancelButton.getBounds(), juce::Rectangle<int> (378, 242, 90, 24));
        EXPECT_EQ (panel.okButton.getBounds(), juce::Rectangle<int> (280, 242, 90, 24));

        const auto saveImage = k36test::paintToImage (panel);
        k36test::keepPicture (saveImage, "save-panel.png");
        // The point lies in the left margin, as the name field starts at x = 12, so it shows the
        // panel's own background.
        EXPECT_TRUE (k36test::coloursClose (k36test::pixelAt (saveImage, 6, 150), p[3]));

        // SAVE keeps the name: the padlock stands beside the name field.
        ASSERT_TRUE (panel.nameEditor.isReadOnly());
        // For the area 442, 24, 26, 22 the centre is (455, 35), so the sample is taken at (455,
        // 37), a little lower, on the body of the lock.
        const auto lockBody = juce::Point<int> (panel.lockArea.getCentreX(), panel.lockArea.getCentreY() + 2);
        EXPECT_TRUE (k36test::coloursClose (k36test::pixelAt (saveImage, lockBody.x, lockBody.y), p[24], 30));

        auto& warning = access().warningPanel();
        access().showWarning ("Delete the folder \"Keys\" and the 12 presets in it? They go to the Trash.", {});
        EXPECT_EQ (warning.okButton.getBounds(), juce::Rectangle<int> (372, 111, 90, 24));
        EXPECT_EQ (warning.cancelButton.getBounds(), juce::Rectangle<int> (470, 111, 90, 24));

        const auto warningImage = k36test::paintToImage (warning);
        k36test::keepPicture (warningImage, "warning-panel.png");
        // x = 8 is left of the text, and y = 140 is below the buttons, which end at 111 + 24 =
        // 135, so this is plain background.
        EXPECT_TRUE (k36test::coloursClose (k36test::pixelAt (warningImage, 8, 140), p[3]));

        // The question in its text colour, at the top of the panel.
        bool hasText = false;
        // Glyph edges are blended with the background, so one pixel near the text colour within
        // these rows is enough, and both loops stop at the first match.
        for (int y = 12; y < 40 && ! hasText; ++y)
            for (int x = 16; x < warning.getWidth() - 16 && ! hasText; ++x)
                hasText = k36test::coloursClose (k36test::pixelAt (warningImage, x, y), p[23], 40);
        EXPECT_TRUE (hasText);

        // Over the browser, the warning hides the save panel it replaced.
        const auto browserImage = k36test::paintToImage (*browser);
        k36test::keepPicture (browserImage, "browser-with-warning.png");
        // Both panels have the same background colour, so the pixel check alone could not tell
        // which one is showing.
        EXPECT_FALSE (panel.isVisible());
        EXPECT_TRUE (k36test::coloursClose (k36test::pixelAt (browserImage, warning.getX() + 8, warning.getY() + 30), p[3]));
    }
}
