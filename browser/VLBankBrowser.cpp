/*
 * Runs the window side of the bank browser: it wires the widgets to their handlers, lays them out
 * and keeps the lists in step with the bank on disk. User actions arrive through the callbacks set
 * in the constructor and end in a view change, a preset load or an inline panel. While the panel
 * is shown, a timer drives hover help and status expiry, and every sixth tick re-reads favourites
 * if they are in view and starts a poll pass. The pass reports to onIndexReady, which swaps in a
 * new index and rebuilds the lists when the bank's fingerprint has changed. An open save panel
 * holds back those rebuilds.
 */
#include "browser/VLBankBrowser.h"

#include "editor/widgets/UiPalette.h"
#include "presets/Favourites.h"
#include "presets/PresetBank.h"
#include "processor/PluginProcessor.h"

// pollThread is the last member declared, so the lists, index and pending changes that its
// callback reaches through this are already constructed when it is created.
VLBankBrowser::VLBankBrowser (PluginProcessor& processorToUse)
    : processor (processorToUse),
      pollThread (FingerprintThread::create (getPresetBankRoot(), [this] (juce::uint64 fingerprint, BankIndex::Ptr newIndex, int passGeneration)
                                       {
                                           onIndexReady (fingerprint, std::move (newIndex), passGeneration);
                                       }))
{
    const auto& p = UiPalette::get();

    setLookAndFeel (&browserLaf);
    folderList.setModel (&catModel);
    presetList.setModel (this);
    // A row acts on mouse-up, so pressing a row to drag it never loads it.
    presetList.setRowSelectedOnMouseDown (false);

    // Each handler keeps its own source pointer, so handleBrowserKey can treat the same key
    // differently in the folder list, the preset list and the search field.
    const auto keyHandler = [this] (juce::Component* source)
    {
        return [this, source] (const juce::KeyPress& key) { return handleBrowserKey (key, source); };
    };

    folderList.onKey = keyHandler (&folderList);
    presetList.onKey = keyHandler (&presetList);
    searchBox.onKey = keyHandler (&searchBox);
    folderList.onRowChanged = [this] (int row) { folderRowChanged (row); };
    presetList.onRowChanged = [this] (int row) { presetRowChanged (row); };
    folderList.onHoverRow = [this] (int row) { dropHoverChanged (row); };
    folderList.onDrop = [this] (const juce::String& description, int row) { handleFolderListDrop (description, row); };
    searchBox.onTextChange = [this] { runSearch(); };
    starButton.onClick = [this] { starClicked(); };
    tagsButton.onClick = [this] { openTagsForSelection(); };
    newFolderButton.onClick = [this] { newFolderPressed(); };
    saveButton.onClick = [this] { openSavePanel (false); };
    saveAsButton.onClick = [this] { openSavePanel (true); };
    renameButton.onClick = [this] { renamePressed(); };
    deleteButton.onClick = [this] { deletePressed(); };
    closeButton.onClick = [this] { closeClicked(); };

    searchBox.setColour (juce::TextEditor::backgroundColourId, p[5]);
    searchBox.setColour (juce::TextEditor::textColourId, p[23]);
    searchBox.setColour (juce::TextEditor::highlightedTextColourId, p[23]);
    searchBox.setColour (juce::TextEditor::highlightColourId, p[46]);
    searchBox.setColour (juce::TextEditor::outlineColourId, p[62]);
    searchBox.setColour (juce::TextEditor::focusedOutlineColourId, p[42]);
    searchBox.setColour (juce::CaretComponent::caretColourId, p[43]);

    // The casts give the braced list one element type; the two list boxes have different classes
    // and would not deduce to a common pointer.
    for (auto* list : { static_cast<juce::ListBox*> (&folderList), static_cast<juce::ListBox*> (&presetList) })
    {
        list->setColour (juce::ListBox::backgroundColourId, p[5]);
        list->setColour (juce::ListBox::outlineColourId, p[62]);
        list->setOutlineThickness (1);
        addAndMakeVisible (list);
    }

    for (auto* button : { &newFolderButton, &saveButton, &saveAsButton, &renameButton, &deleteButton, &closeButton })
    {
        button->setColour (juce::TextButton::buttonColourId, p[7]);
        button->setColour (juce::TextButton::textColourOffId, p[23]);
        button->setColour (juce::TextButton::textColourOnId, p[23]);
        addAndMakeVisible (button);
    }

    addAndMakeVisible (searchBox);
    searchBox.setTextToShowWhenEmpty ("search names, folders, descriptions and #tags", p[26]);

    for (auto* button : { &tagsButton, &starButton })
    {
        button->setColour (juce::TextButton::buttonColourId, p[7]);
        button->setColour (juce::TextButton::textColourOffId, p[23]);
        button->setColour (juce::TextButton::textColourOnId, p[42]);
        addAndMakeVisible (button);
    }

    starButton.setLookAndFeel (&starLaf);
    // The button flips its own state before onClick runs, so starClicked reads the new value and
    // does not toggle anything itself.
    starButton.setClickingTogglesState (true);

    countLabel.setJustificationType (juce::Justification::centredRight);
    countLabel.setFont (juce::Font (11.5f));
    countLabel.setColour (juce::Label::textColourId, p[24]);
    countLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (countLabel);

    // Above the lists, which a long help text grows over; below the panels.
    helpStrip.text = [this] { return stripText(); };
    addAndMakeVisible (helpStrip);

    styleSavePanel();
    // Both panels start hidden and are added after the lists and the strip, so they come up in
    // front of them.
    addChildComponent (savePanel);
    addChildComponent (warningPanel);

    // Hover help follows the mouse over these and everything inside them.
    for (auto* child : std::initializer_list<juce::Component*> { &folderList, &presetList,
                                                                &newFolderButton, &saveButton, &saveAsButton,
                                                                &renameButton, &deleteButton, &closeButton,
                                                                &searchBox, &tagsButton, &starButton,
                                                                &savePanel.nameEditor, &savePanel.descriptionEditor,
                                                                &savePanel.tagsEditor, &savePanel.modeToggle })
        child->addMouseListener (this, true);

    setWantsKeyboardFocus (true);
    refreshLists();
}

