/*
 * Tests DMDialog by building a 1024 by 464 window with a dialog set up on it, showing option lists
 * with callbacks and then driving the option buttons, the backdrop plate and an activity indicator
 * with MouseDriver. The checks cover the pixel layout, the value each option reports, and the
 * teardown after a choice. They also cover a second dialog shown from a callback, buttons replaced
 * by a new show, option colour styles, the embedded frame picture, and a spinner its owner deletes
 * before the dialog is dismissed.
 */
#include "engine/storage/BinaryData.h"
#include "tests/support/GuiTestHelpers.h"
#include "widgets/DMActivityIndicator.h"
#include "widgets/DMDialog.h"

#include <gtest/gtest.h>

namespace
{
// Each test builds a fresh scene; the window is the parent handed to setup, and chosen collects
// every value a show callback receives.
struct DialogScene
{
    DialogScene()
    {
        window.setBounds (0, 0, 1024, 464);
        // The backdrop is black with alpha 0x7f; the second and third arguments are left empty and
        // null.
        dialog.setup (&window, {}, nullptr, juce::Colour (0x7f000000), juce::Colours::transparentBlack);
    }

    // ASSERT_NE inside a void helper returns from the helper only, so the test goes on. The click
    // at (10, 20) lands inside a 128 by 40 option button.
    void clickOption (int index)
    {
        auto* button = dialog.getOptionButton (index);
        ASSERT_NE (button, nullptr);
        MouseDriver (*button).click (10, 20);
    }

    juce::Component window;
    DMDialog dialog;
    std::vector<int> chosen;
};

// Each option is value, label, style. The double underscores are markup: the Cancel button's label
// reads "Cancel". Style 0 is filled and style 1 is outlined.
const std::vector<DMDialog::Option> saveOptions = { { 1, "Save", 0 }, { 2, "Don't save", 1 }, { 3, "__Cancel__", 1 } };
} // namespace

TEST (DMDialog, OptionsStandInOrderAndReportTheirValues)
{
    // A choice dismisses the dialog, so each of the three picks gets its own scene.
    for (int pick = 0; pick < 3; ++pick)
    {
        DialogScene s;
        s.dialog.show ("**Unsaved Model**", "Save the __Audio Model__ first?", saveOptions,
                       [&] (int v) { s.chosen.push_back (v); });
        ASSERT_EQ (s.dialog.getNumOptionButtons(), 3);
        for (int i = 0; i < 3; ++i)
        {
            const auto* b = s.dialog.getOptionButton (i);
            EXPECT_EQ (b->getValue(), i + 1);
            // Buttons are 128 wide and centred in the 304-wide dialog less the 12 px shadow
            // offset: (304 - 128) / 2 - 12 = 76. They stack 40 px apart from the first button's
            // top.
            EXPECT_EQ (b->getBounds(), juce::Rectangle<int> ((304 - 128) / 2 - 12, s.dialog.getOptionButton (0)->getY() + 40 * i, 128, 40));
        }
        EXPECT_EQ (s.dialog.getOptionButton (2)->getLabel().getText(), "Cancel");
        EXPECT_TRUE (s.dialog.isShown());

        // Choosing reports pick + 1, hides the dialog, deletes its buttons and takes the dialog
        // out of the window.
        s.clickOption (pick);
        EXPECT_EQ (s.chosen, std::vector<int> { pick + 1 });
        EXPECT_FALSE (s.dialog.isShown());
        EXPECT_EQ (s.dialog.getNumOptionButtons(), 0);
        EXPECT_EQ (s.window.getNumChildComponents(), 0);
    }
}

