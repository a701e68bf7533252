/*
 * Drives all five pop-ups from the test thread while a second thread renders audio blocks through
 * the same processor, then checks the output and the synth state once both have stopped. The rig
 * supplies the processor, parameter delegate and asset archive; each pop-up is set up against it,
 * refreshed once, and then worked with clicks, drags and direct calls round by round. The audio
 * thread counts the blocks it finishes, and each round waits for one more block, so every batch of
 * edits overlaps rendered audio.
 */
#include "PopupTestRig.h"

#include "editor/ControllerSettingsPopup.h"
#include "editor/DelayPopup.h"
#include "editor/EQPopup.h"
#include "editor/ReverbPopup.h"
#include "editor/VoiceSettingsPopup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

// The pop-ups write engine state on the message thread while the audio thread plays: notes,
// controllers (which may answer a learn) and every effect. Built with VELTORA_TSAN this is the
// check that nothing here races; in every build the output stays finite and the state consistent.
TEST (PopupThreading, PopupsWriteEngineStateWhileAudioPlays)
{
    PopupTestRig rig;
    auto& processor = *rig.processor;
    processor.prepareToPlay (44100.0, 128);
    // Delay, reverb and equaliser are all switched on, so their pop-ups write to effects that are
    // processing.
    processor.setDelayOff (false);
    processor.setReverbOff (false);
    processor.setEqOff (false);

    ReverbPopup reverb;
    DelayPopup delay;
    EQPopup equaliser;
    VoiceSettingsPopup voices;
    ControllerSettingsPopup controllers;
    rig.setup (reverb, { 692, 76 }, &rig.mainSwitches[0]);
    rig.setup (delay, { 612, 76 }, &rig.mainSwitches[1]);
    rig.setup (equaliser, { 400, 90 }, &rig.mainSwitches[2]);
    rig.setup (voices, { 60, 54 }, &rig.mainSwitches[0]);
    rig.setup (controllers, { 88, 88 });
    // One refresh before the threads start, so each pop-up's controls begin from the processor's
    // values.
    for (MarlunePopup* p : std::initializer_list<MarlunePopup*> { &reverb, &delay, &equaliser, &voices, &controllers })
        p->updateFromProcessor();
    // Only the equaliser is shown; its response view is rendered in every round below.
    equaliser.show();

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> finite { true };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 128);
        // The flag is checked once per block, so one more block may run after the test thread
        // stores it.
        for (int n = 0; ! stop; ++n)
        {
            juce::MidiBuffer midi;
            // Block 5, for example, starts key 53 at sample 0, sends controller 22 with value 5 at
            // sample 10 and releases key 65 at sample 60.
            midi.addEvent (juce::MidiMessage::noteOn (1, 48 + n % 24, 0.7f), 0);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 20 + n % 3, n % 128), 10);
            midi.addEvent (juce::MidiMessage::noteOff (1, 48 + (n + 12) % 24), 60);
            processor.processBlock (buffer, midi);
            // A non-finite sample clears the flag and nothing sets it back, so one bad sample in
            // any block fails the test.
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    if (! std::isfinite (buffer.getSample (c, i)))
                        finite = false;
            // Counted only after the block is checked; the round loop below waits on this count.
            ++blocks;
        }
    });

    for (int round = 0; round < 150; ++round)
    {
        // The power switch of strip round % 4 and the level of the next strip, so an on/off edit
        // and a gain edit land on different layers in one round.
        MouseDriver (voices.strips[round % 4].powerSwitch).click (12, 12);
        MouseDriver level (voices.strips[(round + 1) % 4].levelSlider);
        level.press (17, 50);
        level.drag (17, 45 + round % 10);
        level.release (17, 45);
        MouseDriver pitch (voices.strips[round % 4].pitchKnob);
        pitch.press (20, 20);
        pitch.drag (20, 20 - (round % 7));
        pitch.release (20, 20);
        // The explicit parameterChanged call is the path a touched control reports through, which
        // is what carries the new value to the synth.
        voices.makeupKnob.setValue ((float) (round % 5) / 4.0f);
        voices.parameterChanged (&voices.makeupKnob, 0, voices.makeupKnob.getValue());

        MouseDriver curve (controllers.curveView.knobs[round % 4]);
        curve.press (18, 18);
        curve.drag (18, 18 + (round % 9) - 4);
        curve.release (18, 18);

        // arm a learn, then cancel it (the audio thread may answer it in between)
        MouseDriver learn (controllers.mappingA.learnSwitch);
        learn.click (25, 12);
        std::this_thread::yield();
        learn.click (25, 12);
        // Collects whatever the audio thread may have reported while the learn was armed.
        controllers.pollLearned();

        MouseDriver range (controllers.keymapRange);
        // Moves the high end of the key range by -2..+2 px; the last assertion checks the range
        // stays ordered after these drags.
        range.press (controllers.keymapRange.getHighX(), 12);
        range.drag (controllers.keymapRange.getHighX() + (float) (round % 5) - 2.0f, 12);
        range.release (controllers.keymapRange.getHighX(), 12);

        if (round % 10 == 0)
        {
            MouseDriver mode (controllers.legatoPanel.modeSwitch);
            // Every tenth round presses y = 4, 16 or 28 in turn; round 10 gives (10 / 10) % 3 = 1,
            // so y = 16.
            mode.press (8, (float) (4 + 12 * ((round / 10) % 3)));
            mode.release (8, (float) (4 + 12 * ((round / 10) % 3)));
        }

        // Chooses character round % 6 through the list's selection callback, without opening the
        // list.
        reverb.itemSelected (&reverb.characterList, reverb.characterList.getItem (round % 6));
        MouseDriver (reverb.powerSwitch).click (12, 12);
        MouseDriver (delay.powerSwitch).click (12, 12);
        MouseDriver (delay.filterModeSwitch).click (12, 8);
        MouseDriver (equaliser.powerSwitch).click (12, 12);
        MouseDriver eqGain (equaliser.gainKnobs[round % 4]);
        eqGain.press (14, 14);
        eqGain.drag (14, 14 + (round % 11) - 5);
        eqGain.release (14, 14);
        renderComponent (equaliser.responseView);
        delay.updateSyncButton();

        // Waits until at least one block ends after this round's edits, so the edits cannot run
        // ahead of the audio.
        const int target = blocks + 1;
        while (blocks < target)
            std::this_thread::yield();
    }
    stop = true;
    audio.join();

    EXPECT_TRUE (finite.load());
    // After all the power clicks the active layer count must equal the set bits of the mask; mask
    // 0x5, for example, means two layers.
    EXPECT_EQ (processor.getSynth().getActiveLayerCount(), juce::countNumberOfBits ((juce::uint32) processor.getSynth().getLayerEnableMask()));
    EXPECT_GT (processor.getSynth().getKeyRangeHigh(), processor.getSynth().getKeyRangeLow());
}