VLBankBrowser::~VLBankBrowser()
{
    // A pass still reading finishes on its own; its result is dropped.
    FingerprintThread::release (std::move (pollThread));
    // The models must go before the members are destroyed: catModel is declared after folderList
    // and therefore dies first, and presetList's model is this browser.
    folderList.setModel (nullptr);
    presetList.setModel (nullptr);
    starButton.setLookAndFeel (nullptr);
    // browserLaf is a member and dies before the Component base, which must not keep pointing at
    // it.
    setLookAndFeel (nullptr);
}

//==============================================================================
void VLBankBrowser::setShown (bool shouldBeShown)
{
    if (shouldBeShown)
    {
        // The panel has to be visible first, because a hidden component cannot take the keyboard
        // focus grabbed below.
        setVisible (true);
        refreshLists();
        toFront (true);
        revealLoadedPreset();
        presetList.grabKeyboardFocus();
        // Cleared after the reveal because folderRowChanged sets it to true on any folder row
        // change that is reported.
        foldersActive = false;
        showRowInfo (selectedPresetRow());
        startTimer (tickIntervalMs);
        // Without this pass the first one would wait for the next sixth tick, up to 1.5 s away.
        startPollPass();
        return;
    }

    // Hiding does not stop a pass that is already running; onIndexReady still stores its index but
    // leaves the lists alone.
    setVisible (false);
    stopTimer();
    clearSearch();
    hideSavePanel();
    warningPanel.setVisible (false);
    giveAwayKeyboardFocus();
}

void VLBankBrowser::closeClicked()
{
    setShown (false);
}

void VLBankBrowser::starClicked()
{
    starredOnly = starButton.getToggleState();

    // Only the search view is rebuilt at once; in the other views the new flag is just stored.
    if (view == searchView)
        runSearch();

    repaint();
}

void VLBankBrowser::presetRowChanged (int row)
{
    // Any reported row change loads the preset, not just a click; passing false keeps the browser
    // open.
    showRowInfo (row);
    loadRow (row, false);
}

