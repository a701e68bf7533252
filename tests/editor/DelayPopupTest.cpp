#include "PopupTestRig.h"

#include "editor/DelayPopup.h"

#include <gtest/gtest.h>

namespace
{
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
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ (buttons.getButton (k).getBounds(), juce::Rectangle<int> (14 + 29 * (k % 4), 16 + 49 * (k / 4), 24, 24)) << k;

    // a choice writes the parameter and leaves the choices open
    MouseDriver (buttons.getButton (6)).click (12, 12);
    EXPECT_NEAR (rig.processor->getNormalised (DelayPopup::syncParameter), syncValue (6), 1.0e-6);
    EXPECT_TRUE (buttons.getButton (6).isSelected());
    EXPECT_TRUE (popup.syncPopup.isShown());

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
    EXPECT_TRUE (popup.updateSyncButton()); // always on the first call
    EXPECT_FALSE (popup.updateSyncButton());

    struct Case { int index; bool timeActive; };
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
