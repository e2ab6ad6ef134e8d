/*
 * Gives tests a direct way into the browser's internals, so they can fire its timer, deliver an
 * index, act on rows and read state without a running message loop or mouse. The calls forward to
 * the browser held by reference, so tests exercise its real code; a few setters write a member
 * directly and skip the work that normally goes with it. For timed messages, setClock() comes
 * before the message and tick() after it. For background reading, usePollThread() can swap in a
 * thread that delivers through the same callback.
 */
#pragma once

#include "browser/VLBankBrowser.h"

// Reaches into a browser the way its own timer, lists and poll thread do, so
// tests drive ticks, rows and passes themselves.
class VLBankBrowserTestAccess
{
public:
    // Borrows the browser, which must outlive this object. Nothing is copied, so several access
    // objects on one browser see the same state.
    explicit VLBankBrowserTestAccess (VLBankBrowser& browserToUse) : b (browserToUse) {}

    // Runs one timer step at once on the calling thread, so its effects are visible when it
    // returns.
    void tick()                                     { b.timerCallback(); }
    void setClock (std::function<juce::uint32()> c) { b.millisecondCounter = std::move (c); }
    // Takes the same path as a delivery from the poll thread, whereas setIndex() only replaces the
    // pointer. The generation says which request the result belongs to; generation() gives the
    // current one.
    void indexReady (juce::uint64 fingerprint, BankIndex::Ptr index, int generation)
                                                    { b.onIndexReady (fingerprint, std::move (index), generation); }

    // The accessors that return references show the browser's live members, so their contents can
    // change after the next call that alters the browser. Copy the value to compare before and
    // after.
    const juce::StringArray& folders() const        { return b.folders; }
    const juce::StringArray& rows() const           { return b.rows; }
    // The rows hold full paths; this strips folder and extension, so "/bank/Warm.K36Preset"
    // becomes "Warm". Order is kept, and files of the same name in different folders stay as
    // separate entries.
    juce::StringArray rowNames() const
    {
        juce::StringArray names;
        for (const auto& row : b.rows)
            names.add (juce::File (row).getFileNameWithoutExtension());
        return names;
    }

    int view() const                                { return b.view; }
    int currentFolder() const                       { return b.currentFolder; }
    int matchCount() const                          { return b.matchCount; }
    const juce::StringArray& favourites() const     { return b.favourites; }
    bool foldersActive() const                      { return b.foldersActive; }
    int dropHoverRow() const                        { return b.dropHoverRow; }
    BankIndex::Ptr index() const                    { return b.index; }
    juce::uint64 lastFingerprint() const            { return b.lastFingerprint; }
    const juce::String& infoText() const            { return b.infoText; }
    const juce::String& statusText() const          { return b.statusText; }
    juce::uint32 statusDeadline() const             { return b.statusDeadline; }
    // The text chosen from all the sources, while defaultStripText() gives just the fallback, even
    // when a message is being held.
    juce::String stripText() const                  { return b.stripText(); }
    juce::String defaultStripText() const           { return b.defaultStripText(); }
    juce::String hoverTextAt (juce::Point<int> p)   { return b.hoverTextAt (p); }
    int generation() const                          { return b.pending.getGeneration(); }

    void showFolder (int i)                         { b.showFolder (i); }
    void showFavourites()                           { b.showFavourites(); }
    // Leaves lastFingerprint, the rows and matchCount as they were, so a test must refresh the
    // view itself if it needs them to agree with the new index.
    void setIndex (BankIndex::Ptr index)            { b.index = std::move (index); }
    void markPendingPath (const juce::String& path) { b.markPendingPath (path); }
    void showRowInfo (int row)                      { b.showRowInfo (row); }
    void toggleStar (int row)                       { b.toggleStar (row); }
    bool isRowStarred (int row) const               { return b.isRowStarred (row); }
    juce::String folderLabel (int i) const          { return b.folderLabel (i); }
    int folderDepth (int i) const                   { return b.folderDepth (i); }
    void drop (const juce::String& description, int row) { b.handleFolderListDrop (description, row); }
    VLBankBrowser::TagsMenu buildTagsMenu (const juce::File& f) const { return b.buildTagsMenu (f); }
    void toggleTag (const juce::File& f, const juce::String& tag)     { b.toggleTag (f, tag); }
    // Stands in for the choice in a popup menu: tags must be the list the menu was built from,
    // because id is turned into a position in it.
    void tagsMenuResult (const juce::File& f, const juce::StringArray& tags, int id) { b.onTagsMenuResult (f, tags, id); }

