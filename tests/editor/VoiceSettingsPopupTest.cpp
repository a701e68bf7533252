/*
 * Tests the voice settings pop-up against a real processor: how each strip's pan, level, pitch and
 * fine controls become a voice layer and read back, the value texts, the refresh after a loaded
 * state, the layer power switches and their link to the main page, and the makeup gain knob. The
 * local Rig places the pop-up in the shared test rig at its editor position, links it to the rig's
 * first main switch and refreshes it once, so its controls start from the processor's state.
 */
#include "PopupTestRig.h"

#include "editor/VoiceSettingsPopup.h"
#include "editor/VoicesSwitches.h"

#include <gtest/gtest.h>

#include <cmath>

using veltora::VoiceLayer;

namespace
{
// Sets the four controls without reporting them; the caller then reports one change, and the layer
// checked afterwards reflects all four.
void setControls (VoiceStrip& strip, float pan, float level, float pitch, float fine)
{
    strip.panKnob.setValue (pan);
    strip.levelSlider.setValue (level);
    strip.pitchKnob.setValue (pitch);
    strip.fineKnob.setValue (fine);
}

struct Rig : PopupTestRig
{
    Rig()
    {
        setup (popup, { 60, 54 }, &mainSwitches[0]);
        popup.updateFromProcessor();
    }
    MarluneSynth& synth() { return processor->getSynth(); }
    VoiceSettingsPopup popup;
};
} // namespace