void VLBankBrowser::folderRowChanged (int row)
{
    // Row 2 maps to folder 0, the bank root, and row 5 to folder 3. The Search row and -1 match
    // neither branch, so they only set this flag.
    foldersActive = true;

    if (row == favouritesRow)
    {
        showFavourites();
    }
    else if (row >= firstFolderRow)
    {
        showFolder (row - firstFolderRow);
        clearSearch();
    }
}

void VLBankBrowser::dropHoverChanged (int row)
{
    // Repeated reports of the same row during a drag cost no repaint.
    if (row == dropHoverRow)
        return;

    dropHoverRow = row;
    folderList.repaint();
}

//==============================================================================
void VLBankBrowser::timerCallback()
{
    if (! savePanel.isVisible())
        updateHoverHelp();

    expireStatus();

    // With 250 ms ticks and ticksPerPoll at 6, ticks 6, 12 and 18 get past this line, one every
    // 1.5 s.
    if (++tickCount % ticksPerPoll != 0)
        return;

    if (savePanel.isVisible())
        return;

    if (view == favouritesView)
        favouritesTick();

    startPollPass();
}

void VLBankBrowser::favouritesTick()
{
    // A copy is needed because reloadFavourites overwrites the member. The comparison is by order
    // too, so a mere reordering also rebuilds the view.
    const auto before = favourites;
    reloadFavourites();

    if (favourites == before)
        return;

    // Read before showFavourites replaces the rows; a row number could point at another preset
    // afterwards.
    const auto keptPath = selectedPresetPath();
    showFavourites();
    selectPresetRowWithPath (keptPath);
    folderList.repaint();
}

void VLBankBrowser::startPollPass()
{
    // One pass runs at a time; a start that finds the thread busy is dropped and the next sixth
    // tick tries again. The generation comes back as passGeneration, which tells pending which
    // state of its changes the pass began from.
    if (! pollThread->isThreadRunning())
        pollThread->startPass (index, pending.getGeneration());
}

void VLBankBrowser::onIndexReady (juce::uint64 fingerprint, BankIndex::Ptr newIndex, int passGeneration)
{
    // Noted before the move below, after which newIndex can no longer be tested. A null index
    // keeps the old one, but the fingerprint is still compared.
    const auto hasNewIndex = newIndex != nullptr;

    if (hasNewIndex)
    {
        index = std::move (newIndex);
        pending.indexArrived (passGeneration);
    }

    if (! isVisible())
        return;

    if (hasNewIndex)
    {
        if (view == searchView && ! savePanel.isVisible())
        {
            // The selection is carried over by path, since new results can shift the rows.
            const auto keptPath = selectedPresetPath();
            runSearch();
            selectPresetRowWithPath (keptPath);
        }

        repaint();
    }

    // While the save panel is open lastFingerprint stays as it was, so the difference is still
    // there for the first pass after the panel closes.
    if (fingerprint != lastFingerprint && ! savePanel.isVisible())
    {
        lastFingerprint = fingerprint;
        refreshLists();
        setStatus ("PRESET - the bank changed on disk; the list has been re-read.");
    }
}

void VLBankBrowser::recordOwnWrite()
{
    // Must run after the write. A later pass over the same bank then compares equal in
    // onIndexReady, so it neither re-reads the lists nor shows the message.
    lastFingerprint = computeBankFingerprint (getPresetBankRoot());
}

void VLBankBrowser::markPendingPath (const juce::String& path)     { pending.markPendingPath (path); }
void VLBankBrowser::markPendingFolder (const juce::String& path)   { pending.markPendingFolder (path); }
bool VLBankBrowser::isPending (const juce::String& path) const     { return pending.isPending (path); }

//==============================================================================
int VLBankBrowser::scaled (float v) const
{
    // Only the width sets the scale: 10 design units give 10 px at a width of 720 and 15 px at
    // 1080.
    return juce::roundToInt (v * (float) getWidth() / (float) designWidth);
}