    SearchEditor& searchBox()                       { return b.searchBox; }
    juce::TextButton& starButton()                  { return b.starButton; }
    juce::Label& countLabel()                       { return b.countLabel; }
    CatListBox& folderList()                        { return b.folderList; }
    BrowserListBox& presetList()                    { return b.presetList; }
    juce::ListBoxModel& catModel()                  { return b.catModel; }
    // The browser itself is the model of the preset list, whereas the folder list has a separate
    // model object, catModel.
    juce::ListBoxModel& presetModel()               { return b; }
    VLBankBrowser::SavePanel& savePanel()           { return b.savePanel; }
    VLBankBrowser::WarningInlinePanel& warningPanel() { return b.warningPanel; }
    // Finds a button by its exact current text, case included. A reference has to be returned, so
    // a text that matches none of the seven gives closeButton.
    juce::TextButton& button (const juce::String& text)
    {
        for (auto* button : { &b.newFolderButton, &b.saveButton, &b.saveAsButton, &b.renameButton,
                              &b.deleteButton, &b.closeButton, &b.tagsButton })
            if (button->getButtonText() == text)
                return *button;

        return b.closeButton;
    }

    // Saving, loading, moving, menus and keys.
    void openSavePanel (bool saveAs)                { b.openSavePanel (saveAs); }
    // Calls the handler directly, so the save has run on return, unlike triggerClick(), which
    // posts a message. The check is needed because calling an empty std::function throws.
    void pressSaveOk()                              { if (b.savePanel.okButton.onClick) b.savePanel.okButton.onClick(); }
    bool renamingPreset() const                     { return b.renamingPreset; }
    bool editingDetails() const                     { return b.editingDetails; }
    bool namingFolder() const                       { return b.namingFolder; }
    const juce::String& loadedName() const          { return b.loadedName; }
    void loadRow (int row, bool closeAfter)         { b.loadRow (row, closeAfter); }
    void doubleClickRow (int row, const juce::MouseEvent& e) { b.listBoxItemDoubleClicked (row, e); }
    const juce::String& stepPrevPath() const        { return b.stepPrevPath; }
    const juce::String& stepNextPath() const        { return b.stepNextPath; }
    const juce::String& stepViewKey() const         { return b.stepViewKey; }
    void revealLoadedPreset()                       { b.revealLoadedPreset(); }
    void movePreset (const juce::String& path, int i) { b.movePreset (path, i); }
    void moveFolder (const juce::String& path, int i) { b.moveFolder (path, i); }
    void openPresetMenu (int row, const juce::MouseEvent& e) { b.openPresetMenu (row, e); }
    void openFolderMenu (int row, const juce::MouseEvent& e) { b.openFolderMenu (row, e); }
    void openTagsForSelection()                     { b.openTagsForSelection(); }
    bool key (const juce::KeyPress& k, juce::Component* source) { return b.handleBrowserKey (k, source); }
    void showWarning (const juce::String& text, std::function<void()> action) { b.showWarning (text, std::move (action)); }

    bool pollRunning() const                        { return b.pollThread->isThreadRunning(); }
    // Puts another poll thread in place, delivering to this browser as its own does.
    template <typename ThreadType, typename... Args>
    std::shared_ptr<ThreadType> usePollThread (Args&&... args)
    {
        // The callback is passed after the given arguments, so ThreadType must take it as its last
        // constructor parameter. It captures the browser and not this object, so the thread may
        // outlive the access object but must not deliver once the browser is gone.
        auto thread = std::make_shared<ThreadType> (std::forward<Args> (args)...,
                                                    [&browser = b] (juce::uint64 fingerprint, BankIndex::Ptr index, int generation)
                                                    { browser.onIndexReady (fingerprint, std::move (index), generation); });
        // exchange() installs the new thread before the old one is released, so pollThread is
        // never left empty. This function does not start the new thread.
        BankPollThread::release (std::exchange (b.pollThread, thread));
        // Ownership is shared with the browser, so a test can go on using the members that
        // ThreadType adds.
        return thread;
    }

    void editDetailsPressed()                       { b.editDetailsPressed(); }
    void saveStartupDefault()                       { b.saveStartupDefault(); }
    void stepPreset (int direction)                 { b.stepPreset (direction); }
    BrowserHelpStrip& helpStrip()                   { return b.helpStrip; }
    // Sets the hover text without a mouse position and asks for a repaint, which a direct change
    // to the member would not cause.
    void setHoverText (const juce::String& text)    { b.hoverText = text; b.repaint(); }

private:
    VLBankBrowser& b;
};