// The dialog closes before it calls back, so a show from inside the callback is the one left on
// screen.
TEST (DMDialog, ADialogShownFromACallbackStaysUp)
{
    DialogScene s;
    s.dialog.show ("First", "", { { 1, "Next" } }, [&] (int)
    {
        s.dialog.show ("Second", "", { { 7, "OK" }, { 8, "Back", 1 } }, [&] (int v) { s.chosen.push_back (v); });
    });
    s.clickOption (0);
    EXPECT_TRUE (s.dialog.isShown());
    EXPECT_EQ (s.dialog.getTitle().getText(), "Second");
    ASSERT_EQ (s.dialog.getNumOptionButtons(), 2);
    EXPECT_EQ (s.dialog.getOptionButton (0)->getValue(), 7);

    // Option 1 of the second dialog carries value 8, and only that callback records.
    s.clickOption (1);
    EXPECT_EQ (s.chosen, std::vector<int> { 8 });
    EXPECT_FALSE (s.dialog.isShown());
}

TEST (DMDialog, ShowingAgainReplacesTheOldButtons)
{
    DialogScene s;
    s.dialog.show ("A", "", saveOptions, [&] (int v) { s.chosen.push_back (100 + v); });
    s.dialog.show ("B", "", { { 5, "Only" } }, [&] (int v) { s.chosen.push_back (v); });
    ASSERT_EQ (s.dialog.getNumOptionButtons(), 1);
    // Showing over a visible dialog leaves one child, so the old three buttons are removed, not
    // kept hidden.
    EXPECT_EQ (s.dialog.getNumChildComponents(), 1);
    s.clickOption (0);
    EXPECT_EQ (s.chosen, std::vector<int> { 5 });
}

// With a one-line title and a one-line message of 17 px each, the dialog is 304 by 232. It sits at
// x = (1024 - 304) / 2 + 12 = 372 and y = (464 - 232) / 2 + 12 = 128, and its first button top is
// at 88.
TEST (DMDialog, SizeFollowsTextOptionsAndIndicator)
{
    DialogScene s;
    s.dialog.show ("**Missing File**", "Can't find __Audio Model__ file", { { 1, "OK" }, { 2, "Locate", 1 } }, [] (int) {});
    ASSERT_EQ (s.dialog.getTitleLayout().getNumLines(), 1);
    ASSERT_FLOAT_EQ (s.dialog.getTitleLayout().getHeight(), 17.0f);
    ASSERT_FLOAT_EQ (s.dialog.getMessageLayout().getHeight(), 17.0f);
    // the frame without its shadow is centred: shifted by (12, 12)
    EXPECT_EQ (s.dialog.getBounds(), juce::Rectangle<int> ((1024 - 304) / 2 + 12, (464 - 232) / 2 + 12, 304, 232));
    const int plainTop = s.dialog.getOptionButton (0)->getY();
    EXPECT_EQ (plainTop, 88);

    DMActivityIndicator spinner;
    s.dialog.showWithIndicator ("**Missing File**", "Can't find __Audio Model__ file", &spinner, { { 1, "Cancel" } },
                                [] (int) {});
    // The indicator takes the buttons' old top at 88 and is 56 high; the buttons move down 64 to
    // 152, which leaves an 8 px gap.
    EXPECT_EQ (s.dialog.getOptionButton (0)->getY(), plainTop + 64);
    EXPECT_EQ (spinner.getParentComponent(), &s.dialog);
    EXPECT_EQ (spinner.getBounds(), juce::Rectangle<int> ((304 - 56) / 2 - 12, 88, 56, 56));
    EXPECT_TRUE (spinner.isTimerRunning());

    // Dismissing stops the spinner's timer and detaches it from the dialog.
    s.dialog.dismiss();
    EXPECT_FALSE (spinner.isTimerRunning());
    EXPECT_EQ (spinner.getParentComponent(), nullptr);
    EXPECT_FALSE (s.dialog.isShown());
}

