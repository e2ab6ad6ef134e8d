/*
 * Lists the controller mappings in a searchable, sortable table and lets the user remove, load or
 * save them. Data flows one way: rebuildRows() copies the map into rows, applyFilter() copies the
 * matches into shownRows and sorts them, and the table callbacks read only shownRows. A
 * half-second timer repeats that path while the panel is visible. Removals go through
 * showConfirm(), which stores the action in the single confirmation overlay, runs it on agreement
 * and then rebuilds the table.
 */
#include "midi/ui/MidiMapManagePanel.h"

#include "editor/widgets/UiPalette.h"

#include <algorithm>

namespace k36p
{
    // A single-precision product taken to the nearest integer (halfway to even).
    static int nearest (float x) noexcept { return juce::roundToInt (x); }

    // Sets both toggle states, so the colour does not depend on whether the button is on.
    static void setTextColour (juce::TextButton& button, juce::Colour colour)
    {
        button.setColour (juce::TextButton::textColourOffId, colour);
        button.setColour (juce::TextButton::textColourOnId, colour);
    }

    // The outlined rounded box that the panel and the confirmation share.
    static void drawPanelOutline (juce::Graphics& g, juce::Rectangle<int> box)
    {
        // The half-pixel inset centres the line on the edge pixels, so a 372 x 180 box gives a 371
        // x 179 path. The clamps keep an empty box from producing a negative size.
        const auto f = box.toFloat();
        g.setColour (UiPalette::get()[62]);
        g.drawRoundedRectangle (f.getX() + 0.5f, f.getY() + 0.5f, juce::jmax (0.0f, f.getWidth() - 1.0f),
                                juce::jmax (0.0f, f.getHeight() - 1.0f), 8.0f, 1.5f);
    }

    //==============================================================================
    juce::Font MidiMapManagePanel::PanelLAF::getTextButtonFont (juce::TextButton&, int buttonHeight)
    {
        // The text scales with the button: 31 px high gives about 13 px text.
        return juce::Font (0.42f * (float) buttonHeight);
    }

    //==============================================================================
    void MidiMapManagePanel::SearchBox::setPrompt (const juce::String& text, juce::Colour colour)
    {
        // Kept here as well as in the base class because paintOverChildren() draws the focused
        // prompt with it.
        promptColour = colour;
        setTextToShowWhenEmpty (text, colour);
    }

    void MidiMapManagePanel::SearchBox::paintOverChildren (juce::Graphics& g)
    {
        // The framework draws the prompt only without focus; this draws it with focus, the same way.
        const auto prompt = getTextToShowWhenEmpty();

        if (prompt.isNotEmpty() && hasKeyboardFocus (false) && getTotalNumChars() == 0)
        {
            const juce::Rectangle<int> textBounds (getLeftIndent(), getTopIndent(),
                                                   getWidth() - 2 * getLeftIndent(), getHeight() - getTopIndent());

            if (! textBounds.isEmpty())
            {
                g.setColour (promptColour);
                g.setFont (getFont());
                g.drawText (prompt, textBounds, getJustificationType(), true);
            }
        }

        // The base class still draws the outline and the unfocused prompt. The two focus tests are
        // opposites, so the prompt is not painted twice.
        juce::TextEditor::paintOverChildren (g);
    }

    //==============================================================================
    MidiMapManagePanel::ConfirmOverlay::ConfirmOverlay()
    {
        // Clicks beside the box stop at the overlay too, so the table and buttons beneath cannot
        // be used while a question is open.
        setInterceptsMouseClicks (true, true);
        setWantsKeyboardFocus (true);

        setTextColour (deleteButton, UiPalette::get()[57]);
        // The callback is looked up at the moment of the click, which lets showConfirm() install a
        // new one for each question.
        deleteButton.onClick = [this] { if (onConfirm != nullptr) onConfirm(); };
        cancelButton.onClick = [this] { if (onCancel != nullptr) onCancel(); };

        addAndMakeVisible (deleteButton);
        addAndMakeVisible (cancelButton);
    }

