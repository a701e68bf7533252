/*
 * Checks the behaviour shared by the pop-ups through five concrete pop-ups on one test rig. Each
 * one is placed at its own position and size, and must then show with a plate that dims the whole
 * window. It must also have a 24 px close button and the dark background, and close either from
 * that button or from a click on the plate. The reverb, delay and equaliser power switches must
 * follow the processor on refresh and on show, and clicks on them must write both the processor
 * and the rig's main-page switch. Every pop-up must also draw and take clicks when set up with no
 * processor, no delegate, no linked control and an archive that cannot be opened.
 */
#include "PopupTestRig.h"

#include "editor/ControllerSettingsPopup.h"
#include "editor/DelayPopup.h"
#include "editor/EQPopup.h"
#include "editor/ReverbPopup.h"
#include "editor/VoiceSettingsPopup.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Counts only direct children: getIndexOfChildComponent returns -1 for anything nested deeper or
// not added.
bool windowHolds (PopupTestRig& rig, juce::Component& c)
{
    return rig.window.getIndexOfChildComponent (&c) >= 0;
}
} // namespace

TEST (MarlunePopup, EachPopupOpensAtItsPlaceAndSizeAndCloses)
{
    PopupTestRig rig;
    ReverbPopup reverb;
    DelayPopup delay;
    EQPopup equaliser;
    VoiceSettingsPopup voices;
    ControllerSettingsPopup controllers;

    // The popup field is a reference, so the loop drives the objects declared above and not
    // copies.
    struct Case { const char* name; MarlunePopup& popup; juce::Rectangle<int> bounds; };
    const Case cases[] {
        { "reverb", reverb, { 692, 76, 250, 184 } },
        { "delay", delay, { 612, 76, 250, 299 } },
        { "equaliser", equaliser, { 400, 90, 560, 320 } },
        { "voice settings", voices, { 60, 54, 358, 352 } },
        { "controller settings", controllers, { 88, 88, 456, 321 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        rig.setup (c.popup, c.bounds.getPosition(), &rig.mainSwitches[0]);
        // The difference of two corners is the size: for reverb (942, 260) - (692, 76) gives (250,
        // 184).
        EXPECT_EQ (c.popup.getContentSize(), c.bounds.getBottomRight() - c.bounds.getPosition());
        EXPECT_FALSE (c.popup.isShown());

        c.popup.show();
        ASSERT_TRUE (windowHolds (rig, c.popup));
        EXPECT_TRUE (windowHolds (rig, c.popup.getPlate()));
        EXPECT_EQ (c.popup.getBounds(), c.bounds);
        EXPECT_EQ (c.popup.getPlate().getBounds(), rig.window.getLocalBounds());
        // The button sits 5 px from the top and 5 px in from the right edge: for a width of 250
        // its x is 221.
        EXPECT_EQ (c.popup.getCloseButton().getBounds(), juce::Rectangle<int> (c.bounds.getWidth() - 29, 5, 24, 24));
        EXPECT_EQ (c.popup.getBackgroundColour(), juce::Colour (0xff1e2124));

        // (12, 12) is the centre of the 24 px button.
        MouseDriver (c.popup.getCloseButton()).click (12, 12);
        EXPECT_FALSE (c.popup.isShown());
        EXPECT_FALSE (windowHolds (rig, c.popup.getPlate()));

        // a click on the dimmed window closes it too
        c.popup.show();
        // The plate spans the whole window, while every pop-up starts at x 60 or more, so (5, 5)
        // on the plate is not covered by the pop-up.
        MouseDriver (c.popup.getPlate()).click (5, 5);
        EXPECT_FALSE (c.popup.isShown());
    }
}

TEST (MarlunePopup, PowerSwitchesWriteTheProcessorAndTheirMainPageTwins)
{
    PopupTestRig rig;
    ReverbPopup reverb;
    DelayPopup delay;
    EQPopup equaliser;
    auto& p = *rig.processor;

    struct Case
    {
        const char* name;
        MarlunePopup& popup;
        DMSwitchButton& power;
        // The getter and setter wrap each effect's processor calls, so one loop covers all three
        // effects.
        std::function<bool()> isOff;
        std::function<void (bool)> setOff;
    };
    const Case cases[] {
        { "reverb", reverb, reverb.powerSwitch, [&] { return p.isReverbOff(); }, [&] (bool off) { p.setReverbOff (off); } },
        { "delay", delay, delay.powerSwitch, [&] { return p.isDelayOff(); }, [&] (bool off) { p.setDelayOff (off); } },
        { "equaliser", equaliser, equaliser.powerSwitch, [&] { return p.isEqOff(); }, [&] (bool off) { p.setEqOff (off); } },
    };

    for (int i = 0; i < (int) std::size (cases); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (c.name);
        // Each case links its own main switch by index, so the rig must provide at least three.
        auto& mainSwitch = rig.mainSwitches[i];
        rig.setup (c.popup, { 100, 50 }, &mainSwitch);

        // the refresh sets the pop-up from the processor, whichever way the switch stood
        for (const bool off : { false, true, false })
        {
            c.setOff (off);
            c.popup.updateFromProcessor();
            EXPECT_EQ (c.power.isOn(), ! off);
        }

        c.popup.show();
        MouseDriver power (c.power);
        // The refresh loop ends with the effect on, so this first click turns it off and the
        // second turns it back on.
        power.click (12, 12);
        EXPECT_TRUE (c.isOff());
        EXPECT_FALSE (mainSwitch.isOn());
        power.click (12, 12);
        EXPECT_FALSE (c.isOff());
        EXPECT_TRUE (mainSwitch.isOn());

        // show reads the processor again
        c.popup.close();
        // The effect is set off while the pop-up is closed, with no call to updateFromProcessor,
        // so only show can bring the switch up to date.
        c.setOff (true);
        c.popup.show();
        EXPECT_FALSE (c.power.isOn());
        c.popup.close();
    }
}

TEST (MarlunePopup, WorksWithoutProcessorDelegateLinkedControlOrPictures)
{
    PopupTestRig rig;
    // The path does not exist, so no picture loads and the pop-up must fall back to plain drawing.
    DMAssetArchive noArchive ("/nonexistent/Assets.dma");
    MarlunePopup bare;
    bare.setup (&rig.window, nullptr, &noArchive, nullptr, nullptr, nullptr);
    bare.setBounds (10, 10, 200, 100);
    bare.show();
    EXPECT_TRUE (bare.isShown());
    // (100, 60) lies inside the 200 x 100 pop-up; full alpha shows that the background is painted
    // opaque even without pictures.
    EXPECT_EQ (pixelAt (renderComponent (bare), 100, 60).getAlpha(), 255);
    MouseDriver (bare.getCloseButton()).click (12, 12);
    EXPECT_FALSE (bare.isShown());

    // the real pop-ups too: switches and lists change nothing, and nothing crashes
    ReverbPopup reverb;
    DelayPopup delay;
    EQPopup equaliser;
    VoiceSettingsPopup voices;
    ControllerSettingsPopup controllers;
    for (MarlunePopup* popup : std::initializer_list<MarlunePopup*> { &reverb, &delay, &equaliser, &voices, &controllers })
    {
        popup->setup (&rig.window, nullptr, &noArchive, nullptr, nullptr, nullptr);
        // The bounds are the content size plus 20 px each way, at (20, 20).
        popup->setBounds ({ { 20, 20 }, popup->getContentSize() + juce::Point<int> (20, 20) });
        popup->updateFromProcessor();
        popup->show();
        EXPECT_TRUE (renderComponent (*popup).isValid());
        popup->close();
    }
    // These clicks come after each pop-up has closed and with no processor or delegate; the test
    // passes if nothing crashes.
    MouseDriver (reverb.powerSwitch).click (5, 5);
    MouseDriver (voices.strips[2].powerSwitch).click (5, 5);
    MouseDriver (voices.strips[1].panKnob).press (5, 5);
    MouseDriver (voices.strips[1].panKnob).drag (5, -20);
    MouseDriver (controllers.mappingA.learnSwitch).click (5, 5);
    controllers.pollLearned();
}
