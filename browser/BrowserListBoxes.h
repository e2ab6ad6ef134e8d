#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A list box whose owner sees every key first and hears when the keys moved
// the selection, so stepping through a list with the arrows can load each row.
class BrowserListBox : public juce::ListBox
{
public:
    using juce::ListBox::ListBox;

    std::function<bool (const juce::KeyPress&)> onKey;   // true: the key was used
    std::function<void (int row)> onRowChanged;

    bool keyPressed (const juce::KeyPress&) override;

    // A dragged row is shown as a small, see-through piece of the row beside
    // the pointer, so the folder row under the pointer stays in view.
    juce::ScaledImage createSnapshotOfRows (const juce::SparseSet<int>& rows, int& x, int& y) override;

    static constexpr int maxDragImageWidth = 160;
    static constexpr int dragImagePointerGap = 14;   // the empty corner the pointer sits in
    static constexpr float dragImageOpacity = 0.6f;
};

// The folder list: also the target that presets and folders are dropped on.
class CatListBox : public BrowserListBox,
                   public juce::DragAndDropTarget
{
public:
    using BrowserListBox::BrowserListBox;

    std::function<void (const juce::String& description, int row)> onDrop;
    std::function<void (int row)> onHoverRow;   // -1 once the drag has left

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

private:
    void hoverAt (juce::Point<int> position);
};

// The search field; its owner sees every key first.
class SearchEditor : public juce::TextEditor
{
public:
    using juce::TextEditor::TextEditor;

    std::function<bool (const juce::KeyPress&)> onKey;

    bool keyPressed (const juce::KeyPress&) override;
};

// Drag descriptions: a preset row drags its file's full path, a folder row
// this prefix followed by the folder's full path.
extern const char* const folderDragPrefix;   // "K36FOLDER:"

bool isPresetDragDescription (const juce::String& description);
bool isFolderDragDescription (const juce::String& description);