    MidiMapManagePanel::ConfirmOverlay::~ConfirmOverlay() = default;

    juce::Rectangle<int> MidiMapManagePanel::ConfirmOverlay::getBoxBounds (int w, int h)
    {
        // A 600 x 400 panel gives a 372 x 180 box at (114, 110). At the smallest panel, 360 x 260,
        // the height of 117 is raised to 120 and the box still fits.
        const int boxW = juce::jlimit (220, 520, nearest (0.62f * (float) w));
        const int boxH = juce::jlimit (120, 320, nearest (0.45f * (float) h));
        return { w / 2 - boxW / 2, h / 2 - boxH / 2, boxW, boxH };
    }

    void MidiMapManagePanel::ConfirmOverlay::paint (juce::Graphics& g)
    {
        const auto& palette = UiPalette::get();
        g.fillAll (palette[54]);

        const auto box = getBoxBounds (getWidth(), getHeight());
        g.setColour (palette[3]);
        g.fillRoundedRectangle (box.toFloat(), 8.0f);
        drawPanelOutline (g, box);

        const auto boxW = (float) box.getWidth();
        const auto boxH = (float) box.getHeight();
        // The text keeps clear of the buttons that resized() puts in the bottom 30 percent. In a
        // 372 x 180 box the margins leave 328 x 144, and taking off 54 leaves a height of 90; the
        // text ends 108 px down and the buttons start at 126.
        auto textArea = box.reduced (nearest (0.06f * boxW), nearest (0.1f * boxH));
        textArea.setHeight (juce::jmax (0, textArea.getHeight() - nearest (0.3f * boxH)));

        g.setColour (palette[23]);
        g.setFont (juce::Font (0.11f * boxH));
        g.drawFittedText (message, textArea, juce::Justification::centred, 4);
    }

    void MidiMapManagePanel::ConfirmOverlay::resized()
    {
        const auto box = getBoxBounds (getWidth(), getHeight());
        const int rowH = juce::jmin (box.getHeight(), nearest (0.3f * (float) box.getHeight()));
        const int m = nearest (0.06f * (float) box.getWidth());

        // withTop() keeps the bottom edge, so this is the lowest rowH pixels of the box. For a
        // width of 372 the margin m is 22 and the row is 328 wide.
        auto row = box.withTop (box.getBottom() - rowH);
        row = row.withTrimmedLeft (m).withWidth (juce::jmax (0, box.getWidth() - 2 * m));

        const int inner = row.getWidth();
        const int g = nearest (0.04f * (float) inner);
        const int cancelW = juce::jmin (inner, inner / 2 - g / 2);

        // Cancel is cut from the right first, then Delete takes what remains less the gap. With
        // inner 328 and g 13, Cancel gets 164 - 6 = 158 and Delete 170 - 13 = 157.
        cancelButton.setBounds (row.removeFromRight (cancelW));
        deleteButton.setBounds (row.withWidth (juce::jmax (0, row.getWidth() - g)));
    }

