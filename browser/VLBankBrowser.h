#pragma once

#include "browser/BankIndex.h"
#include "browser/BankPendingChanges.h"
#include "browser/BankPollThread.h"
#include "browser/BrowserListBoxes.h"
#include "browser/BrowserLookAndFeels.h"
#include "browser/BrowserText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <utility>
#include <vector>

class PluginProcessor;

// The preset bank panel inside the editor: the folder list with its two view
// rows (Favourites, Search), the preset list of the current view, the search
// field, the help and status strip and the bank buttons. It talks to the
// processor directly and to the editor only through the callbacks below.
// Message thread only, except the poll thread's pass.
class VLBankBrowser : public juce::Component,
                      public juce::DragAndDropContainer,
                      private juce::Timer,
                      private juce::ListBoxModel
{
public:
    using BrowserLAF = BankBrowserLAF;
    using FingerprintThread = BankPollThread;

    // One entry of an in-window menu page, as the editor's menu takes them.
    struct MenuItem
    {
        int id = 0;
        juce::String text;
        bool enabled = true;
        bool ticked = false;
        bool separator = false;
        bool heading = false;
    };

    // The tags menu of one preset: its page and, by item id - 100, the tags.
    struct TagsMenu
    {
        std::vector<MenuItem> items;
        juce::StringArray tagList;
    };

    // The folder list's model; the rows are Favourites, Search, then `folders`.
    class CatModel : public juce::ListBoxModel
    {
    public:
        explicit CatModel (VLBankBrowser* owner) : browser (owner) {}

        int getNumRows() override;
        void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
        void listBoxItemClicked (int row, const juce::MouseEvent&) override;
        void backgroundClicked (const juce::MouseEvent&) override;
        juce::var getDragSourceDescription (const juce::SparseSet<int>& selectedRows) override;

    private:
        VLBankBrowser* browser;
    };

    // Hook: the inline save and rename panel; its fields, buttons and jobs
    // come with saving from the browser.
    class SavePanel : public juce::Component {};

    // Hook: the inline confirmation panel that deletions go through.
    class WarningInlinePanel : public juce::Component {};

    explicit VLBankBrowser (PluginProcessor&);
    ~VLBankBrowser() override;

    //==============================================================================
    std::function<void (const juce::String& name)> onPresetLoaded;
    std::function<void (const juce::String& name)> onLoadedName;
    std::function<void (const juce::String& message)> onStatus;   // while hidden; the editor shows it 4000 ms

    // Shows or hides the panel; showing re-reads the bank and starts a poll.
    void setShown (bool shouldBeShown);

    // Re-reads folders, favourites and the current view from disk.
    void refreshLists();

    // Hook: loads the neighbour of the loaded preset (-1 previous, +1 next).
    void stepPreset (int direction);

    // A bank message: the strip for 4000 ms while shown, else `onStatus`.
    void setStatus (const juce::String& text);

    static constexpr int statusHoldMs = 4000;
    static constexpr int tickIntervalMs = 250;
    static constexpr int ticksPerPoll = 6;        // favourites re-read and poll start every 1.5 s
    static constexpr int maxSearchRows = 500;
    static constexpr int maxTagsInMenu = 12;
    static constexpr int designWidth = 720;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    friend class VLBankBrowserTestAccess;

    enum View { folderView = 0, favouritesView = 1, searchView = 2 };

    // Folder list rows before the folders.
    static constexpr int favouritesRow = 0;
    static constexpr int searchRow = 1;
    static constexpr int firstFolderRow = 2;

    //==============================================================================
    // Window (VLBankBrowser.cpp)
    int scaled (float v) const;
    juce::Rectangle<int> stripBounds() const;
    void timerCallback() override;
    void favouritesTick();
    void startPollPass();
    void onIndexReady (juce::uint64 fingerprint, BankIndex::Ptr newIndex, int passGeneration);
    void markPendingPath (const juce::String& path);
    void markPendingFolder (const juce::String& path);
    bool isPending (const juce::String& path) const;
    void closeClicked();
    void starClicked();
    void presetRowChanged (int row);
    void folderRowChanged (int row);
    void dropHoverChanged (int row);

    //==============================================================================
    // Views (BankBrowserViews.cpp)
    void showFolder (int folderIndex);
    void showFavourites();
    void runSearch();
    void clearSearch();
    void showRowInfo (int row);
    void toggleStar (int row);
    bool isRowStarred (int row) const;
    bool isFavourite (const juce::File&) const;
    void reloadFavourites();
    void refreshViewLater();
    void presetRowsChanged();
    void selectFolderListRowForView();
    int selectedPresetRow() const;
    juce::String selectedPresetPath() const;
    void selectPresetRowWithPath (const juce::String& path);
    juce::String folderLabel (int folderIndex) const;
    int folderDepth (int folderIndex) const;
    int indexOfFolder (const juce::String& path) const;
    juce::String rowFolderText (const juce::String& presetPath) const;
    juce::Rectangle<int> starBox() const;
    bool isStarHit (int row, const juce::MouseEvent&) const;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void backgroundClicked (const juce::MouseEvent&) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& selectedRows) override;

    //==============================================================================
    // Tags (BankBrowserTags.cpp)
    std::vector<BankTagCount> collectBankTags() const;
    TagsMenu buildTagsMenu (const juce::File& preset) const;
    void showTagsMenu (const juce::File& preset, const juce::MouseEvent& anchor);
    void onTagsMenuResult (const juce::File& preset, const juce::StringArray& tagList, int id);
    void toggleTag (const juce::File& preset, const juce::String& tag);

    //==============================================================================
    // Help and status strip (BankBrowserStrip.cpp)
    juce::String stripText() const;
    void expireStatus();
    void updateHoverHelp();
    juce::String hoverTextAt (juce::Point<int> position);
    juce::String presetHoverText (const juce::String& path);
    juce::String controlHoverText (juce::Point<int> position) const;
    juce::String defaultStripText() const;
    static juce::String hoverDescription (const juce::StringArray& tags, const juce::String& note);

    //==============================================================================
    // Folder list drops (BankFolderList.cpp)
    void handleFolderListDrop (const juce::String& description, int row);

    //==============================================================================
    // Hook: loads the row's preset, closing the browser afterwards when asked.
    void loadRow (int row, bool closeAfter);
    // Hook: selects the loaded preset in the lists.
    void revealLoadedPreset();
    // Hook: moves a preset file into folders[folderIndex].
    void movePreset (const juce::String& presetPath, int folderIndex);
    // Hook: moves a folder with its contents into folders[folderIndex].
    void moveFolder (const juce::String& folderPath, int folderIndex);
    // Hook: the browser's key handling; source is the list or field that had the key, or none.
    bool handleBrowserKey (const juce::KeyPress&, juce::Component* source);
    // Hook: the preset list's context menu (-1: no row).
    void openPresetMenu (int row, const juce::MouseEvent&);
    // Hook: the folder list's context menu (-1: no row).
    void openFolderMenu (int row, const juce::MouseEvent&);
    // Hook: the tags menu of the selected preset, from the TAGS button.
    void openTagsMenuFromButton();
    // Hook: opens one page of the editor's in-window menu at the mouse.
    void popupMenuAtMouse (const juce::MouseEvent&, const std::vector<MenuItem>& page, std::function<void (int)> onResult);
    // Hook: the bank buttons.
    void newFolderClicked();
    void saveClicked();
    void saveAsClicked();
    void renameClicked();
    void deleteClicked();
    // Hook: opens the description and tags editor for the selected preset.
    void editSelectedDetails();
    // Hides savePanel and ends whatever job it did.
    void hideSavePanel();

    //==============================================================================
    BrowserLAF browserLaf;
    PluginProcessor& processor;

    CatListBox folderList { "cats" };
    BrowserListBox presetList { "files" };
    CatModel catModel { this };

    juce::TextButton newFolderButton { "NEW FOLDER" }, saveButton { "SAVE" }, saveAsButton { "SAVE AS" },
                     renameButton { "RENAME" }, deleteButton { "DELETE" }, closeButton { "CLOSE" };

    juce::StringArray folders;      // the bank root, then every folder below it
    juce::StringArray rows;         // full paths of the presets in presetList
    int currentFolder = 0;
    int view = folderView;
    juce::StringArray favourites;   // keys, as last read from the settings file
    bool bankHasContent = false;

    juce::String stepPrevPath, stepNextPath, stepViewKey;
    juce::String loadedName { "INIT" };

    juce::String infoText;
    juce::String statusText;
    juce::uint32 statusDeadline = 0;   // millisecond counter; 0 = no message
    juce::String hoverText;
    std::map<juce::String, std::pair<juce::int64, juce::String>> hoverCache;   // path -> (mtime, text)

    int tickCount = 0;

    BankIndex::Ptr index;
    BankPendingChanges pending;

    SearchEditor searchBox;
    juce::TextButton tagsButton { "TAGS" };
    GlyphFitLAF starLaf;
    juce::TextButton starButton { browserText::blackStar() };
    juce::Label countLabel;
    bool starredOnly = false;
    int matchCount = 0;

    SavePanel savePanel;
    bool renamingPreset = false, editingDetails = false, namingFolder = false;
    juce::String folderToRename, newFolderParent;
    WarningInlinePanel warningPanel;

    bool foldersActive = false;
    int dropHoverRow = -1;
    juce::uint64 lastFingerprint = 0;

    // The framework's millisecond counter; tests set their own clock.
    std::function<juce::uint32()> millisecondCounter { [] { return juce::Time::getMillisecondCounter(); } };

    FingerprintThread pollThread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VLBankBrowser)
};
