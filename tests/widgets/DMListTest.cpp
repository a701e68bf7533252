/*
 * Tests DMList through a fixture that puts a list in a 400 by 300 window, with rows labelled "row
 * i" carrying the value 100 + i. The checks cover the row grid for several column, spacing and
 * scroll settings, and the rule that a press followed by a scroll of 2 px or more selects nothing.
 * They also cover releases that select nothing and an attached button that opens the list and
 * shows its choice.
 */
#include "tests/support/GuiTestHelpers.h"
#include "widgets/DMList.h"
#include "widgets/DMListStyles.h"

#include <gtest/gtest.h>

namespace
{
// Records the value of each item the list reports as selected.
struct ListLog : DMList::Delegate
{
    void itemSelected (DMList*, DMListItem* item) override { selected.push_back (item->getValue()); }
    std::vector<int> selected;
};

struct ListFixture
{
    explicit ListFixture (DMListStyle style, int rows = 5)
    {
        window.setBounds (0, 0, 400, 300);
        list.setup (style, &window, &log);
        list.setCornerSize (0, 0);
        for (int i = 0; i < rows; ++i)
            list.addItem (new DMListItem (makeListItemStyle (nullptr), "row " + juce::String (i), 100 + i));
        list.showItems();
    }

    juce::Component window;
    ListLog log;
    DMList list;
};
} // namespace

TEST (DMList, LaysOutRowsInColumns)
{
    struct Case
    {
        int columns;
        float columnSpacing, rowSpacing;
        bool scrollable;
        int rows;
        std::vector<juce::Rectangle<int>> expected; // first rows
        int contentHeight;                          // scrollable only
    };
    // With one scrollable column the rows are 100 - 9 = 91 wide and the content is 5 × 24 - 4 =
    // 116 high. Two columns with 10 spacing are (100 - 10) / 2 = 45 wide, the second at x 55.
    // Three columns are 33 wide, and the fourth row wraps to y 20.
    const Case cases[] = {
        // one column, 5 rows of 20 with spacing 4: content 5 x 24 - 4 high; bar 5 + 4 off the width
        { 1, 0, 4, true, 5, { { 0, 0, 91, 20 }, { 0, 24, 91, 20 }, { 0, 48, 91, 20 } }, 116 },
        { 2, 10, 0, false, 3, { { 0, 0, 45, 20 }, { 55, 0, 45, 20 }, { 0, 20, 45, 20 } }, 0 },
        { 3, 0, 0, false, 4, { { 0, 0, 33, 20 }, { 33, 0, 33, 20 }, { 66, 0, 33, 20 }, { 0, 20, 33, 20 } }, 0 },
        // no columns is laid out as one
        { 0, 0, 0, false, 2, { { 0, 0, 100, 20 }, { 0, 20, 100, 20 } }, 0 },
    };
    for (const auto& c : cases)
    {
        // Every case uses a row height of 20.
        auto style = DMListStyle ({}, 20.0f, juce::Colours::transparentBlack, DMListStyle::ScrollBarStyle());
        style.columns = c.columns;
        style.columnSpacing = c.columnSpacing;
        style.rowSpacing = c.rowSpacing;
        style.scrollable = c.scrollable;
        ListFixture f (style, c.rows);
        f.list.setBounds (0, 0, 100, 60);

        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ (f.list.getItem ((int) i)->getBounds(), c.expected[i]) << c.columns << " columns, row " << i;
        if (c.scrollable)
        {
            EXPECT_EQ (f.list.getContent().getHeight(), c.contentHeight);
            EXPECT_EQ (f.list.getScrollView().getBounds(), juce::Rectangle<int> (0, 0, 100, 60));
        }
    }
}

TEST (DMList, RowsMovedTwoPixelsOrMoreAreNotSelected)
{
    struct Case { int scrolledBy; bool selects; };
    // A row moved 0 or ±1 px between press and release still selects; a move of 2 or -7 px does
    // not.
    for (const auto& c : { Case { 0, true }, Case { 1, true }, Case { -1, true }, Case { 2, false }, Case { -7, false } })
    {
        ListFixture f (DMListStyle(), 3);
        f.list.setBounds (0, 0, 100, 60);
        f.list.show();
        auto* row = f.list.getItem (1);
        MouseDriver mouse (*row);
        mouse.press (5, 5);
        EXPECT_TRUE (row->isPressed());
        // Moves the content as a scroll would, while the button is held.
        f.list.getContent().setTopLeftPosition (0, f.list.getContent().getY() + c.scrolledBy);
        mouse.release (5, 5);
        EXPECT_FALSE (row->isPressed());
        EXPECT_EQ (row->isSelected(), c.selects) << c.scrolledBy;
        EXPECT_EQ (f.log.selected, c.selects ? std::vector<int> { 101 } : std::vector<int>()) << c.scrolledBy;
    }
}

TEST (DMList, ReleaseOutsideOrOnTheSelectedRowSelectsNothing)
{
    ListFixture f (DMListStyle(), 3);
    f.list.setBounds (0, 0, 100, 60);
    auto* row = f.list.getItem (0);
    MouseDriver mouse (*row);
    mouse.press (5, 5);
    // A release at x equal to the width falls outside the row.
    mouse.release ((float) row->getWidth(), 5); // right edge excluded
    f.list.selectItem (0);
    // A click on the row that is already selected reports nothing, and selecting from code did not
    // report either.
    mouse.click (5, 5);
    EXPECT_TRUE (f.log.selected.empty());
}

TEST (DMList, AttachedButtonOpensTheListAndShowsTheChoice)
{
    DMListButton button;
    auto style = DMListStyle();
    style.attachedButton = &button;
    ListFixture f (style, 3);
    f.list.setBounds (0, 0, 100, 60);
    f.list.getItem (2)->setSecondText ("two");

    button.setBounds (0, 0, 80, 20);
    // Clicking the attached button shows the list.
    MouseDriver (button).click (5, 5);
    EXPECT_TRUE (f.list.isShown());

    MouseDriver (*f.list.getItem (1)).click (5, 5);
    // The button shows the label of the row chosen.
    EXPECT_EQ (button.getText(), "row 1");
    EXPECT_TRUE (f.list.getItem (1)->isSelected());
    f.list.selectItem (2);
    // The button shows the second text when a row has one. Selecting from code deselects the old
    // row and does not call the delegate.
    EXPECT_EQ (button.getText(), "two");
    EXPECT_FALSE (f.list.getItem (1)->isSelected());
    EXPECT_EQ (f.log.selected, std::vector<int> { 101 });
}
