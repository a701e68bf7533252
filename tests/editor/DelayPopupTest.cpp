/*
 * Tests the delay popup on a PopupTestRig. The tempo-sync button opens a panel of eight choices in
 * two rows of four. A choice writes the sync parameter and leaves the panel open, and in the cases
 * checked the time knob is active only at index 0. The filter switch toggles between low and high
 * pass both ways. With the full editor, a sync choice made while a knob's bubble is still fading
 * leaves that bubble empty and undrawn.
 */
#include "PopupTestRig.h"
#include "tests/editor/EditorTestFixture.h"

#include "editor/DelayPopup.h"

#include <gtest/gtest.h>

namespace
{
// Normalised value of sync choice `index`: the eight choices are spread evenly over 0..1, so index
// 6 gives 6/7, about 0.857.
float syncValue (int index) { return (float) index / 7.0f; }
} // namespace

TEST (DelayPopup, SyncButtonOpensEightChoicesInTwoRows)
{
    PopupTestRig rig;
    DelayPopup popup;
    rig.setup (popup, { 612, 76 });
    popup.show();
    EXPECT_FALSE (popup.syncPopup.isShown());

    MouseDriver (popup.syncButton).click (12, 12);
    ASSERT_TRUE (popup.syncPopup.isShown());
    EXPECT_EQ (popup.syncPopup.getParentComponent(), &popup);
    EXPECT_EQ (popup.syncPopup.getBounds(), juce::Rectangle<int> (44, 65, 140, 125));
    EXPECT_EQ (popup.syncPopup.getPlate().getBounds(), popup.getLocalBounds());

    auto& buttons = popup.syncButtons;
    ASSERT_EQ (buttons.getNumButtons(), 8);
    // Button k sits in column k % 4 and row k / 4, with steps of 29 pixels across and 49 down; for
    // example, k = 5 lands at (43, 65).
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ (buttons.getButton (k).getBounds(), juce::Rectangle<int> (14 + 29 * (k % 4), 16 + 49 * (k / 4), 24, 24)) << k;

    // a choice writes the parameter and leaves the choices open
    MouseDriver (buttons.getButton (6)).click (12, 12);
    EXPECT_NEAR (rig.processor->getNormalised (DelayPopup::syncParameter), syncValue (6), 1.0e-6);
    EXPECT_TRUE (buttons.getButton (6).isSelected());
    EXPECT_TRUE (popup.syncPopup.isShown());

    // The plate covers the whole popup, so a click on it closes only the choices and leaves the
    // popup itself shown.
    MouseDriver (popup.syncPopup.getPlate()).click (3, 3);
    EXPECT_FALSE (popup.syncPopup.isShown());
    EXPECT_TRUE (popup.isShown());
}

TEST (DelayPopup, SyncButtonAndTimeKnobFollowTheTempoSyncValue)
{
    PopupTestRig rig;
    DelayPopup popup;
    rig.setup (popup, { 612, 76 });
    auto* sync = rig.processor->getParameterObject (DelayPopup::syncParameter);

    sync->setValueNotifyingHost (0.0f);
    // Only a call that finds something new returns true; right after this one, nothing has
    // changed.
    EXPECT_TRUE (popup.updateSyncButton()); // always on the first call
    EXPECT_FALSE (popup.updateSyncButton());

    struct Case { int index; bool timeActive; };
    // Each case sets the value and then refreshes, so the following updateSyncButton has nothing
    // left to report.
    for (const auto& c : { Case { 3, false }, Case { 7, false }, Case { 0, true }, Case { 1, false } })
    {
        sync->setValueNotifyingHost (syncValue (c.index));
        popup.updateFromProcessor();
        EXPECT_EQ (popup.getCurrentSyncIndex(), c.index);
        EXPECT_EQ (popup.timeKnob.isActive(), c.timeActive) << c.index;
        EXPECT_FALSE (popup.updateSyncButton()) << "nothing changed since the refresh";
    }
}

TEST (DelayPopup, FilterModeSwitchChoosesLowOrHighPass)
{
    PopupTestRig rig;
    DelayPopup popup;
    rig.setup (popup, { 612, 76 });
    rig.processor->setDelayFilterLowPass (true);
    popup.updateFromProcessor();
    EXPECT_TRUE (popup.filterModeSwitch.isOn());

    MouseDriver (popup.filterModeSwitch).click (12, 8);
    EXPECT_FALSE (rig.processor->isDelayFilterLowPass());
    MouseDriver (popup.filterModeSwitch).click (12, 8);
    EXPECT_TRUE (rig.processor->isDelayFilterLowPass());

    rig.processor->setDelayFilterLowPass (false);
    popup.updateFromProcessor();
    EXPECT_FALSE (popup.filterModeSwitch.isOn());
}

// A tempo-sync choice has no value text: choosing one right after a knob's bubble showed moves the
// still fading bubble to the choice, where it must not show up empty.
TEST_F (EditorFixture, ATempoSyncChoiceShowsNoEmptyBubble)
{
    MouseDriver (child ("delay edit button")).click (12, 12);
    auto& popup = editor->getDelayPopup();
    auto& tooltip = editor->getTooltip();
    MouseDriver knob (popup.resKnob);
    knob.press (16, 16);
    knob.drag (16, 6);
    // Runs the tooltip's timer by hand so that the knob's bubble is fully shown before the
    // release.
    for (int i = 0; i < 12; ++i)
        tooltip.timerCallback();
    knob.release (16, 6);
    EXPECT_TRUE (hasInk (renderComponent (tooltip), tooltip.getLocalBounds())) << "the knob's value shows";

    MouseDriver (popup.syncButton).click (12, 12);
    MouseDriver (popup.syncButtons.getButton (3)).click (12, 12);
    // One tick after the choice, the bubble is still fading (its fade is above zero), but its text
    // is empty, so it must draw no ink.
    tooltip.timerCallback();
    EXPECT_GT (tooltip.getFadeValue(), 0.0f);
    EXPECT_TRUE (tooltip.getText().isEmpty());
    EXPECT_FALSE (hasInk (renderComponent (tooltip), tooltip.getLocalBounds()));
}
