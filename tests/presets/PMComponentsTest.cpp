/*
 * Checks the browser's small parts one at a time, each built with a stub delegate. ListRecorder
 * keeps what rows, delete icons and buttons report, while NoBar and NoForm answer every callback
 * with a fixed value so that the bar, the panel and the save form can be built. Layout is compared
 * with exact rectangles at given sizes. MouseDriver presses and releases in the target's own
 * coordinates, so a press inside followed by a release outside can be made on purpose.
 */
#include "presets/PMPanel.h"
#include "presets/PMRevealButton.h"
#include "presets/PMSaveAs.h"
#include "presets/PMScrollableList.h"
#include "tests/support/GuiTestHelpers.h"

#include <gtest/gtest.h>

// The browser's small components on their own: where they put their children, and which presses
// count as clicks.

namespace
{
// Keeps each reported index in order, so a test can tell a row's own index value apart from its
// position in the list.
struct ListRecorder : public PMList::Delegate, public PMSimpleButton::Delegate
{
    juce::Array<int> selected, deleted;
    int clicks = 0;
    void listItemSelected (int, int index) override { selected.add (index); }
    void listItemDeleteClicked (int, int index) override { deleted.add (index); }
    void simpleButtonClicked (PMSimpleButton*) override { ++clicks; }
};

// Both hasNext and hasPrevious return true, so the bar is built with both arrows available.
struct NoBar : public PMRevealButton::Delegate
{
    void revealClicked() override {}
    void nextClicked() override {}
    void previousClicked() override {}
    bool hasNext() override { return true; }
    bool hasPrevious() override { return true; }
};

struct NoForm : public PMSaveAs::Delegate, public PMPanel::Delegate
{
    bool presetNameExists (int, const juce::String&) override { return false; }
    void saveAsCancelled() override {}
    bool saveAsConfirmed (int, const juce::String&, juce::MemoryBlock*) override { return true; }
    void saveAsClicked() override {}
    void saveClicked() override {}
    void importClicked() override {}
    void exportClicked() override {}
};

// An 8 by 8 image in a single colour, so one rendered pixel shows which of a button's images was
// drawn.
juce::Image solid (juce::Colour c)
{
    juce::Image image (juce::Image::ARGB, 8, 8, true);
    image.clear (image.getBounds(), c);
    return image;
}
} // namespace

