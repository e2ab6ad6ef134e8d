#pragma once

#include "browser/BankFileOps.h"
#include "browser/BankIndex.h"
#include "browser/BankPendingChanges.h"
#include "browser/BankPollThread.h"
#include "browser/BrowserHelpStrip.h"
#include "browser/BrowserListBoxes.h"
#include "browser/BrowserLookAndFeels.h"
#include "browser/BrowserText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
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
    using EdgeButtonLAF = ::EdgeButtonLAF;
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

    // The inline panel that asks for a name, description and tags: SAVE,
    // SAVE AS, RENAME, the description and tags editor and folder names. The
    // browser sets it up for each job; the panel only lays out and paints.
    class SavePanel : public juce::Component
    {
    public:
        SavePanel();
        ~SavePanel() override;

        void paint (juce::Graphics&) override;
        void resized() override;

        static constexpr int designWidth = 480;

        EdgeButtonLAF buttonLaf;
        juce::Label nameLabel { {}, "NAME" }, descriptionLabel { {}, "DESCRIPTION" },
                    tagsLabel { {}, "TAGS (comma separated)" };
        juce::TextEditor nameEditor, descriptionEditor, tagsEditor;
        juce::ToggleButton modeToggle { "apply this instance's mode" };
        juce::TextButton okButton { "OK" }, cancelButton { "CANCEL" };
        juce::String hintText;
        juce::Rectangle<int> lockArea;
        juce::Label descriptionCounter, tagsCounter;

    private:
        float scale() const noexcept;
        void paintPadlock (juce::Graphics&) const;
    };

    // The inline confirmation that every deletion goes through: OK runs
    // onConfirm, CANCEL onCancel (or just hides the panel).
    class WarningInlinePanel : public juce::Component
    {
    public:
        WarningInlinePanel();
        ~WarningInlinePanel() override;

        void paint (juce::Graphics&) override;
        void resized() override;

        static constexpr int designWidth = 576;

        EdgeButtonLAF buttonLaf;
        juce::TextButton okButton { "OK" }, cancelButton { "CANCEL" };
        std::function<void()> onConfirm, onCancel;
        juce::String message;

    private:
        float scale() const noexcept;
    };

    explicit VLBankBrowser (PluginProcessor&);
    ~VLBankBrowser() override;

    //==============================================================================
    std::function<void (const juce::String& name)> onPresetLoaded;
    std::function<void (const juce::String& name)> onLoadedName;
    std::function<void (const juce::String& message)> onStatus;   // while hidden; the editor shows it 4000 ms

    // The editor's in-window menu; without it the browser offers no menus.
    using MenuPopup = std::function<void (juce::Component& anchor, juce::Point<int> pointInAnchor,
                                          const std::vector<MenuItem>& page, std::function<void (int result)> onResult)>;
    MenuPopup onPopupMenu;

    // Shows or hides the panel; showing re-reads the bank and starts a poll.
    void setShown (bool shouldBeShown);

    // Re-reads folders, favourites and the current view from disk.
    void refreshLists();

    // Loads the neighbour of the loaded preset (-1 previous, +1 next), also while hidden.
    void stepPreset (int direction);

    // SAVE (false) or SAVE AS (true) through the save panel.
    void openSavePanel (bool saveAs);

    // Hides savePanel and ends whatever job it did; the editor also calls it
    // when it notices restored state.
    void hideSavePanel();

    // The shown name of the loaded preset, which the editor also sets (after a
    // host restore, a rename or a save under a new name).
    void setLoadedName (const juce::String& name)       { loadedName = name; }
    const juce::String& getLoadedName() const noexcept  { return loadedName; }

    // The save panel or the warning panel is up: the bank lists stay as they are.
    bool isInlinePanelShown() const                     { return savePanel.isVisible() || warningPanel.isVisible(); }

    // A bank message: the strip for 4000 ms while shown, else `onStatus`.
    void setStatus (const juce::String& text);
    // Shows a folder (or a preset's folder) in the file manager; says so when nothing can.
    void reveal (const juce::File& item);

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
    // After a write of this browser's own that no list rebuild follows: the
    // bank as it is now is no change on disk.
    void recordOwnWrite();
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
    void showTagsMenu (const juce::File& preset, juce::Component& anchor, juce::Point<int> pointInAnchor);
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
    // Saving and the panel's other jobs (BankBrowserSave.cpp)
    void resetInlinePanels();
    void previewSaveName();
    void confirmSave (bool saveAs);
    void commitSave (const juce::String& name, const juce::String& description, const juce::String& tagsText,
                     bool withoutRole, bool saveAs);
    bool checkDescriptionOrReport (const juce::String& text);
    bool checkTagsOrReport (const juce::String& text);
    void updateDescriptionCounter();
    void updateTagsCounter();
    void openPanelJob (const BankPanelJob&);
    void confirmPanelJob();
    void styleSavePanel();

    //==============================================================================
    // Bank operations from buttons, keys and menus (BankBrowserOps.cpp)
    BankSelection currentSelection() const;
    void applyOpResult (const BankOpResult&);
    void newFolderPressed();
    void renamePressed();
    void renameFolderPressed (const juce::String& folderPath);
    void editDetailsPressed();
    void deletePressed();
    void confirmDeleteFolder (const juce::String& folderPath);
    void askDeleteQuestion (const DeleteQuestion&);
    void saveStartupDefault();

    //==============================================================================
    // Loading, stepping and moving (BankBrowserLoad.cpp)
    void loadRow (int row, bool closeAfter);
    // The file is the loaded preset and the live sound is what loading it gives.
    bool isLoadedUnchangedSound (const juce::File&, const PresetData&) const;
    bool isLoadedUnchangedRow (int row) const;
    void rememberStepAnchors (int row);
    juce::String currentViewKey() const;
    void revealLoadedPreset();
    bool selectRowForPath (const juce::File&);
    void movePreset (const juce::String& presetPath, int folderIndex);
    void moveFolder (const juce::String& folderPath, int folderIndex);

    //==============================================================================
    // Context menus and keys (BankBrowserMenus.cpp)
    void openPresetMenu (int row, const juce::MouseEvent&);
    void runPresetMenuItem (int id, const juce::String& path, const juce::File& revealFolder, bool hasRow,
                            juce::Point<int> clickInList);
    void openFolderMenu (int row, const juce::MouseEvent&);
    void openTagsForSelection();
    void popupMenuAtMouse (const juce::MouseEvent&, const std::vector<MenuItem>& page, std::function<void (int)> onResult);
    // One page of the parent editor's in-window menu at a point of the anchor;
    // false, with the page discarded, when the browser is not inside an editor.
    bool popupMenuPage (juce::Component& anchor, juce::Point<int> pointInAnchor, const std::vector<MenuItem>& page,
                        std::function<void (int)> onResult);
    bool handleBrowserKey (const juce::KeyPress&, juce::Component* source);
    static bool isKeySwallowedByPanel (const juce::KeyPress&);
    void focusPresetList (bool selectFirstIfNone);

    //==============================================================================
    // The warning panel (BankBrowserOps.cpp)
    void showWarning (const juce::String& text, std::function<void()> action);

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
    BankFileOps fileOps { processor, pending, [this] (const juce::String& message) { setStatus (message); } };

    SearchEditor searchBox;
    juce::TextButton tagsButton { "TAGS" };
    GlyphFitLAF starLaf;
    juce::TextButton starButton { browserText::blackStar() };
    juce::Label countLabel;
    BrowserHelpStrip helpStrip;
    bool starredOnly = false;
    int matchCount = 0;

    SavePanel savePanel;
    bool renamingPreset = false, editingDetails = false, namingFolder = false;
    juce::String folderToRename, newFolderParent;
    std::optional<BankPanelJob> panelJob;   // the job of an open panel other than SAVE / SAVE AS
    WarningInlinePanel warningPanel;

    bool foldersActive = false;
    int dropHoverRow = -1;
    juce::uint64 lastFingerprint = 0;

    // The framework's millisecond counter; tests set their own clock.
    std::function<juce::uint32()> millisecondCounter { [] { return juce::Time::getMillisecondCounter(); } };

    std::shared_ptr<FingerprintThread> pollThread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VLBankBrowser)
};
