/*
 * Tests that the main-page buttons open their pop-ups, that each pop-up's switch writes the
 * processor, and that the timer carries automation and finished learns into the pop-ups. The first
 * test is table-driven: each Case row names a button and its pop-up, and the loop runs every row
 * through the same steps. Those steps are open, check placement, toggle the switch, load a state
 * saved from a second processor, check that the still-open pop-up shows it, then close. The second
 * test drives the editor's timerCallback by hand, because the pop-ups only pick up parameter and
 * audio-thread changes when it runs.
 */
#include "tests/editor/EditorTestFixture.h"
#include "tests/support/GuiTestHelpers.h"

#include <functional>

namespace
{
    /** A state block saved from another processor after `change` ran on it. */
    juce::MemoryBlock stateChangedBy (const std::function<void (MarluneAudioProcessor&)>& change)
    {
        MarluneAudioProcessor other;
        change (other);
        juce::MemoryBlock block;
        other.getStateInformation (block);
        return block;
    }

    // A reference dynamic_cast throws std::bad_cast if the component is not a DMSwitchButton.
    bool isOnOf (juce::Component& c) { return dynamic_cast<DMSwitchButton&> (c).isOn(); }
} // namespace

// Each main-page button opens its pop-up at its place over the window; the pop-up's own switch
// writes the processor and keeps its main-page twin in step; a state load refreshes it while open.
TEST_F (EditorFixture, EachEditButtonOpensItsPopupWhichWritesTheProcessorAndFollowsStateLoads)
{
    auto& p = *processor;
    auto& synth = p.getSynth();
    auto& layerRow = dynamic_cast<VoicesSwitches&> (child ("layer switches"));

    struct Case
    {
        const char* button;
        const char* popup;
        juce::Rectangle<int> bounds;
        DMSwitchButton& popupSwitch;
        std::function<bool()> processorOn; // the state the pop-up's switch writes
        std::function<bool()> mainPageOn;  // its main-page twin, if it has one
        std::function<void (MarluneAudioProcessor&)> stateChange;
        // Checked after the load, while the pop-up is still open.
        std::function<bool()> showsLoadedState;
    };
    auto& reverb = editor->getReverbPopup();
    auto& delay = editor->getDelayPopup();
    auto& equaliser = editor->getEqPopup();
    auto& voices = editor->getVoiceSettingsPopup();
    auto& controllers = editor->getControllerSettingsPopup();
    // The EQ row's stateChange reads `p` when it runs, after the toggle, so the loaded state flips
    // the EQ back.
    const Case cases[] = {
        { "reverb edit button", "reverb pop-up", { 692, 76, 250, 184 }, reverb.powerSwitch,
          [&] { return ! p.isReverbOff(); }, [&] { return isOnOf (child ("reverb power switch")); },
          [] (MarluneAudioProcessor& o) { o.setReverbCharacter (4); },
          [&] { return reverb.characterList.getItem (4)->isSelected(); } },
        { "delay edit button", "delay pop-up", { 612, 76, 250, 299 }, delay.powerSwitch,
          [&] { return ! p.isDelayOff(); }, [&] { return isOnOf (child ("delay power switch")); },
          [] (MarluneAudioProcessor& o) { o.getParameterObject (DelayPopup::syncParameter)->setValueNotifyingHost (3.0f / 7.0f); },
          [&] { return delay.getCurrentSyncIndex() == 3 && ! delay.timeKnob.isActive(); } },
        { "EQ curve", "equaliser pop-up", { 400, 90, 560, 320 }, equaliser.powerSwitch,
          [&] { return ! p.isEqOff(); }, [&] { return isOnOf (child ("EQ power switch")); },
          [&] (MarluneAudioProcessor& o) { o.setEqOff (! p.isEqOff()); },
          [&] { return equaliser.powerSwitch.isOn() == ! p.isEqOff(); } },
        { "voice-settings button", "voice-settings pop-up", { 60, 54, 358, 352 }, voices.strips[2].powerSwitch,
          [&] { return (synth.getLayerEnableMask() & 0b100) != 0; }, [&] { return layerRow.getSwitches()[2].isOn(); },
          [] (MarluneAudioProcessor& o)
          {
              // Mask 0b1010 enables layers 1 and 3. Strip 1 is therefore on and strip 2 (bit
              // 0b100) off, which is what showsLoadedState checks.
              const veltora::VoiceLayer layers[4] { { 1, 1, 1 }, { 1, 1, 1 }, { 1, 1, 1 }, { 1, 1, 1 } };
              o.getSynth().setVoiceLayers (layers, 0b1010);
          },
          [&] { return voices.strips[1].powerSwitch.isOn() && ! voices.strips[2].powerSwitch.isOn(); } },
        { "controller-settings button", "controller-settings pop-up", { 88, 88, 456, 321 }, controllers.mappingA.learnSwitch,
          [&] { return synth.learnA.load(); }, nullptr,
          [] (MarluneAudioProcessor& o) { o.getSynth().ccSlotA = 74; },
          [&] { return controllers.mappingA.controllerButton.getText() == "CC #74"; } },
    };

    for (const auto& c : cases)
    {
        // Labels any failure below with the pop-up being tested.
        SCOPED_TRACE (c.popup);
        auto& popup = dynamic_cast<MarlunePopup&> (child (c.popup));
        // A failed ASSERT here ends the whole test, not just this row.
        ASSERT_FALSE (popup.isShown());
        MouseDriver (child (c.button)).click (12, 12);
        ASSERT_TRUE (popup.isShown());
        EXPECT_EQ (popup.getParentComponent(), editor.get());
        // The bounds are in editor coordinates, because the editor is the parent.
        EXPECT_EQ (popup.getBounds(), c.bounds);

        const bool wasOn = c.processorOn();
        // A click in the middle of the switch flips it; comparing against wasOn works whichever
        // way the state started.
        MouseDriver (c.popupSwitch).click (c.popupSwitch.getWidth() / 2, c.popupSwitch.getHeight() / 2);
        EXPECT_NE (c.processorOn(), wasOn);
        // The controller row has no main-page twin (nullptr), so this check is skipped for it.
        if (c.mainPageOn)
            EXPECT_EQ (c.mainPageOn(), c.processorOn()) << "the main-page twin follows";

        const auto state = stateChangedBy (c.stateChange);
        p.setStateInformation (state.getData(), (int) state.getSize());
        // The editor refreshes from the processor's change message, not during
        // setStateInformation, so the message is delivered before checking.
        deliverChangeMessage();
        EXPECT_TRUE (c.showsLoadedState());
        EXPECT_TRUE (popup.isShown());

        MouseDriver (popup.getCloseButton()).click (12, 12);
        EXPECT_FALSE (popup.isShown());
    }
}