    //==============================================================================
    MidiMapManagePanel::MidiMapManagePanel (MidiMap& m, juce::AudioProcessorValueTreeState& s)
        : map (m), state (s)
    {
        const auto& palette = UiPalette::get();

        // Children inherit it: the table, its header and scroll bars, the search box and
        // the confirmation's buttons are drawn in the editor's palette too.
        setLookAndFeel (&panelLaf);

        title.setText ("MIDI Mappings", juce::dontSendNotification);
        title.setJustificationType (juce::Justification::centred);
        title.setColour (juce::Label::textColourId, palette[23]);
        addAndMakeVisible (title);

        searchBox.setPrompt ("Search by name, tag or CC number", palette[26]);
        searchBox.setColour (juce::TextEditor::textColourId, palette[31]);
        searchBox.setColour (juce::TextEditor::backgroundColourId, palette[5]);
        searchBox.setColour (juce::TextEditor::outlineColourId, palette[62]);
        // Typing filters the rows already copied; the map is not read again until the next
        // updateTable().
        searchBox.onTextChange = [this] { applyFilter(); };
        addAndMakeVisible (searchBox);

        table.setModel (this);
        table.setColour (juce::ListBox::backgroundColourId, palette[5]);
        table.setColour (juce::ListBox::outlineColourId, palette[62]);
        table.setOutlineThickness (1);

        auto& header = table.getHeader();
        header.setColour (juce::TableHeaderComponent::backgroundColourId, palette[3]);
        header.setColour (juce::TableHeaderComponent::textColourId, palette[23]);

        using Flags = juce::TableHeaderComponent::ColumnPropertyFlags;
        // These columns can be dragged and hidden but not sorted, while the first two can be
        // sorted and stay where they are. No column is resizable by the user: the widths given
        // here are starting values that resized() replaces, but the minimum widths keep applying.
        const int movable = Flags::visible | Flags::draggable | Flags::appearsOnColumnMenu;
        header.addColumn ("Parameter", parameterColumn, 260, 120, -1, Flags::visible | Flags::sortable);
        header.addColumn ("MIDI CC", ccColumn, 80, 60, -1, Flags::visible | Flags::sortable | Flags::sortedForwards);
        header.addColumn ("Channel", channelColumn, 70, 60, -1, movable);
        header.addColumn ("Mode", modeColumn, 90, 60, -1, movable);
        header.addColumn ({}, clearColumn, 70, 60, -1, movable);
        header.setSortColumnId (ccColumn, true);
        addAndMakeVisible (table);

        // A look set on the button itself wins over the one inherited from the panel. The
        // destructor has to take it off again.
        for (auto* button : buttons())
        {
            button->setLookAndFeel (&buttonLaf);
            addAndMakeVisible (*button);
        }

        setTextColour (clearAllButton, palette[57]);
        clearAllButton.onClick = [this] { confirmClearAll(); };
        // Load and Save are passed on to whoever set the callbacks, and do nothing while these are
        // empty; the default mapping is written here directly.
        loadButton.onClick = [this] { if (onLoad != nullptr) onLoad(); };
        saveButton.onClick = [this] { if (onSave != nullptr) onSave(); };
        setDefaultButton.onClick = [this] { map.saveAsDefault(); };
        closeButton.onClick = [this] { if (onClose != nullptr) onClose(); };

        // Added last and hidden, so it lies above the other children once shown.
        addChildComponent (confirmation);

        // The order matters: the filter reads the rows that rebuildRows() fills.
        rebuildRows();
        applyFilter();
    }

    MidiMapManagePanel::~MidiMapManagePanel()
    {
        // The components must let go of both looks before these are destroyed. The test leaves
        // alone a button that has since been given another look.
        for (auto* button : buttons())
            if (&button->getLookAndFeel() == &buttonLaf)
                button->setLookAndFeel (nullptr);

        setLookAndFeel (nullptr);
    }

    std::array<juce::TextButton*, 5> MidiMapManagePanel::buttons() noexcept
    {
        // This is the left-to-right order of the buttons in resized(), which divides its row by
        // five; adding a button means changing both.
        return { &clearAllButton, &loadButton, &saveButton, &setDefaultButton, &closeButton };
    }

    juce::Rectangle<int> MidiMapManagePanel::boundsInEditor (int editorWidth, int editorHeight)
    {
        // An editor of 1000 x 600 gives a 550 x 360 panel at (225, 120). Below about 655 px of
        // width the minimum of 360 applies, so an editor narrower than 360 gets a negative x.
        const int w = juce::jlimit (360, 900, nearest (0.55f * (float) editorWidth));
        const int h = juce::jlimit (260, 620, nearest (0.6f * (float) editorHeight));
        return { editorWidth / 2 - w / 2, editorHeight / 2 - h / 2, w, h };
    }

