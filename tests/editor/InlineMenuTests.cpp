// The in-window menu: showing and closing, rows under the mouse, keys, pages and placement.

#include "editor/widgets/InlineMenu.h"
#include "tests/editor/EditorTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
    using Page = InlineMenu::Page;
    using k36test::Mods::left;

    // Rows from y = 4: heading 4..22, disabled 22..44, separator 44..51, One 51..73, Two 73..95, link 95..117.
    Page mixedPage()
    {
        // Rows are indexed 0 to 5 in this order, heading and separator included, so One is row 3,
        // Two is row 4 and the link is row 5. The hover and itemAt checks below count on these
        // indexes.
        return { InlineMenuItem::heading ("Heading"),
                 InlineMenuItem (5, "Disabled", false),
                 InlineMenuItem::separator(),
                 InlineMenuItem (1, "One"),
                 InlineMenuItem (2, "Two"),
                 InlineMenuItem (InlineMenuItem::linkToPage (1), "More") };
    }

    Page subPage()
    {
        // Row 0 is itself selectable, so the first Down on this page lands on Back and not on
        // Seven.
        return { InlineMenuItem (InlineMenuItem::linkToPage (0), "Back"), InlineMenuItem (7, "Seven") };
    }

    // The text character stays 0, so the menu has only the key code and the modifiers to go by.
    juce::KeyPress key (int code, int mods = 0)  { return juce::KeyPress (code, juce::ModifierKeys (mods), 0); }

    struct MenuFixture : ::testing::Test
    {
        MenuFixture()  { editor.setSize (909, 495); }

        void open (InlineMenu::Pages pages, juce::Point<int> at = { 20, 30 })
        {
            // Each reported id is appended in order, so an empty results also proves that nothing
            // was reported.
            menu.show (editor, at, editor.getLocalBounds(), std::move (pages), [this] (int id) { results.push_back (id); });
        }

        // Takes a row's top edge and returns a point 5 px below it: 95 gives y = 100, inside the
        // link row 95..117.
        juce::Point<float> rowCentre (int top) const  { return { 40.0f, (float) top + 5.0f }; }

        // Declared before the menu, so the menu is destroyed first, while its parent still exists.
        juce::Component editor;
        InlineMenu menu;
        std::vector<int> results;
    };

    TEST_F (MenuFixture, NoPagesShowNothingAndNeverReport)
    {
        open ({});
        EXPECT_FALSE (menu.isVisible());
        EXPECT_EQ (menu.getParentComponent(), nullptr);
        // There is no row to click, so choose is called directly; without pages the id must not
        // reach the callback.
        menu.choose (3);
        EXPECT_TRUE (results.empty());
    }

    TEST_F (MenuFixture, ShowPutsTheBackdropBehindTheMenuOverTheArea)
    {
        open ({ mixedPage() });
        EXPECT_TRUE (menu.isVisible());
        EXPECT_TRUE (menu.getBackdrop().isVisible());
        EXPECT_EQ (menu.getBackdrop().getBounds(), editor.getLocalBounds());
        // JUCE paints children in order, the last one on top. The menu must be last and the
        // backdrop directly below it, so that the backdrop covers every other child of the editor
        // but not the menu.
        EXPECT_EQ (editor.getIndexOfChildComponent (&menu), editor.getNumChildComponents() - 1);
        EXPECT_EQ (editor.getIndexOfChildComponent (&menu.getBackdrop()), editor.getNumChildComponents() - 2);
        // The 8 is the margin, 4 px above and 4 px below the rows. The rows add 113 px, so the
        // menu is 121 px high and the last row ends at 117.
        EXPECT_EQ (menu.getBounds(), juce::Rectangle<int> (20, 30, 150, 8 + 18 + 22 + 7 + 22 + 22 + 22));
    }

    TEST_F (MenuFixture, BackdropPressAndEscapeCloseWithoutAResult)
    {
        open ({ mixedPage() });
        menu.getBackdrop().mouseDown (k36test::mouseEvent (menu.getBackdrop(), left));
        EXPECT_FALSE (menu.isVisible());
        EXPECT_FALSE (menu.getBackdrop().isVisible());
        EXPECT_TRUE (menu.getPages().empty());

        open ({ mixedPage() });
        // Escape closes only without modifiers; with Shift it is not taken and the menu stays
        // open.
        EXPECT_FALSE (menu.keyPressed (key (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier)));
        EXPECT_TRUE (menu.isVisible());
        EXPECT_TRUE (menu.keyPressed (key (juce::KeyPress::escapeKey)));
        EXPECT_FALSE (menu.isVisible());
        EXPECT_TRUE (results.empty());
    }

    TEST_F (MenuFixture, ItemAtFindsOnlySelectableRows)
    {
        open ({ mixedPage() });

        struct Case { int y; int row; };
        // Most values sit on row edges. A row owns its top pixel but not the one at its bottom: 72
        // is still One, 73 is already Two, and 117 lies below the link row. 30 falls in the
        // disabled row and 47 in the separator.
        const Case cases[] = { { 3, -1 }, { 4, -1 }, { 30, -1 }, { 47, -1 }, { 51, 3 }, { 72, 3 }, { 73, 4 }, { 100, 5 },
                               { 116, 5 }, { 117, -1 } };

        for (const auto& c : cases)
            EXPECT_EQ (menu.itemAt ({ 40, c.y }), c.row) << "y " << c.y;

        // y = 60 lies in row 3, so only x decides here. The width follows the same rule as the
        // rows: x = getWidth() is already outside.
        EXPECT_EQ (menu.itemAt ({ -1, 60 }), -1);
        EXPECT_EQ (menu.itemAt ({ menu.getWidth(), 60 }), -1);
    }

    TEST_F (MenuFixture, ArrowKeysSkipHeadingsSeparatorsAndDisabledRows)
    {
        open ({ mixedPage() });

        menu.keyPressed (key (juce::KeyPress::upKey));
        EXPECT_EQ (menu.getHover(), -1) << "Up with nothing hovered stays put";

        struct Step { int code; int hover; };
        // The first Down goes from no hover (-1) to row 3, past the heading, the disabled row and
        // the separator. At row 5 and at row 3 the hover stops instead of wrapping round, yet the
        // key still counts as taken.
        const Step steps[] = { { juce::KeyPress::downKey, 3 }, { juce::KeyPress::downKey, 4 }, { juce::KeyPress::downKey, 5 },
                               { juce::KeyPress::downKey, 5 }, { juce::KeyPress::homeKey, 3 }, { juce::KeyPress::upKey, 3 },
                               { juce::KeyPress::endKey, 5 } };

        for (const auto& s : steps)
        {
            EXPECT_TRUE (menu.keyPressed (key (s.code)));
            EXPECT_EQ (menu.getHover(), s.hover) << "key " << s.code;
        }

        // A false result lets JUCE offer the key to the parent component, so the menu must return
        // it for keys it has no use for.
        EXPECT_FALSE (menu.keyPressed (key (juce::KeyPress::leftKey))) << "Left on page 0 is not taken";
        EXPECT_FALSE (menu.keyPressed (key ('x')));
    }

    TEST_F (MenuFixture, ReturnChoosesRightOnlyFollowsLinks)
    {
        open ({ mixedPage(), subPage() });
        EXPECT_FALSE (menu.keyPressed (key (juce::KeyPress::returnKey))) << "nothing hovered";

        menu.keyPressed (key (juce::KeyPress::downKey));
        EXPECT_FALSE (menu.keyPressed (key (juce::KeyPress::rightKey))) << "Right on an ordinary item";
        EXPECT_TRUE (menu.isVisible());

        menu.keyPressed (key (juce::KeyPress::endKey));
        EXPECT_TRUE (menu.keyPressed (key (juce::KeyPress::rightKey)));
        EXPECT_EQ (menu.getPageIndex(), 1);
        // A hover index belongs to the page it was set on. Row 5 does not exist on the two-row
        // page just opened, so following the link has to clear it.
        EXPECT_EQ (menu.getHover(), -1);

        // Lands on row 0, the link back to page 0. Following a link keeps the menu open and
        // reports no id, even when Return does it.
        menu.keyPressed (key (juce::KeyPress::downKey));
        EXPECT_TRUE (menu.keyPressed (key (juce::KeyPress::returnKey))) << "Return on Back";
        EXPECT_EQ (menu.getPageIndex(), 0);
        EXPECT_TRUE (menu.isVisible());
        EXPECT_TRUE (results.empty());

        menu.keyPressed (key (juce::KeyPress::homeKey));
        EXPECT_TRUE (menu.keyPressed (key (juce::KeyPress::returnKey)));
        EXPECT_EQ (results, std::vector<int> { 1 });
        EXPECT_FALSE (menu.isVisible());
    }

    TEST_F (MenuFixture, ReleaseChoosesOrOpensThePageAndLeftGoesBack)
    {
        open ({ mixedPage(), subPage() });

        // No mouseDown comes first: the release alone picks the row.
        menu.mouseUp (k36test::mouseEvent (menu, left, rowCentre (95)));
        EXPECT_EQ (menu.getPageIndex(), 1);
        EXPECT_TRUE (results.empty());

        EXPECT_TRUE (menu.keyPressed (key (juce::KeyPress::leftKey)));
        EXPECT_EQ (menu.getPageIndex(), 0);

        menu.mouseUp (k36test::mouseEvent (menu, left, rowCentre (22)));   // the disabled row
        EXPECT_TRUE (menu.isVisible());

        menu.mouseUp (k36test::mouseEvent (menu, left, rowCentre (73)));
        EXPECT_EQ (results, std::vector<int> { 2 });
        EXPECT_FALSE (menu.isVisible());
    }

    TEST_F (MenuFixture, TheCallbackMayOpenTheMenuAgain)
    {
        int reopened = 0;
        menu.show (editor, { 10, 10 }, editor.getLocalBounds(), { mixedPage() }, [&] (int id)
        {
            ++reopened;
            menu.show (editor, { 10, 10 }, editor.getLocalBounds(), { subPage() }, [this] (int next) { results.push_back (next); });
            // show has just replaced the callback that is running here. The running one must
            // outlive that replacement, or id and the captures would be gone by this line.
            results.push_back (id);
        });

        // The menu has to close before it calls back; closing afterwards would hide the page that
        // the callback has just opened.
        menu.choose (1);
        EXPECT_EQ (reopened, 1);
        EXPECT_TRUE (menu.isVisible());
        ASSERT_EQ (menu.getPages().size(), 1u);
        // Goes to the second callback, which records 7 and leaves reopened at 1.
        menu.choose (7);
        EXPECT_EQ (results, (std::vector<int> { 1, 7 }));
        EXPECT_EQ (reopened, 1);
    }

    TEST_F (MenuFixture, PlacementStaysInsideTheArea)
    {
        const auto tall = Page (10, InlineMenuItem (1, "Row"));   // 8 + 220 = 228 high
        const auto taller = Page (20, InlineMenuItem (1, "Row"));  // 448 high
        const auto longText = Page { InlineMenuItem (1, juce::String::repeatedString ("Wide ", 80)) };

        struct Case { const char* what; Page page; juce::Point<int> anchor; juce::Rectangle<int> bounds; };
        // The area is 909 x 495 with 4 px kept free at its edges, so a menu may reach x = 905 and
        // y = 491. From y = 400 the 228 px menu would end at 628 and opens upwards, from 172 to
        // 400. From y = 100 the 448 px menu would end at 548, and 100 - 448 is negative, so it is
        // moved up to 43 instead.
        const Case cases[] = {
            { "plain", tall, { 20, 30 }, { 20, 30, 150, 228 } },
            { "right edge", tall, { 850, 30 }, { 905 - 150, 30, 150, 228 } },
            { "near the bottom opens above", tall, { 20, 400 }, { 20, 400 - 228, 150, 228 } },
            { "no room above is pushed up", taller, { 20, 100 }, { 20, 495 - 448 - 4, 150, 448 } },
            { "left of the area", tall, { -30, 30 }, { 4, 30, 150, 228 } },
            { "long text capped", longText, { 20, 30 }, { 20, 30, 340, 30 } },
        };

        for (const auto& c : cases)
        {
            // The menu is still open from the case before, so show must replace both its pages and
            // its bounds.
            open ({ c.page }, c.anchor);
            EXPECT_EQ (menu.getBounds(), c.bounds) << c.what;
        }
    }

    TEST_F (MenuFixture, PaintsEachPageAndSizesDownToNothing)
    {
        open ({ mixedPage(), subPage() });
        menu.keyPressed (key (juce::KeyPress::downKey));
        const auto image = k36test::paintToImage (menu);
        EXPECT_EQ (image.getWidth(), menu.getWidth());
        menu.openPage (1);
        // The image is dropped: all that matters is that painting the second page runs.
        k36test::paintToImage (menu);
        menu.openPage (5);
        EXPECT_EQ (menu.getPageIndex(), 1) << "an invalid page is ignored";
        k36test::paintToImage (menu, 0, 0);
    }
}