juce::Rectangle<int> VLBankBrowser::stripBounds() const
{
    // Repeats the bottom margins used in resized: 10 for the edge, then 24 for the buttons plus a
    // gap of 6. Change both together.
    auto area = getLocalBounds().reduced (scaled (10));
    area.removeFromBottom (scaled (30));   // the button row and the gap above it
    return area.removeFromBottom (scaled (38));
}

void VLBankBrowser::resized()
{
    const auto s = (float) getWidth() / (float) designWidth;
    const auto pad = scaled (10);
    auto area = getLocalBounds().reduced (pad);
    area.setSize (juce::jmax (0, area.getWidth()), juce::jmax (0, area.getHeight()));

    // The row is cut from the right and the search field takes what is left: at a width of 720
    // that is 700 - 90 - 8 - 22 - 8 - 90 - 8 = 474.
    auto top = area.removeFromTop (scaled (22));
    countLabel.setBounds (top.removeFromRight (scaled (90)));
    top.removeFromRight (scaled (8));
    starButton.setBounds (top.removeFromRight (top.getHeight()));
    top.removeFromRight (scaled (8));
    tagsButton.setBounds (top.removeFromRight (scaled (90)));
    top.removeFromRight (scaled (8));
    // The font applies to what is typed from now on; the new bounds keep the caret in view.
    searchBox.setFont (juce::Font (15.0f * s));
    searchBox.setBounds (top);

    area.removeFromTop (scaled (6));

    auto bottom = area.removeFromBottom (scaled (24));
    const auto gap = scaled (6);
    // Six buttons share five gaps; at a width of 720 that is (700 - 30) / 6 = 111, and the spare 4
    // px stay at the right end.
    const auto buttonWidth = (bottom.getWidth() - 5 * gap) / 6;

    for (auto* button : { &newFolderButton, &saveButton, &saveAsButton, &renameButton, &deleteButton, &closeButton })
    {
        button->setBounds (bottom.removeFromLeft (buttonWidth));
        bottom.removeFromLeft (gap);
    }

    area.removeFromBottom (scaled (6) + scaled (38) + scaled (6));   // the strip and its gaps

    const auto strip = stripBounds();
    helpStrip.setScale (s);
    // The component reaches from the top of the lists down to the bottom of the strip, which gives
    // a long text room to grow upwards. It must be set after the top and bottom rows are cut off,
    // when area.getY() is the top of the lists.
    helpStrip.setBounds (strip.withTop (area.getY()));

    folderList.setBounds (area.removeFromLeft (juce::jmin (area.getWidth(), scaled (190))));
    area.removeFromLeft (scaled (8));
    presetList.setBounds (area);

    // The floor of 1 keeps the row height positive when a zero or tiny width scales it to 0.
    const auto rowHeight = juce::jmax (1, scaled (20));
    folderList.setRowHeight (rowHeight);
    presetList.setRowHeight (rowHeight);

    countLabel.setFont (juce::Font (11.5f * s));   // 7 px capitals at the smallest window

    const auto w = getWidth(), h = getHeight();
    // At a width of 720 the save panel is 480 wide and the warning panel 576, their own design
    // widths, so their scales match the browser's. Subtracting twice the rounded margin keeps the
    // save panel centred.
    savePanel.setBounds (w / 6, h / 8, juce::jmax (0, w - 2 * (w / 6)), juce::jmax (0, h - 2 * (h / 8)));
    warningPanel.setBounds (juce::roundToInt (0.1f * (float) w), juce::roundToInt (0.3f * (float) h),
                            juce::roundToInt (0.8f * (float) w), juce::roundToInt (0.4f * (float) h));
}

void VLBankBrowser::paint (juce::Graphics& g)
{
    const auto& p = UiPalette::get();
    // Left unrounded, unlike scaled(), so the thin outline and the corner radius grow smoothly
    // with the window.
    const auto s = (float) getWidth() / (float) designWidth;
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (p[4]);
    g.fillRoundedRectangle (bounds, 8.0f * s);
    g.setColour (p[62]);
    g.drawRoundedRectangle (bounds, 8.0f * s, 1.4f * s);

}