TEST (VoiceSettingsPopup, StripControlsMapToTheLayerAndBack)
{
    struct Case
    {
        const char* name;
        float pan, level, pitch, fine;
        VoiceLayer layer;
        float panBack, levelBack, pitchBack, fineBack;
    };
    // semitoneDown is 2^(-12.5/12), an octave down plus the half semitone that fine 0 takes off;
    // semitoneUp is 2^(11.5/12), an octave up less that half semitone; fineZero is a ratio just
    // under 1 for fine 0.5.
    const float semitoneDown = std::pow (2.0f, -12.5f / 12.0f), semitoneUp = std::pow (2.0f, 11.5f / 12.0f);
    const float fineZero = std::pow (2.0f, -0.00005f / 12.0f);
    // Centre pan keeps both gains at 1; pan right with level 0.5 gives left 0 and right 0.500005,
    // which reads back as level 0.500005; level 0 stores 0.00001 on both sides, not 0.
    const Case cases[] {
        { "pan centre", 0.5f, 1.0f, 0.5f, 0.5f, { 1.0f, 1.0f, fineZero }, 0.5f, 1.0f, 0.5f, 0.5f },
        { "pan left silences the right", 0.0f, 1.0f, 0.5f, 0.5f, { 1.0f, 0.0f, fineZero }, 0.0f, 1.0f, 0.5f, 0.5f },
        { "pan right silences the left", 1.0f, 0.5f, 0.5f, 0.5f, { 0.0f, 0.500005f, fineZero }, 1.0f, 0.500005f, 0.5f, 0.5f },
        { "pitch down an octave, fine down", 0.5f, 1.0f, 0.0f, 0.0f, { 1.0f, 1.0f, semitoneDown }, 0.5f, 1.0f, 0.0f, 0.0f },
        { "pitch up an octave, fine down", 0.5f, 1.0f, 1.0f, 0.0f, { 1.0f, 1.0f, semitoneUp }, 0.5f, 1.0f, 1.0f, 0.0f },
        { "level 0 keeps a trace", 0.5f, 0.0f, 0.5f, 0.5f, { 0.00001f, 0.00001f, fineZero }, 0.5f, 0.00001f, 0.5f, 0.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh rig for each case, so no case starts from a layer an earlier case wrote.
        Rig rig;
        auto& strip = rig.popup.strips[1];
        setControls (strip, c.pan, c.level, c.pitch, c.fine);
        strip.parameterChanged (&strip.panKnob, VoiceStrip::pan, c.pan); // as a touched control reports

        const auto layer = rig.synth().getVoiceLayer (1);
        EXPECT_NEAR (layer.gainLeft, c.layer.gainLeft, 1.0e-6f);
        EXPECT_NEAR (layer.gainRight, c.layer.gainRight, 1.0e-6f);
        EXPECT_NEAR (layer.pitchRatio, c.layer.pitchRatio, 1.0e-6f);

        // Scrambling the controls first shows that the values read back come from the synth's
        // layer, not from what was set above.
        setControls (strip, 0.3f, 0.3f, 0.3f, 0.3f);
        rig.popup.updateFromProcessor();
        EXPECT_NEAR (strip.panKnob.getValue(), c.panBack, 1.0e-5f);
        EXPECT_NEAR (strip.levelSlider.getValue(), c.levelBack, 1.0e-5f);
        EXPECT_NEAR (strip.pitchKnob.getValue(), c.pitchBack, 1.0e-5f);
        EXPECT_NEAR (strip.fineKnob.getValue(), c.fineBack, 1.0e-4f);
    }
}

TEST (VoiceSettingsPopup, ValueTexts)
{
    struct Case { int control; float value; const char* text; };
    const Case cases[] {
        { VoiceStrip::pan, 0.5f, "center" },
        { VoiceStrip::level, 0.0f, "-inf dB" },
        { VoiceStrip::level, 1.0f, "0.00 dB" },
        { VoiceStrip::pitch, 0.0f, "-12 semis" },
        { VoiceStrip::pitch, 1.0f, "12 semis" },
        { VoiceStrip::fine, 0.5f, "0 cents" },
        { VoiceStrip::fine, 0.0f, "-50 cents" },
        { 7, 0.5f, "WAT?" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (VoiceStrip::getValueText (c.control, c.value), c.text) << c.control << " " << c.value;
}

TEST (VoiceSettingsPopup, RefreshKeepsEveryControlInRangeAndATouchRewritesOnlyItsLayer)
{
    Rig rig;
    // a state may hold ratios beyond the strips' two octaves
    const VoiceLayer stored[4] { { 0.0f, 0.0f, 0.1f }, { 1.0f, 0.5f, 5.0f }, { 0.25f, 0.75f, 1.0f }, { 1.0f, 1.0f, 0.4f } };
    // The layers arrive through a saved and reloaded state, all four enabled by mask 0xf.
    rig.loadStateChangedBy ([&] (MarluneAudioProcessor& p) { p.getSynth().setVoiceLayers (stored, 0xf); });
    rig.popup.updateFromProcessor();

    // Ratios 0.1, 5.0 and 0.4 lie beyond the pitch knob's -12..+12 semitones, yet every control
    // must still read inside 0..1.
    for (auto& strip : rig.popup.strips)
        for (auto* control : std::initializer_list<DMParameterComponent*> { &strip.panKnob, &strip.levelSlider, &strip.pitchKnob, &strip.fineKnob })
        {
            EXPECT_GE (control->getValue(), 0.0f);
            EXPECT_LE (control->getValue(), 1.0f);
        }

    // both gains 0: the faintest level, panned right
    EXPECT_NEAR (rig.popup.strips[0].levelSlider.getValue(), 0.00001f, 1.0e-9f);
    EXPECT_EQ (rig.popup.strips[0].panKnob.getValue(), 1.0f);

    // dragging strip 2's level rewrites layer 2 from its controls; the others keep what they hold
    MouseDriver level (rig.popup.strips[2].levelSlider);
    level.press (17, 50);
    level.drag (17, 40);
    level.release (17, 40);
    // Layers 0, 1 and 3 must keep their stored values exactly; rewriting them from their
    // range-limited controls would change them.
    for (int i : { 0, 1, 3 })
    {
        const auto layer = rig.synth().getVoiceLayer (i);
        EXPECT_EQ (layer.gainLeft, stored[i].gainLeft) << i;
        EXPECT_EQ (layer.gainRight, stored[i].gainRight) << i;
        EXPECT_EQ (layer.pitchRatio, stored[i].pitchRatio) << i;
    }
    // Layer 2 is rewritten from strip 2's controls: its pitch matches the strip's layer, and the
    // upward drag lifts its right gain above 0.75.
    EXPECT_EQ (rig.synth().getVoiceLayer (2).pitchRatio, rig.popup.strips[2].getLayer().pitchRatio);
    EXPECT_GT (rig.synth().getVoiceLayer (2).gainRight, stored[2].gainRight);
}

TEST (VoiceSettingsPopup, LayerSwitchesWriteTheMaskAndTheMainPageSwitches)
{
    PopupTestRig rig;
    auto& synth = rig.processor->getSynth();
    const VoiceLayer layers[4] { { 1, 0, 1 }, { 0, 1, 1 }, { 1, 1, 2 }, { 0.5f, 0.5f, 0.5f } };
    synth.setVoiceLayers (layers, 0xf);

    // the main page's layer switches, as the window hands them over
    VoicesSwitches mainPage;
    mainPage.setup (&rig.assets, &synth);
    rig.window.addAndMakeVisible (mainPage);
    VoiceSettingsPopup popup;
    // Linked to the main page's switch array, so each strip's power switch can be checked against
    // the main switch of the same index.
    rig.setup (popup, { 60, 54 }, mainPage.getSwitches());
    popup.show();
    const auto mainSwitch = [&] (int i) -> DMSwitchButton& { return mainPage.getSwitches()[i]; };

    MouseDriver (popup.strips[3].powerSwitch).click (12, 12);
    // Turning strip 3 off clears bit 3: 0xf becomes 0x7, main switch 3 follows, and three layers
    // stay active.
    EXPECT_EQ (synth.getLayerEnableMask(), 0x7);
    EXPECT_FALSE (mainSwitch (3).isOn());
    EXPECT_TRUE (mainSwitch (0).isOn() && mainSwitch (1).isOn() && mainSwitch (2).isOn());
    EXPECT_EQ (synth.getActiveLayerCount(), 3);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (synth.getVoiceLayer (i).pitchRatio, popup.strips[i].getLayer().pitchRatio) << "all four layers rewritten";

    MouseDriver (popup.strips[0].powerSwitch).click (12, 12);
    // Strip 0 off clears bit 0 as well: 0x7 becomes 0x6.
    EXPECT_EQ (synth.getLayerEnableMask(), 0x6);
    EXPECT_FALSE (mainSwitch (0).isOn());

    // the refresh shows the mask
    synth.setVoiceLayers (layers, 0x9);
    popup.updateFromProcessor();
    const bool expected[4] { true, false, false, true };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (popup.strips[i].powerSwitch.isOn(), expected[i]) << i;
}

TEST (VoiceSettingsPopup, MakeupGainKnob)
{
    Rig rig;
    auto& knob = rig.popup.makeupKnob;
    knob.setValue (1.0f);
    rig.popup.parameterChanged (&knob, 0, 1.0f);
    // The knob's top is +18 dB, a gain of 10^(18/20), about 7.943282.
    EXPECT_NEAR (rig.synth().makeupGain.load(), 7.943282f, 1.0e-6f);
    EXPECT_EQ (rig.popup.getParameterValueText (0), "18 dB");

    VoiceLayer active[4];
    // One layer is active here, and its gains come out scaled by the makeup gain.
    ASSERT_EQ (rig.synth().getActiveLayers (active), 1);
    EXPECT_NEAR (active[0].gainLeft, rig.synth().getVoiceLayer (0).gainLeft * 7.943282f, 1.0e-5f);

    // a double-click returns to 0 dB, and the refresh shows what the synthesiser holds
    MouseDriver (knob).doubleClick (20, 20);
    EXPECT_EQ (rig.synth().makeupGain.load(), 1.0f);
    // A gain of 40 is about +32 dB, beyond the knob's +18 dB, so after the refresh the knob sits
    // at its top value of 1.0.
    rig.synth().makeupGain.store (40.0f);
    rig.popup.updateFromProcessor();
    EXPECT_EQ (knob.getValue(), 1.0f);
}