TEST (DMDialog, BackdropClicksCloseWithoutCallbackUntilIgnored)
{
    DialogScene s;
    s.dialog.show ("Title", "", saveOptions, [&] (int v) { s.chosen.push_back (v); });
    // The 12 px shadow margin is not part of the dialog, so x 10 falls through to the backdrop
    // while x 20 hits the frame.
    EXPECT_FALSE (s.dialog.hitTest (10, 100)); // the shadow margin reaches the backdrop
    EXPECT_TRUE (s.dialog.hitTest (20, 100));
    // A plate click closes the dialog and deletes its buttons but calls no callback.
    MouseDriver (s.dialog.getPlate()).click (1, 1);
    EXPECT_FALSE (s.dialog.isShown());
    EXPECT_EQ (s.dialog.getNumOptionButtons(), 0);
    EXPECT_TRUE (s.chosen.empty());

    // The setting outlasts the next show; after it, only an option closes the dialog.
    s.dialog.setIgnoresBackdropClicks();
    s.dialog.show ("Title", "", saveOptions, [&] (int v) { s.chosen.push_back (v); });
    MouseDriver (s.dialog.getPlate()).click (1, 1);
    EXPECT_TRUE (s.dialog.isShown());
    s.clickOption (2);
    EXPECT_EQ (s.chosen, std::vector<int> { 3 });
}

TEST (DMDialog, OptionStylesAndPressedButtons)
{
    // Style 9 yields the same colours as style 0, and style 6 differs from it only in a green
    // fill. A zero colour means that part is not drawn.
    struct Case { int style; juce::uint32 fill, border, text; };
    const Case cases[] = { { 0, 0xff39464d, 0, 0xfff3f2dd }, { 1, 0, 0xff39464d, 0xff39464d },
                           { 6, 0xff44c879, 0, 0xfff3f2dd }, { 9, 0xff39464d, 0, 0xfff3f2dd } };
    for (const auto& c : cases)
    {
        const DMDialog::Option o (4, "x", c.style);
        EXPECT_EQ (o.fillColour, c.fill) << c.style;
        EXPECT_EQ (o.borderColour, c.border) << c.style;
        EXPECT_EQ (o.textColour, c.text) << c.style;
    }

    // a release outside the button un-presses it without choosing
    DialogScene s;
    s.dialog.show ("T", "", saveOptions, [&] (int v) { s.chosen.push_back (v); });
    auto* b = s.dialog.getOptionButton (0);
    MouseDriver m (*b);
    m.press (10, 20);
    EXPECT_TRUE (b->isPressed());
    // x 200 lies outside the 128-wide button.
    m.release (200, 20);
    EXPECT_FALSE (b->isPressed());
    EXPECT_TRUE (s.chosen.empty());

    // the frame and the filled button draw
    const auto shot = renderComponent (s.dialog);
    // Point (150, 20) lies inside the frame picture's opaque cream panel.
    EXPECT_EQ (pixelAt (shot, 150, 20).getAlpha(), 255);                               // cream panel
    EXPECT_EQ (pixelAt (shot, b->getX() + 8, b->getY() + 20), juce::Colour (0xff39464d)); // button body
}

TEST (DMDialog, FramePictureIsCompiledIn)
{
    int size = 0;
    // The size argument receives the resource's byte count.
    const char* data = BinaryData::getNamedResource ("dialog_frame_png", size);
    ASSERT_NE (data, nullptr);
    const auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
    // The frame picture is 164 by 148, with a clear corner for the shadow and cream at (50, 50).
    EXPECT_EQ (image.getWidth(), 164);
    EXPECT_EQ (image.getHeight(), 148);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);       // clear outside the shadow
    EXPECT_EQ (image.getPixelAt (50, 50), juce::Colour (0xfff3f2dd)); // cream panel
}

// With no options the spinner is the dialog's only child. JUCE removes a deleted component from
// its parent, so the count is already back to 0 before dismiss, and dismiss must not touch the
// deleted spinner.
TEST (DMDialog, ASpinnerDeletedByItsOwnerFirstIsForgotten)
{
    DialogScene s;
    auto spinner = std::make_unique<DMActivityIndicator>();
    s.dialog.showWithIndicator ("Analyzing audio file", "", spinner.get(), {}, [] (int) {});
    EXPECT_EQ (s.dialog.getNumChildComponents(), 1);
    spinner.reset();
    s.dialog.dismiss();
    EXPECT_FALSE (s.dialog.isShown());
    EXPECT_EQ (s.dialog.getNumChildComponents(), 0);
}
