#include "editor/EditModes.h"
#include "engine/synth/MarluneSynth.h"
#include "tests/support/GuiTestHelpers.h"
#include "widgets/DMModifierKeys.h"
#include "widgets/DMTooltipParent.h"

#include <gtest/gtest.h>

namespace
{
DMModifierKeys heldKeys;
DMModifierKeys readHeldKeys() { return heldKeys; }

/** A toolbar on a synthesiser, with the test standing in for the keyboard. */
struct EditModesFixture : public ::testing::Test
{
    EditModesFixture() { DMModifierKeys::setSourceForTesting (readHeldKeys); }
    ~EditModesFixture() override
    {
        DMModifierKeys::setSourceForTesting (nullptr);
        heldKeys = {};
    }

    void hold (bool command, bool shift, bool option, EditModes& toolbar)
    {
        heldKeys.command = command;
        heldKeys.shift = shift;
        heldKeys.option = option;
        toolbar.updateModifierState();
    }

    static std::unique_ptr<EditModes> makeToolbar (MarluneSynth& synth, bool withScale)
    {
        auto toolbar = std::make_unique<EditModes>();
        toolbar->setup (nullptr, &synth, withScale);
        toolbar->setBounds (0, 0, 132, 24);
        return toolbar;
    }

    /** Clicks mode button i the way a user does. */
    static void choose (EditModes& toolbar, int mode)
    {
        MouseDriver (toolbar.getModeButtons().getButton (mode)).click (5.0f, 5.0f);
    }

    MarluneSynth synth;
};
} // namespace

// Held keys override the chosen mode, on the buttons and for the curve editors, from the tick they
// change on; the right button swaps add and remove. Each row is one timer tick with drag chosen.
TEST_F (EditModesFixture, ModifierKeysOverrideTheChosenMode)
{
    auto toolbar = makeToolbar (synth, true);
    struct Tick { bool command, shift, option; int shown, left, right; bool fine; };
    const Tick ticks[] = {
        { false, false, false, 0, 0, 1, false }, // drag; a right-button press adds
        { true, false, false, 1, 1, 2, false },  // ctrl: add, right button removes
        { true, true, false, 2, 2, 1, false },   // ctrl+shift: remove, right button adds
        { true, false, false, 1, 1, 2, false },  // shift released, ctrl still held: add at once
        { false, false, true, 0, 0, 1, true },   // alt inverts fine tune
        { false, false, false, 0, 0, 1, false }, // and releasing it restores it
        { false, true, false, 0, 0, 1, false },  // shift alone changes nothing
    };
    for (const auto& t : ticks)
    {
        SCOPED_TRACE (testing::Message() << "ctrl " << t.command << " shift " << t.shift << " alt " << t.option);
        hold (t.command, t.shift, t.option, *toolbar);
        EXPECT_EQ (toolbar->getModeButtons().getSelectedIndex(), t.shown);
        EXPECT_EQ (toolbar->getEditMode (false), t.left);
        EXPECT_EQ (toolbar->getEditMode (true), t.right);
        EXPECT_EQ (toolbar->isFineTune(), t.fine);
        EXPECT_EQ (toolbar->getModeButtons().indexToValue (t.shown), toolbar->getParameterValue (0));
    }
    EXPECT_EQ (synth.editMode.load(), 0);

    // with fine tune chosen, alt turns it off while held; clicking the switch meanwhile flips the choice
    MouseDriver (toolbar->getFineTuneSwitch()).click (5.0f, 5.0f);
    EXPECT_TRUE (synth.fineTune.load());
    hold (false, false, true, *toolbar);
    EXPECT_FALSE (toolbar->isFineTune());
    MouseDriver (toolbar->getFineTuneSwitch()).click (5.0f, 5.0f);
    EXPECT_FALSE (synth.fineTune.load());
    hold (false, false, false, *toolbar);
    EXPECT_FALSE (toolbar->isFineTune());
}

TEST_F (EditModesFixture, ChosenModeAndFineTuneLiveInTheSynthesiser)
{
    {
        auto toolbar = makeToolbar (synth, true);
        choose (*toolbar, 2);
        MouseDriver (toolbar->getFineTuneSwitch()).click (5.0f, 5.0f);
        EXPECT_EQ (toolbar->getEditMode (false), 2);
        // with keys released the buttons return to the mode chosen last
        hold (true, false, false, *toolbar);
        hold (false, false, false, *toolbar);
        EXPECT_EQ (toolbar->getModeButtons().getSelectedIndex(), 2);
    }
    EXPECT_EQ (synth.editMode.load(), 2);
    EXPECT_TRUE (synth.fineTune.load());

    auto reopened = makeToolbar (synth, true);
    EXPECT_EQ (reopened->getModeButtons().getSelectedIndex(), 2);
    EXPECT_EQ (reopened->getEditMode (true), 2);
    EXPECT_TRUE (reopened->isFineTune());
    EXPECT_TRUE (reopened->getFineTuneSwitch().isOn());
}

