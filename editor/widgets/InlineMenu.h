#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// One row of an in-window menu page. An itemId of -100 or less links to the
// page -100 - itemId instead of being a result.
struct InlineMenuItem
{
    InlineMenuItem (int id, const juce::String& itemText, bool isEnabled = true, bool isTicked = false);

    static InlineMenuItem separator();
    static InlineMenuItem heading (const juce::String& headingText);

    static constexpr int linkToPage (int page) noexcept   { return -100 - page; }

    bool isSelectable() const noexcept      { return ! isSeparator && ! isHeading && enabled; }
    bool isPageLink() const noexcept        { return itemId <= -100; }
    int linkedPage() const noexcept         { return -100 - itemId; }
    int getHeight() const noexcept          { return isSeparator ? 7 : (isHeading ? 18 : 22); }

    juce::int32 itemId = 0;
    juce::String text;
    bool enabled = true;
    bool ticked = false;
    bool isSeparator = false;
    bool isHeading = false;
};

// A menu the editor draws itself, laid over its own window: pages (a link
// replaces the page in place), a transparent backdrop that closes it on a
// click outside, mouse and keyboard navigation and one result callback.
class InlineMenu : public juce::Component
{
public:
    using Page = std::vector<InlineMenuItem>;
    using Pages = std::vector<Page>;

    // Covers the area behind the menu; a press on it closes the menu.
    class Backdrop : public juce::Component
    {
    public:
        Backdrop() = default;
        ~Backdrop() override = default;

        std::function<void()> onClick;

        void mouseDown (const juce::MouseEvent&) override;

    private:
        JUCE_DECLARE_NON_COPYABLE (Backdrop)
    };

    InlineMenu();
    ~InlineMenu() override;

    // Shows page 0 of the pages at the anchor (parent coordinates), kept inside
    // area. With no pages nothing is shown and the callback is dropped unused.
    void show (juce::Component& parent, juce::Point<int> anchorPoint, juce::Rectangle<int> areaInParent,
               Pages newPages, std::function<void (int)> resultCallback);

    // Closes without a result.
    void dismiss();
    // Closes, then reports the id, so the callback may open the menu again.
    void choose (int itemId);
    void openPage (int index);

    // The selectable row of the current page under a local point, else -1.
    int itemAt (juce::Point<int> localPoint) const;
    void moveHover (int delta);
    void layout();

    int getPageIndex() const noexcept           { return pageIndex; }
    int getHover() const noexcept               { return hover; }
    const Pages& getPages() const noexcept      { return pages; }
    Backdrop& getBackdrop() noexcept            { return backdrop; }
    const Backdrop& getBackdrop() const noexcept { return backdrop; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

    static constexpr int margin = 4;
    static constexpr int minWidth = 150;
    static constexpr int maxWidth = 340;

private:
    const Page* currentPage() const noexcept;

    Backdrop backdrop;
    Pages pages;
    int pageIndex = 0;
    int hover = -1;
    juce::Point<int> anchor;
    juce::Rectangle<int> area;
    std::function<void (int)> onResult;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InlineMenu)
};