TEST (PMComponents, ChildrenSitWhereTheWindowsSizesPutThem)
{
    NoBar barDelegate;
    PMRevealButton bar (&barDelegate, {});
    bar.previousOffset = { 10, -8 };
    bar.nextOffset = { 10, -8 };
    bar.nameInsetLeft = 45;
    bar.nameInsetTop = -8;
    bar.nameInsetRight = -70;
    bar.setSize (209, 49);

    NoForm formDelegate;
    PMPanel panel (&formDelegate);
    panel.setSize (425, 24);
    PMSaveAs form (&formDelegate);
    form.setSize (444, 329);

    // The numbers fit each other: next's x of 170 is 209 - 49 + 10, the bar's width less a square
    // as tall as the bar, moved by nextOffset. The panel keeps 8 px gaps, with save and save as
    // from the left and load and export ending at the right edge of 425. The form's save and
    // overwrite share one rectangle, whose right edge meets the field's at 322.
    const struct
    {
        const char* what;
        juce::Rectangle<int> actual, expected;
    } cases[] = {
        { "previous", bar.previousButton.getBounds(), { 10, -8, 49, 49 } },
        { "next", bar.nextButton.getBounds(), { 170, -8, 49, 49 } },
        { "name", bar.getNameArea(), { 45, -8, 139, 49 } },
        { "save", panel.saveButton.getBounds(), { 0, 0, 53, 24 } },
        { "save as", panel.saveAsButton.getBounds(), { 61, 0, 72, 24 } },
        { "load", panel.loadButton.getBounds(), { 289, 0, 60, 24 } },
        { "export", panel.exportButton.getBounds(), { 357, 0, 68, 24 } },
        { "field", form.nameField.getBounds(), { 122, 155, 200, 24 } },
        { "form save", form.saveButton.getBounds(), { 266, 183, 56, 24 } },
        { "overwrite", form.overwriteButton.getBounds(), { 266, 183, 56, 24 } },
        { "cancel", form.cancelButton.getBounds(), { 210, 183, 48, 24 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.actual, c.expected) << c.what;
}

TEST (PMComponents, ButtonsFireOnlyOnAnEnabledReleaseInside)
{
    ListRecorder recorder;
    PMSimpleButton button;
    button.setImages (solid (juce::Colours::green), solid (juce::Colours::blue), solid (juce::Colours::red), &recorder, 0, 0);
    button.setSize (40, 20);
    MouseDriver mouse (button);

    // The release at x 50 lies past the 40 px width, so this press must not count.
    mouse.press (5, 5);
    mouse.release (50, 5);
    EXPECT_EQ (recorder.clicks, 0) << "released outside";
    mouse.click (5, 5);
    EXPECT_EQ (recorder.clicks, 1);

    button.enabled = false;
    mouse.click (5, 5);
    EXPECT_EQ (recorder.clicks, 1);
    // With the button disabled, the third image given to setImages is the one drawn.
    EXPECT_EQ (pixelAt (renderComponent (button), 20, 10), juce::Colours::red);

    // disabled while held: it lets go without firing, and is not left pressed
    button.enabled = true;
    // A press starts while the button is enabled, and the button is disabled before the release.
    mouse.press (5, 5);
    button.enabled = false;
    mouse.release (5, 5);
    button.enabled = true;
    EXPECT_EQ (recorder.clicks, 1);
    EXPECT_FALSE (button.isPressed());
}

TEST (PMComponents, RowsClickOnlyWhenTheListStayedPut)
{
    ListRecorder recorder;
    PMList list (&recorder, 1);
    PMScrollableList scroller;
    scroller.setList (&list);
    // Each row carries 100 + i as its index, so a reported 105 proves the index is passed on
    // rather than the position 5; only row 3 is deletable and row 0 starts selected.
    for (int i = 0; i < 30; ++i)
        list.addRow ("Preset " + juce::String (i), 100 + i, i == 3, i == 0);
    scroller.setSize (200, 120);
    ASSERT_EQ (list.getHeight(), 30 * PMList::rowHeight);

    auto& row = *list.getRow (5);
    MouseDriver mouse (row);

    mouse.press (10, 10);
    // Between press and release the view moves from 0 to 2, a change of 2 px.
    scroller.setViewPosition (0, 2); // the press scrolled the list by 2 px: a drag, not a click
    mouse.release (10, 10);
    EXPECT_TRUE (recorder.selected.isEmpty());

    mouse.press (10, 10);
    // The view moves from 2 to 3, a change of only 1 px, so this release selects row 5.
    scroller.setViewPosition (0, 3);
    mouse.release (10, 10);
    EXPECT_EQ (recorder.selected, juce::Array<int> ({ 105 })) << "1 px is still a click";
    EXPECT_TRUE (row.isSelected());
    EXPECT_FALSE (list.getRow (0)->isSelected());

    // A second click on the row that is already selected adds nothing to selected.
    MouseDriver (row).click (10, 10);
    EXPECT_EQ (recorder.selected.size(), 1) << "the selected row does not load again";

    // only deletable rows carry the icon, which reports the row's index, not its position
    EXPECT_FALSE (list.getRow (2)->getDeleteButton().isVisible());
    // Row 3 is the only deletable row, and its icon reports 103 rather than 3.
    auto& bin = list.getRow (3)->getDeleteButton();
    ASSERT_TRUE (bin.isVisible());
    MouseDriver (bin).click (10, 10);
    EXPECT_EQ (recorder.deleted, juce::Array<int> ({ 103 }));
}

TEST (PMComponents, AShortListFillsItsFrameAndAnEmptyOneSaysSo)
{
    ListRecorder recorder;
    PMList list (&recorder, 1);
    PMScrollableList scroller;
    scroller.setList (&list);
    scroller.setSize (200, 264);
    // Even with no rows the list fills its 200 by 264 frame as 192 by 259, and draws its empty
    // text.
    EXPECT_EQ (list.getBounds(), juce::Rectangle<int> (0, 0, 192, 259));
    EXPECT_TRUE (hasInk (renderComponent (list), list.getLocalBounds())) << "[EMPTY]";

    list.addRow ("Only", 0, false, false);
    scroller.updateListBounds (true);
    EXPECT_EQ (list.getHeight(), 259) << "clicks below the last row still land on the list";
    list.resized();
    const auto picture = renderComponent (list);
    // The area below the single row has to stay blank, so the empty text is gone once a row
    // exists.
    EXPECT_FALSE (hasInk (picture, { 0, 30, 192, 200 })) << "no text of its own once it has rows";
}