// The bucket-curve toolbar has no scale mode: scale chosen on the main page works as drag there,
// and the main page keeps its choice.
TEST_F (EditModesFixture, ToolbarWithoutScaleTreatsAStoredScaleAsDrag)
{
    auto main = makeToolbar (synth, true);
    choose (*main, 3);
    ASSERT_EQ (synth.editMode.load(), 3);

    auto bucketToolbar = makeToolbar (synth, false);
    EXPECT_EQ (bucketToolbar->getModeButtons().getNumButtons(), 3);
    EXPECT_EQ (bucketToolbar->getModeButtons().getSelectedIndex(), 0);
    EXPECT_EQ (bucketToolbar->getEditMode (false), 0);
    EXPECT_EQ (bucketToolbar->getEditMode (true), 1);
    hold (true, true, false, *bucketToolbar);
    hold (false, false, false, *bucketToolbar);
    EXPECT_EQ (bucketToolbar->getModeButtons().getSelectedIndex(), 0);
    EXPECT_EQ (synth.editMode.load(), 3);

    // three buttons map 0, 0.5, 1 to drag, add, remove
    choose (*bucketToolbar, 2);
    EXPECT_EQ (synth.editMode.load(), 2);
    EXPECT_EQ (bucketToolbar->getParameterValue (0), 1.0f);
}

// Hovering a control shows its hint above it, with the platform's key names; leaving hides it.
TEST_F (EditModesFixture, HintsNameTheKeysAndKeepTheirWidths)
{
    struct Host : public juce::Component, public DMTooltipParent {} host;
    host.setBounds (0, 0, 300, 100);
    auto toolbar = makeToolbar (synth, true);
    toolbar->setTopLeftPosition (100, 50);
    host.addAndMakeVisible (*toolbar);

#if JUCE_MAC
    const char* texts[] = { "Drag", "Add (cmd)", "Remove (cmd+shift)", "Scale" };
    const char* fine = "Fine tune (option)";
#else
    const char* texts[] = { "Drag", "Add (ctrl)", "Remove (ctrl+shift)", "Scale" };
    const char* fine = "Fine tune (alt)";
#endif
    const int widths[] = { 60, 100, 150, 60 };
    auto& tooltip = toolbar->getTooltip();
    for (int i = 0; i < 4; ++i)
    {
        auto& button = toolbar->getModeButtons().getButton (i);
        MouseDriver (button).enter();
        EXPECT_EQ (tooltip.getText(), texts[i]);
        EXPECT_EQ (tooltip.getParentComponent(), &host);
        EXPECT_EQ (tooltip.getWidth(), widths[i]);
        EXPECT_EQ (tooltip.getHeight(), 22);
        // centred above the button with a gap of 5
        const auto buttonInHost = host.getLocalArea (&button, button.getLocalBounds());
        EXPECT_EQ (tooltip.getBottom(), buttonInHost.getY() - 5);
        EXPECT_NEAR (tooltip.getBounds().getCentreX(), buttonInHost.getCentreX(), 1);
        MouseDriver (button).exit();
        EXPECT_FALSE (tooltip.showing);
    }

    MouseDriver (toolbar->getFineTuneSwitch()).enter();
    EXPECT_EQ (tooltip.getText(), fine);
    EXPECT_EQ (tooltip.getWidth(), 130);
    MouseDriver (toolbar->getFineTuneSwitch()).exit();
    EXPECT_FALSE (tooltip.showing);
}

TEST_F (EditModesFixture, LaysOutButtonsAndSwitch)
{
    auto main = makeToolbar (synth, true);
    EXPECT_EQ (main->getModeButtons().getBounds(), juce::Rectangle<int> (3, 0, 98, 24));
    EXPECT_EQ (main->getFineTuneSwitch().getBounds(), juce::Rectangle<int> (108, 0, 24, 24));
    // the first button overlaps its neighbour by two pixels
    EXPECT_EQ (main->getModeButtons().getButton (1).getX(), 22);
    EXPECT_EQ (main->getModeButtons().getButton (3).getRight(), 94);

    auto bucket = makeToolbar (synth, false);
    EXPECT_EQ (bucket->getModeButtons().getBounds(), juce::Rectangle<int> (3, 0, 74, 24));
}