// The timer carries host automation and the audio thread's answers into the pop-ups.
TEST_F (EditorFixture, TimerFollowsTempoSyncAutomationAndCompletedLearns)
{
    auto& delay = editor->getDelayPopup();
    ASSERT_TRUE (delay.timeKnob.isActive());
    // The test expects a normalised 5/7 to read back as sync index 5.
    parameter (DelayPopup::syncParameter).setValueNotifyingHost (5.0f / 7.0f);
    // The pop-up only sees the new value when the timer runs.
    editor->timerCallback();
    EXPECT_EQ (delay.getCurrentSyncIndex(), 5);
    EXPECT_FALSE (delay.timeKnob.isActive()) << "a synced delay's time comes from the tempo";
    parameter (DelayPopup::syncParameter).setValueNotifyingHost (0.0f);
    editor->timerCallback();
    EXPECT_TRUE (delay.timeKnob.isActive());

    auto& mapping = editor->getControllerSettingsPopup().mappingB;
    MouseDriver (child ("controller-settings button")).click (12, 12);
    // Opening the pop-up first makes the learn switch reachable; the click arms learnB on the
    // synth.
    MouseDriver (mapping.learnSwitch).click (25, 12);
    ASSERT_TRUE (processor->getSynth().learnB.load());
    // Prepared before processBlock; CC 21 on channel 1 is the controller the learn should catch.
    processor->prepareToPlay (44100.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 21, 64), 0);
    processor->processBlock (buffer, midi);
    // The audio thread finishing the learn does not change the switch until the timer runs.
    EXPECT_TRUE (mapping.learnSwitch.isOn());
    editor->timerCallback();
    EXPECT_FALSE (mapping.learnSwitch.isOn());
    EXPECT_EQ (mapping.controllerButton.getText(), "CC #21");
}