    //==============================================================================
    void MidiMapManagePanel::rebuildRows()
    {
        rows.clear();

        for (const auto& mapping : map.getMappings())
        {
            // A mapping can name a parameter that the state does not have; it is still listed,
            // under its id, so that it can be seen and removed.
            auto* parameter = state.getParameter (mapping.paramId);
            rows.push_back ({ mapping.cc, mapping.paramId,
                              parameter != nullptr ? parameter->getName (64) : mapping.paramId });
        }
    }

    void MidiMapManagePanel::applyFilter()
    {
        const auto query = searchBox.getText().trim().toLowerCase();
        shownRows.clear();

        for (const auto& row : rows)
        {
            // CC 74 on "Cutoff" with the id "cutoff" becomes "cutoff cutoff cc74". It is a plain
            // substring search, so "7" finds CC 7, 17 and 74 alike, and "cc7" finds CC 7 and CC 70
            // to 79.
            const auto haystack = (row.name + " " + row.paramId + " cc" + juce::String (row.cc)).toLowerCase();

            if (query.isEmpty() || haystack.contains (query))
                shownRows.push_back (row);
        }

        sortRows();
        table.updateContent();
    }

    void MidiMapManagePanel::sortRows()
    {
        const auto byCc = sortColumn == ccColumn;

        // Names compare without regard to case and with numbers by value, so "Osc 2" comes before
        // "Osc 10".
        const auto less = [byCc] (const Row& a, const Row& b)
        {
            return byCc ? a.cc < b.cc : a.name.compareNatural (b.name, false) < 0;
        };

        // Descending order swaps the arguments instead of negating the result. A negated test
        // would call equal rows less than each other, which std::stable_sort does not allow. Equal
        // rows keep their incoming order in both directions.
        if (sortForwards)
            std::stable_sort (shownRows.begin(), shownRows.end(), less);
        else
            std::stable_sort (shownRows.begin(), shownRows.end(), [&less] (const Row& a, const Row& b) { return less (b, a); });
    }

    void MidiMapManagePanel::updateTable()
    {
        rebuildRows();
        applyFilter();
        table.updateContent();
        // Needed even when the number of rows is unchanged, since their texts may differ; it also
        // covers the empty-list message, which the panel itself draws.
        repaint();
    }

    void MidiMapManagePanel::refresh()
    {
        updateTable();
    }

    void MidiMapManagePanel::confirmClearAll()
    {
        // Counted from the map and not from shownRows: clearing also removes the mappings that the
        // search is hiding, and the question has to say so.
        const auto n = map.getMappings().size();

        if (n == 0)
            return;

        showConfirm ("Remove ALL " + juce::String (n) + " MIDI mappings?", [this]
        {
            map.clearAll();
            // Without this write a new instance would start from the mappings just removed.
            map.saveCurrentIfDirty();
        });
    }

    void MidiMapManagePanel::showConfirm (const juce::String& message, std::function<void()> action)
    {
        // There is one overlay for all questions, so a new question replaces the text and both
        // callbacks of the one before.
        confirmation.message = message;

        confirmation.onConfirm = [this, action = std::move (action)]
        {
            // The action runs before the table is rebuilt, so that the rebuild sees its result.
            action();
            confirmation.setVisible (false);
            updateTable();
        };

        confirmation.onCancel = [this] { confirmation.setVisible (false); };

        confirmation.setBounds (getLocalBounds());
        confirmation.setVisible (true);
        // Taking the keyboard focus keeps further typing out of the search box.
        confirmation.toFront (true);
        // setBounds() does not call resized() when the size stays the same, so the layout is
        // requested explicitly.
        confirmation.resized();
        confirmation.repaint();
    }

    //==============================================================================
    void MidiMapManagePanel::visibilityChanged()
    {
        if (isVisible())
        {
            // Refreshed at once so the panel does not open with old rows. The timer then picks up
            // changes made elsewhere, such as controllers learned on the audio thread; a hidden
            // panel does no polling.
            updateTable();
            startTimer (500);
        }
        else
        {
            stopTimer();
        }
    }

