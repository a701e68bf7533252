/*
 * Drives the button widgets with simulated mouse input and offscreen rendering, then checks what
 * delegates and callbacks recorded, which child ended up selected, or the colour of sampled
 * pixels. Each test builds its widget, positions it, and pushes events through MouseDriver from
 * the test helpers. ClickLog implements the button, switch and tab delegate interfaces, so one
 * object collects all their events as ordered strings. Radio groups and checkboxes report instead
 * to FakeParameterDelegate, whose recorded calls are compared by kind, value, component and
 * parameter index. The last test has handlers destroy the widget during its own click.
 */
#include "tests/support/FakeParameterDelegate.h"
#include "tests/support/GuiTestHelpers.h"
#include "widgets/DMButton.h"
#include "widgets/DMCheckbox.h"
#include "widgets/DMRadioButtons.h"
#include "widgets/DMSwitchButton.h"
#include "widgets/DMTabButtons.h"

#include <gtest/gtest.h>

using Strings = std::vector<std::string>;

namespace
{
// Returns a w by h ARGB image filled with c, so any pixel sampled inside the drawn area can be
// compared exactly against c.
juce::Image solid (juce::Colour c, int w = 40, int h = 40)
{
    // The true argument starts the image cleared to transparent, and the clear on the next line
    // then paints the whole bounds.
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), c);
    return image;
}

// One recorder for three delegate interfaces. Each callback appends a short label, so a test can
// compare the whole ordered history at once, for example {"delegate", "callback"} when onClick
// also logs.
struct ClickLog : DMButton::Delegate, DMSwitchButton::Delegate, DMTabButtons::Delegate
{
    void buttonClicked (DMButton*) override { log.push_back ("delegate"); }
    void switchChanged (DMSwitchButton*, bool on) override { log.push_back (on ? "on" : "off"); }
    // The label carries the page's own tab index, so selecting the third page logs "tab 2".
    void tabSelected (DMTabButtons*, DMTab* page) override { log.push_back ("tab " + std::to_string (page->getTabIndex())); }
    Strings log;
};
} // namespace

TEST (DMButton, FiresOnReleaseInsideEdgesIncluded)
{
    struct Case { float x, y; bool fires; };
    const Case cases[] = { { 20, 10, true }, { 40, 20, true }, { 0, 0, true }, { 40.5f, 10, false }, { 10, -1, false } };
    for (const auto& c : cases)
    {
        ClickLog log;
        DMButton b;
        // An empty picture, so the button has nothing to draw, at 40 x 20.
        b.setup ({}, 40, 20);
        b.setDelegate (&log);
        b.onClick = [&] (DMButton*) { log.log.push_back ("callback"); };
        b.setBounds (0, 0, 40, 20);
        MouseDriver m (b);
        m.press (5, 5);
        EXPECT_TRUE (b.isPressed());
        m.release (c.x, c.y);
        EXPECT_FALSE (b.isPressed());
        // When the click fires, the delegate is called before onClick.
        EXPECT_EQ (log.log, c.fires ? Strings ({ "delegate", "callback" }) : Strings()) << c.x << "," << c.y;
    }
}

// A white opaque picture is drawn at full alpha. Pressing with no pressed picture dims it to about
// 80 percent, and disabling dims it to about 30 percent. A disabled picture, once set, replaces
// the dimmed one.
TEST (DMButton, DisabledFlagDimsThePictureAndIgnoresClicks)
{
    ClickLog log;
    juce::Component parent;
    DMButton b;
    b.setup (solid (juce::Colours::white), 40, 40);
    b.setDelegate (&log);
    b.setBounds (0, 0, 40, 40);
    // The button needs a parent so that disabling the parent later has something to act on.
    parent.addAndMakeVisible (b);

    EXPECT_EQ (pixelAt (renderComponent (b), 20, 20).getAlpha(), 255);
    MouseDriver m (b);
    m.press (5, 5);
    // 0.8 * 255 is 204, and the tolerance of 2 absorbs rounding in the blend.
    EXPECT_NEAR (pixelAt (renderComponent (b), 20, 20).getAlpha(), 0.8 * 255, 2) << "pressed without a pressed picture";
    m.release (5, 5);
    EXPECT_EQ (log.log, Strings ({ "delegate" }));
    log.log.clear();

    b.setButtonEnabled (false);
    // 0.3 * 255 is about 76.5. The click that follows must reach neither the delegate nor onClick.
    EXPECT_NEAR (pixelAt (renderComponent (b), 20, 20).getAlpha(), 0.3 * 255, 2);
    m.click (5, 5);
    EXPECT_TRUE (log.log.empty());

    b.setDisabledImage (solid (juce::Colours::blue));
    // The disabled picture is compared exactly, alpha included, so it is drawn without the 30
    // percent dimming.
    EXPECT_EQ (pixelAt (renderComponent (b), 20, 20), juce::Colours::blue);

    // The button's own flag is turned back on, so the parent's state is the only thing that can
    // block the next click.
    b.setButtonEnabled (true);
    parent.setEnabled (false); // a disabled parent disables the button too
    m.click (5, 5);
    EXPECT_TRUE (log.log.empty());
}