    void MidiMapManagePanel::timerCallback()
    {
        updateTable();
    }

    void MidiMapManagePanel::paint (juce::Graphics& g)
    {
        const auto& palette = UiPalette::get();
        const auto bounds = getLocalBounds().toFloat();

        g.setGradientFill (juce::ColourGradient::vertical (palette[1], 0.0f, palette[2], bounds.getHeight()));
        // The corners outside the curve stay unpainted and show what lies behind, so the panel
        // must not be made opaque.
        g.fillRoundedRectangle (bounds, 8.0f);
        drawPanelOutline (g, getLocalBounds());
    }

    void MidiMapManagePanel::paintOverChildren (juce::Graphics& g)
    {
        // Tests rows, not shownRows: a search without hits leaves an empty table and not the claim
        // that nothing is mapped.
        if (! rows.empty())
            return;

        const auto w = (float) getWidth();
        const auto h = (float) getHeight();

        // Never over the table's header: in short panels 0.28 of the height lies inside it.
        const int belowHeader = table.getY() + table.getHeaderHeight() + juce::jmax (4, nearest (0.02f * h));
        // In a 550 x 360 panel 0.28 of the height is 101, but the table starts at 82, its header
        // is 22 high and the gap is 7, so the text starts at 111.
        const int top = juce::jmax (nearest (0.28f * h), belowHeader);
        const auto area = getLocalBounds().withTrimmedTop (top).reduced (nearest (0.08f * w), 0);

        g.setColour (UiPalette::get()[24]);
        g.setFont (juce::Font (juce::jmax (13.0f, 0.035f * h)));
        g.drawFittedText ("No MIDI mappings yet -- use the MIDI Learn button in the header.", area,
                          juce::Justification::centredTop, 3);
    }

    void MidiMapManagePanel::resized()
    {
        const auto w = (float) getWidth();
        const auto h = (float) getHeight();
        // The minimums take effect only in panels shorter than the 260 px that boundsInEditor()
        // guarantees; at that height each share is still above its own.
        const int pad = nearest (0.022f * w);
        const int titleH = juce::jmax (18, nearest (0.085f * h));
        const int searchH = juce::jmax (16, nearest (0.07f * h));
        const int buttonsH = juce::jmax (20, nearest (0.085f * h));
        const int rowH = juce::jmax (14, nearest (0.06f * h));
        const int gap = juce::jmax (4, nearest (0.02f * h));

        // Strips are cut from the top and bottom and the table gets the rest. At 550 x 360 the
        // padding of 12 leaves 526 x 336; title 31, search 25, buttons 31 and three gaps of 7
        // leave the table 228 px.
        auto area = getLocalBounds().reduced (pad);

        title.setBounds (area.removeFromTop (titleH));
        title.setFont (juce::Font ((float) titleH * 0.62f, juce::Font::bold));

        area.removeFromTop (gap);
        searchBox.setBounds (area.removeFromTop (searchH));
        // Changes the text already typed as well; setFont() would affect only new text.
        searchBox.applyFontToAllText (juce::Font ((float) searchH * 0.5f));

        area.removeFromTop (gap);
        auto buttonRow = area.removeFromBottom (buttonsH);
        area.removeFromBottom (gap);

        table.setBounds (area);
        table.setRowHeight (rowH);
        table.setHeaderHeight (rowH);

        const auto tableW = (float) area.getWidth();
        auto& header = table.getHeader();
        const std::array<float, 5> shares { 0.42f, 0.14f, 0.14f, 0.16f, 0.14f };

        // The index requires the column ids to run from 1 to 5 without gaps. The header raises a
        // share to the column's minimum: with a table 344 px wide, 0.14 gives 48 and becomes 60.
        for (int column = parameterColumn; column <= clearColumn; ++column)
            header.setColumnWidth (column, nearest (shares[(size_t) (column - 1)] * tableW));

        // The shares fill the table's width, which the outline narrows by a pixel or two:
        // scroll sideways only when the minimum widths really overflow it.
        table.getViewport()->setScrollBarsShown (true, header.getTotalWidth() > area.getWidth());

        // Integer division leaves up to 4 px unused at the right end: 526 px gives five slots of
        // 105 and one spare pixel.
        const int slot = buttonRow.getWidth() / 5;

        for (auto* button : buttons())
        {
            const auto slotArea = buttonRow.removeFromLeft (slot);
            button->setBounds (slotArea.reduced (gap / 2, 0));
        }

        // Keeps an open question covering the panel when the size changes.
        confirmation.setBounds (getLocalBounds());
    }