// A button with no picture and its fallback text turned off, and a switch given only an on
// picture, must both draw the same dark, translucent rounded box.
TEST (DMButton, FallbacksAreDarkBoxesWhenPicturesAreMissing)
{
    DMButton button;
    button.setShowFallbackText (false);
    DMSwitchButton halfSetUp; // an on picture alone is not enough
    // The arguments are on picture, off picture (empty here), initial state on, and no delegate.
    halfSetUp.setup (solid (juce::Colours::green), {}, true, nullptr);
    // The casts give both entries one pointer type, so they can share an initializer list.
    for (juce::Component* c : { static_cast<juce::Component*> (&button), static_cast<juce::Component*> (&halfSetUp) })
    {
        c->setBounds (0, 0, 40, 20);
        const auto colour = pixelAt (renderComponent (*c), 2, 2); // a corner inside the rounding, away from text
        // Exact alpha plus red within 1 identifies the fallback fill without depending on
        // antialiasing at the corner.
        EXPECT_EQ (colour.getAlpha(), 0xa0);
        EXPECT_NEAR (colour.getRed(), 0x22, 1);
    }
}

TEST (DMSwitchButton, TogglesOnReleaseInsideAndDimsWhilePressed)
{
    ClickLog log;
    DMSwitchButton s;
    // Green is the on picture and red the off picture. The switch starts off and reports to log.
    s.setup (solid (juce::Colours::green, 40, 40), solid (juce::Colours::red, 40, 40), false, &log);
    std::vector<bool> callbacks;
    s.onChange = [&] (bool on, DMSwitchButton*) { callbacks.push_back (on); };
    s.setBounds (0, 0, 40, 40);

    // a 40 x 40 picture is drawn at 20 x 20 centred: (10, 10, 20, 20)
    auto image = renderComponent (s);
    // While off, the centre shows the red off picture.
    EXPECT_EQ (pixelAt (image, 20, 20), juce::Colours::red);
    // (5, 5) lies outside the centred box that spans 10 to 30, so it stays transparent.
    EXPECT_EQ (pixelAt (image, 5, 5).getAlpha(), 0);

    MouseDriver m (s);
    m.press (20, 20);
    // While pressed, the picture is dimmed to about 204 alpha, as on DMButton.
    EXPECT_NEAR (pixelAt (renderComponent (s), 20, 20).getAlpha(), 0.8 * 255, 2);
    m.release (40, 40); // edge counts as inside
    // The release inside turned the switch from off to on.
    EXPECT_TRUE (s.isOn());
    EXPECT_EQ (pixelAt (renderComponent (s), 20, 20), juce::Colours::green);
    m.press (20, 20);
    // A release at x = 41 is outside the 40-wide switch, so the state stays on and nothing more is
    // logged.
    m.release (41, 20);
    EXPECT_TRUE (s.isOn());
    // The delegate and onChange each saw the single toggle exactly once.
    EXPECT_EQ (log.log, Strings ({ "on" }));
    EXPECT_EQ (callbacks, std::vector<bool> ({ true }));
}