    //==============================================================================
    int MidiMapManagePanel::getNumRows()
    {
        return (int) shownRows.size();
    }

    void MidiMapManagePanel::paintRowBackground (juce::Graphics& g, int rowNumber, int, int, bool rowIsSelected)
    {
        const auto& palette = UiPalette::get();
        // Selection wins over the stripes. Row numbers count the filtered rows, so the stripes
        // still alternate during a search.
        g.fillAll (rowIsSelected ? palette[46] : (rowNumber % 2 != 0 ? palette[48] : palette[5]));
    }

    void MidiMapManagePanel::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool)
    {
        // A row number outside the filtered list draws nothing instead of reading past its end.
        if (rowNumber < 0 || rowNumber >= (int) shownRows.size())
            return;

        const auto& palette = UiPalette::get();
        const auto& row = shownRows[(size_t) rowNumber];
        const juce::Rectangle<int> area (6, 0, juce::jmax (0, width - 12), height);
        // Large enough to read at the smallest panel (an 18 px row gives 12.6 px text).
        const auto plain = juce::Font (0.7f * (float) height);

        const auto draw = [&] (const juce::String& text, juce::Colour colour, juce::Justification justification, juce::Font font)
        {
            g.setColour (colour);
            g.setFont (font);
            g.drawFittedText (text, area, justification, 1);
        };

        switch (columnId)
        {
            case parameterColumn: draw (row.name, palette[23], juce::Justification::centredLeft, plain); break;
            case ccColumn:        draw ("CC " + juce::String (row.cc), palette[23], juce::Justification::centred, plain); break;
            // Channel and mode are the same fixed texts in every row; a Row is filled with only a
            // controller number, an id and a name.
            case channelColumn:   draw ("Any", palette[24], juce::Justification::centred, plain); break;
            case modeColumn:      draw ("Absolute", palette[24], juce::Justification::centred, plain); break;
            // Painted text and not a button: cellClicked() recognises the click by its column id.
            case clearColumn:     draw ("Clear", palette[57], juce::Justification::centred,
                                        juce::Font (0.64f * (float) height, juce::Font::bold)); break;
            default: break;
        }
    }

    void MidiMapManagePanel::cellClicked (int rowNumber, int columnId, const juce::MouseEvent&)
    {
        if (columnId != clearColumn || rowNumber < 0 || rowNumber >= (int) shownRows.size())
            return;

        // The row is copied and the action captures the id by value, because the timer may rebuild
        // shownRows while the question is open; an index or reference could then mean another row
        // or none.
        const auto row = shownRows[(size_t) rowNumber];

        showConfirm ("Remove this MIDI mapping?\n\n" + row.name + "   CC " + juce::String (row.cc), [this, id = row.paramId]
        {
            map.forgetParam (id);
            map.saveCurrentIfDirty();
        });
    }

    void MidiMapManagePanel::sortOrderChanged (int newSortColumnId, bool isForwards)
    {
        // Any other id, including 0 for no sort column, leaves the current order in place.
        if (newSortColumnId != parameterColumn && newSortColumnId != ccColumn)
            return;

        sortColumn = newSortColumnId;
        sortForwards = isForwards;
        // The order does not affect which rows match, so the filtered rows are sorted in place
        // without a new search. The next refresh sorts by the same two stored values, which is how
        // the choice survives the timer.
        sortRows();
        table.updateContent();
        repaint();
    }
}