TEST (DMRadioButtons, ValueMapsToTheNearestButton)
{
    DMRadioButtons four;
    for (int i = 0; i < 4; ++i)
        four.addButton ({}, {}, {}, 20, 20, 2);

    struct Case { float value; int index; };
    const Case cases[] = { { 0.0f, 0 }, { 1.0f / 3.0f, 1 }, { 2.0f / 3.0f, 2 }, { 1.0f, 3 }, { 0.5f, 2 },
                           { 0.16f, 0 }, { 0.17f, 1 }, { -3.0f, 0 }, { 7.0f, 3 }, { 1.0e30f, 3 } };
    for (const auto& c : cases)
    {
        four.setValue (c.value);
        EXPECT_EQ (four.getSelectedIndex(), c.index) << c.value;
        // getValue returns the raw value passed to setValue, even 1e30, not the snapped button
        // value.
        EXPECT_EQ (four.getValue(), c.value) << "stored unchanged";
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ (four.indexToValue (i), (float) i / 3.0f);

    // With one button every value selects index 0, and indexToValue (0) gives 0 even though n - 1
    // is zero.
    DMRadioButtons single;
    single.addButton ({}, {}, {}, 20, 20, 0);
    single.setValue (0.8f);
    EXPECT_EQ (single.getSelectedIndex(), 0);
    EXPECT_EQ (single.indexToValue (0), 0.0f);

    // A group with no buttons reports -1 as its selection.
    DMRadioButtons none;
    none.setValue (0.5f);
    EXPECT_EQ (none.getSelectedIndex(), -1);
}

TEST (DMRadioButtons, ClickReportsAGestureUnlessAlreadySelectedOrOnTheEdge)
{
    FakeParameterDelegate d;
    DMRadioButtons group;
    // Parameter index 12, the fake delegate, false for a row layout (the column test passes true),
    // and no mouse delegate.
    group.setup (12, &d, false, nullptr);
    for (int i = 0; i < 4; ++i)
        group.addButton ({}, {}, {}, 20, 10, 5);
    group.setBounds (0, 0, 100, 10);
    // Button 1 sits after a 20-wide button and a 5-pixel gap.
    EXPECT_EQ (group.getButton (1).getBounds(), juce::Rectangle<int> (25, 0, 20, 10));

    MouseDriver second (group.getButton (1));
    // The coordinates are local to the button, and x = 20 equals its width, so it falls outside
    // and no gesture is reported.
    second.click (20, 5); // right edge excluded
    EXPECT_TRUE (d.calls.empty());
    // A point just inside the bottom-right corner counts, and the click reports a full begin,
    // change and end gesture.
    second.click (19.5f, 9.5f);
    EXPECT_EQ (d.kinds(), Strings ({ "began", "changed", "ended" }));
    // The changed value is index 1 of four, mapped to 1 / 3.
    EXPECT_FLOAT_EQ (d.calls[1].value, 1.0f / 3.0f);
    EXPECT_EQ (group.getSelectedIndex(), 1);

    d.clear();
    second.click (5, 5);
    // Clicking the button that is already selected must not start a gesture.
    EXPECT_TRUE (d.calls.empty()) << "the selected button reports nothing";

    // updateFromDelegate reads parameter 12, here 1.0, and returns the index it selected, the last
    // of four.
    d.values[12] = 1.0f;
    EXPECT_EQ (group.updateFromDelegate(), 3);

    DMRadioButtons column;
    column.setup (0, nullptr, true, nullptr);
    column.addButton ({}, {}, {}, 20, 10, 4);
    column.addButton ({}, {}, {}, 20, 10, 4);
    column.setValue (0.0f);
    // A temporary MouseDriver is enough for a single click at (1, 1).
    MouseDriver (column.getButton (1)).click (1, 1); // no delegate: selects, reports nothing
    EXPECT_EQ (column.getSelectedIndex(), 1);
    // In a column, the second button sits below the first: y = 10 + 4 = 14.
    EXPECT_EQ (column.getButton (1).getBounds(), juce::Rectangle<int> (0, 14, 20, 14));
}

// Buttons added after the tenth are dropped, so a value of 1.0 selects index 9.
TEST (DMRadioButtons, AtMostTenButtons)
{
    DMRadioButtons group;
    for (int i = 0; i < 12; ++i)
        group.addButton ({}, {}, {}, 10, 10, 0);
    EXPECT_EQ (group.getNumButtons(), 10);
    group.setValue (1.0f);
    EXPECT_EQ (group.getSelectedIndex(), 9);
}

TEST (DMRadioButtons, PressedButtonWithoutPressedPictureShowsTheSelectedOne)
{
    DMRadioButtons group;
    // The pictures are given in this order: shown while unselected (red), shown while selected
    // (green), and shown while pressed (blue here, empty for the first button).
    group.addButton (solid (juce::Colours::red), solid (juce::Colours::green), {}, 20, 20, 0);
    group.addButton (solid (juce::Colours::red), solid (juce::Colours::green), solid (juce::Colours::blue), 20, 20, 0);
    group.setBounds (0, 0, 40, 20);
    group.setValue (0.0f);
    auto& first = group.getButton (0);
    auto& second = group.getButton (1);
    // A value of 0 selects the first button, so it shows its selected picture. The second button
    // stays unselected and shows red.
    EXPECT_EQ (pixelAt (renderComponent (first), 5, 5), juce::Colours::green);
    EXPECT_EQ (pixelAt (renderComponent (second), 5, 5), juce::Colours::red);
    MouseDriver (second).press (5, 5);
    EXPECT_EQ (pixelAt (renderComponent (second), 5, 5), juce::Colours::blue);
}

// DMCheckbox wraps a switch bound to a parameter. setup reads the parameter from the delegate to
// set the switch, a click reports a gesture with the new value, and with no delegate a click still
// changes the value.
TEST (DMCheckbox, ReportsAGestureAndWorksWithoutDelegate)
{
    FakeParameterDelegate d;
    d.values[46] = 0.7f;
    DMCheckbox box;
    box.setup (46, &d, {}, {}, {});
    box.setBounds (0, 0, 30, 20);
    // The stored 0.7 counts as on for the switch, while getValue still returns its initial 0.
    EXPECT_TRUE (box.getSwitch().isOn());
    EXPECT_EQ (box.getValue(), 0.0f) << "setup turns the switch, not the value";

    MouseDriver (box.getSwitch()).click (5, 5);
    EXPECT_EQ (d.kinds(), Strings ({ "began", "changed", "ended" }));
    // The click turned the switch from on to off, so the changed call carries 0.
    EXPECT_EQ (d.calls[1].value, 0.0f);

    box.setValue (0.6f, false);
    // With repaint false, only the stored value changes, and the switch keeps the off state left
    // by the click.
    EXPECT_FALSE (box.getSwitch().isOn()) << "without repaint only the value changes";
    box.setValue (0.9f);
    // With the default repaint, setting the value also moves the switch, and 0.9 counts as on.
    EXPECT_TRUE (box.getSwitch().isOn());

    DMCheckbox lonely;
    lonely.setup (3, nullptr, {}, {}, {});
    lonely.setBounds (0, 0, 30, 20);
    MouseDriver (lonely.getSwitch()).click (5, 5);
    // With no delegate the switch started off, so the click turns it on and sets the value to 1.
    EXPECT_EQ (lonely.getValue(), 1.0f);
}

// Tabs are 96 wide with a 5-pixel gap, so the third starts at 2 * (96 + 5) = 202. Selecting a tab
// puts only its page into the container, and out-of-range indexes change nothing. The delegate
// hears only about the click, not about selectTab calls.
TEST (DMTabButtons, SelectingShowsOnePageAndIgnoresBadIndexes)
{
    ClickLog log;
    juce::Component container;
    DMTab pages[3];
    DMTabButtons bar;
    bar.setup (&container, &log);
    for (auto& page : pages)
        bar.addTab (std::make_unique<DMTabButtons::RadioButton>(), 96, 38, 5, &page);
    bar.setBounds (0, 0, 400, 38);
    EXPECT_EQ (bar.getTabButton (2)->getBounds(), juce::Rectangle<int> (202, 0, 96, 38));
    EXPECT_EQ (pages[2].getTabIndex(), 2);

    bar.selectTab (1);
    EXPECT_EQ (pages[1].getParentComponent(), &container);
    EXPECT_TRUE (pages[1].isVisible());
    EXPECT_TRUE (bar.getTabButton (1)->isSelected());

    for (int bad : { -1, 3, 1000 })
    {
        bar.selectTab (bad);
        // After each bad index, page 1 is still the container's only child.
        EXPECT_EQ (container.getNumChildComponents(), 1);
        EXPECT_EQ (pages[1].getParentComponent(), &container);
    }

    bar.selectTab (1); // again: removed and added back
    // Selecting the same tab again leaves a single child, with no duplicate.
    EXPECT_EQ (container.getNumChildComponents(), 1);

    MouseDriver (*bar.getTabButton (2)).click (3, 3);
    EXPECT_EQ (pages[2].getParentComponent(), &container);
    EXPECT_EQ (pages[1].getParentComponent(), nullptr);
    // Only the mouse click reached the delegate. The earlier selectTab calls logged nothing.
    EXPECT_EQ (log.log, Strings ({ "tab 2" }));
}

// Child components forward mouse enter and exit to the parameter delegate as their owning widget,
// with its parameter index. A radio group also tells its mouse delegate which button was involved.
TEST (DMParameterHover, ChildrenReportTheHoverOfTheirWidget)
{
    // the checkbox's switch covers it, and a radio group's buttons cover all but its gaps
    FakeParameterDelegate d;
    DMCheckbox box;
    box.setup (46, &d, {}, {}, {});
    box.setBounds (0, 0, 30, 20);
    MouseDriver overSwitch (box.getSwitch());
    overSwitch.enter (5, 5);
    // x = 40 lies outside the 30-wide switch, so this counts as leaving it.
    overSwitch.exit (40, 5);
    EXPECT_EQ (d.kinds(), Strings ({ "entered", "exited" }));
    for (const auto& call : d.calls)
        EXPECT_TRUE (call.component == &box && call.index == 46);

    // Logs the button index of each enter and exit reported through the radio group's mouse
    // delegate.
    struct TipLog : DMRadioButtons::MouseDelegate
    {
        void radioMouseEntered (DMRadioButtons*, int i) override { log.push_back ("tip " + std::to_string (i)); }
        void radioMouseExited (DMRadioButtons*, int i) override { log.push_back ("untip " + std::to_string (i)); }
        Strings log;
    } tips;
    d.clear();
    DMRadioButtons group;
    group.setup (12, &d, false, &tips);
    group.addButton ({}, {}, {}, 20, 10, 5);
    group.addButton ({}, {}, {}, 20, 10, 5);
    // Two 20-wide buttons with a 5-pixel gap fill exactly 45 pixels.
    group.setBounds (0, 0, 45, 10);
    MouseDriver first (group.getButton (0)), second (group.getButton (1));
    first.enter (5, 5);
    first.exit (30, 5);    // straight onto the next button
    second.enter (5, 5);
    second.exit (5, 20);
    // Moving straight from one button to the next still yields a separate exit and enter pair for
    // each button.
    EXPECT_EQ (d.kinds(), Strings ({ "entered", "exited", "entered", "exited" }));
    for (const auto& call : d.calls)
        EXPECT_TRUE (call.component == &group && call.index == 12);
    EXPECT_EQ (tips.log, Strings ({ "tip 0", "untip 0", "tip 1", "untip 1" }));
}

// For each mode, one handler destroys the widget during its click. When the delegate destroys it,
// onClick or onChange must not run afterwards. When the callback destroys it, both entries appear.
TEST (DMButtonAndSwitch, AHandlerMayDeleteTheWidget)
{
    // a click that closes the view owning the widget: nothing runs on it afterwards
    for (bool inDelegate : { true, false })
    {
        SCOPED_TRACE (inDelegate ? "delegate" : "callback");

        // Owns both widgets through unique_ptr, so a handler can reset them. closeHere decides
        // whether the delegate or the callback does the destroying.
        struct Closer : DMButton::Delegate, DMSwitchButton::Delegate
        {
            void buttonClicked (DMButton*) override { log.push_back ("delegate"); if (closeHere) button.reset(); }
            void switchChanged (DMSwitchButton*, bool) override { log.push_back ("delegate"); if (closeHere) toggle.reset(); }
            bool closeHere = false;
            std::unique_ptr<DMButton> button = std::make_unique<DMButton>();
            std::unique_ptr<DMSwitchButton> toggle = std::make_unique<DMSwitchButton>();
            Strings log;
        } owner;
        owner.closeHere = inDelegate;

        // One generic lambda serves DMButton with onClick and DMSwitchButton with onChange. The
        // auto&&... parameter accepts either callback signature.
        const auto clickAndCheck = [&owner, inDelegate] (auto& widget, auto& callback) {
            callback = [&owner, &widget, inDelegate] (auto&&...) {
                owner.log.push_back ("callback");
                if (! inDelegate)
                    widget.reset();
            };
            widget->setBounds (0, 0, 20, 20);
            MouseDriver (*widget).click (5, 5);
            // A null pointer confirms the widget was destroyed during the click.
            EXPECT_EQ (widget, nullptr);
            EXPECT_EQ (owner.log, inDelegate ? Strings ({ "delegate" }) : Strings ({ "delegate", "callback" }));
            owner.log.clear();
        };
        owner.button->setup ({}, 20, 20);
        owner.button->setDelegate (&owner);
        clickAndCheck (owner.button, owner.button->onClick);
        // Empty pictures, initial state off, and the owner as delegate.
        owner.toggle->setup ({}, {}, false, &owner);
        clickAndCheck (owner.toggle, owner.toggle->onChange);
    }
}
