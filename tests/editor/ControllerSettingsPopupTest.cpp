#include "PopupTestRig.h"

#include "editor/ControllerSettingsPopup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
struct Rig : PopupTestRig
{
    Rig()
    {
        setup (popup, { 88, 88 });
        processor->prepareToPlay (44100.0, 256);
        popup.updateFromProcessor();
    }

    MarluneSynth& synth() { return processor->getSynth(); }

    /** One block on a thread of its own, as the host's audio thread plays it. */
    void playOnAudioThread (const juce::MidiMessage& message)
    {
        std::thread audio ([&]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            midi.addEvent (message, 0);
            processor->processBlock (buffer, midi);
        });
        audio.join();
    }

    ControllerSettingsPopup popup;
};
} // namespace

TEST (ControllerSettingsPopup, LearnIsCompletedByTheAudioThreadAndShownByTheTimer)
{
    Rig rig;
    auto& view = rig.popup.mappingA;
    EXPECT_EQ (view.controllerButton.getText(), "Mod Wheel");

    MouseDriver learn (view.learnSwitch);
    learn.click (25, 12);
    ASSERT_TRUE (rig.synth().learnA.load());

    rig.playOnAudioThread (juce::MidiMessage::controllerEvent (1, 74, 64));
    EXPECT_EQ (rig.synth().ccSlotA.load(), 74);
    EXPECT_TRUE (view.learnSwitch.isOn()) << "the view changes only when the timer polls";

    rig.popup.pollLearned();
    EXPECT_FALSE (view.learnSwitch.isOn());
    EXPECT_FALSE (rig.synth().learnedA.load());
    EXPECT_EQ (view.controllerButton.getText(), "CC #74");
    for (int i = 0; i < view.controllerList.getNumItems(); ++i)
        EXPECT_FALSE (view.controllerList.getItem (i)->isSelected());

    // a choice from the list replaces it
    MouseDriver (*view.controllerList.getItem (3)).click (10, 10);
    EXPECT_EQ (rig.synth().ccSlotA.load(), 11);
    EXPECT_EQ (view.controllerButton.getText(), "Expression");
    EXPECT_EQ (rig.synth().ccSlotB.load(), 2);
}

TEST (ControllerSettingsPopup, CancelledLearnLeavesTheSlotAlone)
{
    Rig rig;
    auto& view = rig.popup.mappingB;
    MouseDriver learn (view.learnSwitch);
    learn.click (25, 12);
    learn.click (25, 12); // cancelled just before the message arrives
    EXPECT_FALSE (rig.synth().learnB.load());

    rig.playOnAudioThread (juce::MidiMessage::controllerEvent (1, 74, 64));
    EXPECT_EQ (rig.synth().ccSlotB.load(), 2);
    rig.popup.pollLearned();
    EXPECT_EQ (view.controllerButton.getText(), "Breath Ctrl");
}

TEST (ControllerSettingsPopup, LearnArmedWhileHiddenCompletesAndTheRefreshShowsIt)
{
    Rig rig;
    rig.popup.show();
    MouseDriver (rig.popup.mappingA.learnSwitch).click (25, 12);
    rig.popup.close();

    // an editor refresh turns the view's switch off but leaves the learn armed
    rig.popup.updateFromProcessor();
    EXPECT_FALSE (rig.popup.mappingA.learnSwitch.isOn());
    EXPECT_TRUE (rig.synth().learnA.load());

    rig.playOnAudioThread (juce::MidiMessage::controllerEvent (1, 17, 1));
    rig.popup.pollLearned();
    EXPECT_EQ (rig.popup.mappingA.controllerButton.getText(), "Gen Purp 2");
    rig.popup.updateFromProcessor();
    EXPECT_EQ (rig.popup.mappingA.controllerButton.getText(), "Gen Purp 2");
}

TEST (ControllerSettingsPopup, KeyRangeDragReleaseAndNoteNames)
{
    Rig rig;
    auto& range = rig.popup.keymapRange;
    EXPECT_EQ (range.getLow(), 28.0f);
    EXPECT_EQ (range.getHigh(), 62.0f);
    EXPECT_EQ (KeymapRangeView::getNoteName (28), "E 1");
    EXPECT_EQ (KeymapRangeView::getNoteName (62), "D 4");
    EXPECT_EQ (KeymapRangeView::getNoteName (48), "C 3");
    EXPECT_EQ (KeymapRangeView::getNoteName (49), "C#3");

    // the track spans 184 - 2 x 36 = 112 px for 115 keys
    const float keysPerPixel = 115.0f / 112.0f;
    MouseDriver mouse (range);

    // a press left of the track starts nothing
    mouse.press (36.0f - 20.0f, 12.0f);
    EXPECT_EQ (range.getDragMode(), 0);
    mouse.release (36.0f - 20.0f, 12.0f);

    // the low handle moves right by 10 px and the range follows on release
    const float lowX = range.getLowX();
    mouse.press (lowX, 12.0f);
    EXPECT_EQ (range.getDragMode(), 1);
    mouse.drag (lowX + 10.0f, 12.0f);
    EXPECT_NEAR (range.getLow(), 28.0f + 10.0f * keysPerPixel, 1.0e-4f);
    mouse.release (lowX + 10.0f, 12.0f);
    EXPECT_EQ (rig.synth().getKeyRangeLow(), 40 + 10);
    EXPECT_EQ (rig.synth().getKeyRangeHigh(), 74);

    // dragged onto the high handle it stops one key below; too narrow a range is not taken
    const float lowX2 = range.getLowX();
    mouse.press (lowX2, 12.0f);
    mouse.drag (lowX2 + 100.0f, 12.0f);
    EXPECT_EQ (range.getLow(), range.getHigh() - 1.0f);
    mouse.release (lowX2 + 100.0f, 12.0f);
    EXPECT_EQ (rig.synth().getKeyRangeLow(), 50);
    EXPECT_EQ (range.getLow(), 38.0f) << "the view shows the range in use again";

    // the high handle: a click past the middle takes it
    const float highX = range.getHighX();
    mouse.press (highX, 12.0f);
    EXPECT_EQ (range.getDragMode(), 2);
    mouse.drag (highX + 200.0f, 12.0f);
    EXPECT_EQ (range.getHigh(), 115.0f);
    mouse.release (highX + 200.0f, 12.0f);
    EXPECT_EQ (rig.synth().getKeyRangeHigh(), 127);
}

TEST (ControllerSettingsPopup, KeyRangeFromAStateBelowTheTrack)
{
    Rig rig;
    rig.loadStateChangedBy ([] (MarluneAudioProcessor& p) { p.getSynth().setKeyRange (5, 30); });
    ASSERT_EQ (rig.synth().getKeyRangeLow(), 5);
    rig.popup.updateFromProcessor();

    auto& range = rig.popup.keymapRange;
    EXPECT_EQ (range.getLow(), 0.0f);
    EXPECT_EQ (range.getHigh(), 18.0f);
    EXPECT_TRUE (renderComponent (range).isValid());
    EXPECT_EQ (KeymapRangeView::getNoteName (-7), "F -2");
    EXPECT_EQ (KeymapRangeView::getNoteName (-12), "C -2");
}

TEST (ControllerSettingsPopup, CurveKnobsWriteOnlyTheirOwnExponent)
{
    struct Case { float knob; float exponent; const char* text; };
    const Case cases[] {
        { 0.0f, 0.5f, "-100%" },
        { 0.25f, 0.75f, "-50%" },
        { 0.5f, 1.0f, "Linear" },
        { 0.75f, 1.5f, "50%" },
        { 1.0f, 2.0f, "100%" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (ControllerCurveView::exponentForValue (c.knob), c.exponent) << c.knob;
        EXPECT_EQ (ControllerCurveView::valueForExponent (c.exponent), c.knob) << c.knob;
        EXPECT_EQ (ControllerCurveView::getValueText (c.knob), c.text) << c.knob;
    }
    // exponents no knob reaches show at its ends
    EXPECT_EQ (ControllerCurveView::valueForExponent (0.2f), 0.0f);
    EXPECT_EQ (ControllerCurveView::valueForExponent (3.0f), 1.0f);

    // exponents no knob position stands for exactly, and one below 1
    Rig rig;
    const float stored[4] { 0.2f, 0.75f, 3.0f, 1.0f };
    for (int i = 0; i < 4; ++i)
        rig.synth().sourceCurves[i].store (stored[i]);
    rig.popup.updateFromProcessor();
    auto& view = rig.popup.curveView;
    EXPECT_EQ (view.knobs[0].getValue(), 0.0f);
    EXPECT_FLOAT_EQ (view.knobs[1].getValue(), 0.25f);
    EXPECT_EQ (view.knobs[2].getValue(), 1.0f);

    // turning the key-position knob up leaves the three other exponents as they were
    MouseDriver knob (view.knobs[3]);
    knob.press (18, 18);
    knob.drag (18, 8);
    knob.release (18, 8);
    EXPECT_GT (rig.synth().sourceCurves[3].load(), 1.0f);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (rig.synth().sourceCurves[i].load(), stored[i]) << i;

    // a double-click makes it linear
    knob.doubleClick (18, 18);
    EXPECT_EQ (rig.synth().sourceCurves[3].load(), 1.0f);
}

TEST (ControllerSettingsPopup, CurvePlotFollowsTheExponent)
{
    // in every column the curve's colour lies where x^e puts it: a straight line from the box's
    // bottom-left corner towards its top-right corner for e = 1, a sagging one for e = 2
    for (const float e : { 1.0f, 2.0f })
    {
        juce::Image image (juce::Image::ARGB, 38, 32, true);
        {
            juce::Graphics g (image);
            ControllerCurveView::drawCurve (g, e, 0.0f, 0.0f, 38.0f, 32.0f);
        }
        EXPECT_EQ (pixelAt (image, 2, 2), juce::Colour (0xff2d3032));
        for (int x = 2; x < 36; ++x)
        {
            int bluest = -1;
            float best = 0.0f;
            for (int y = 0; y < 32; ++y)
            {
                const auto c = pixelAt (image, x, y);
                const float blueness = c.getFloatBlue() - c.getFloatRed();
                if (blueness > best)
                {
                    best = blueness;
                    bluest = y;
                }
            }
            const float ideal = 32.0f - std::pow (((float) x + 0.5f) / 38.0f, e) * 32.0f;
            EXPECT_NEAR ((float) bluest + 0.5f, ideal, 1.5f) << "e " << e << " x " << x;
        }
    }
}

TEST (ControllerSettingsPopup, TripolarSwitchChangesTheVoiceModeOnRelease)
{
    Rig rig;
    auto& modeSwitch = rig.popup.legatoPanel.modeSwitch;
    EXPECT_EQ (modeSwitch.getBounds(), juce::Rectangle<int> (15, 142, 16, 32));
    EXPECT_EQ (modeSwitch.getPosition(), MarluneSynth::polyphonic);

    // a sounding note tells whether the switch stopped the voices
    const auto noteSounds = [&]
    {
        for (int i = 0; i < rig.synth().getNumVoices(); ++i)
            if (rig.synth().getVoice (i)->isVoiceActive())
                return true;
        return false;
    };
    const auto playNote = [&] { rig.playOnAudioThread (juce::MidiMessage::noteOn (1, 60, 0.8f)); };

    MouseDriver mouse (modeSwitch);
    playNote();
    ASSERT_TRUE (noteSounds());

    // pressed at the bottom and dragged to the middle: the handle follows, the mode waits
    mouse.press (8, 30);
    EXPECT_EQ (modeSwitch.getShownPosition(), 2);
    mouse.drag (8, 16);
    EXPECT_EQ (modeSwitch.getShownPosition(), 1);
    EXPECT_EQ (rig.synth().getVoiceMode(), MarluneSynth::polyphonic);
    EXPECT_TRUE (noteSounds());
    mouse.release (8, 16);
    EXPECT_EQ (rig.synth().getVoiceMode(), MarluneSynth::monoLegato);
    EXPECT_FALSE (noteSounds());

    // releasing where it already stands does nothing at all
    playNote();
    ASSERT_TRUE (noteSounds());
    mouse.press (8, 16);
    mouse.release (8, 16);
    EXPECT_TRUE (noteSounds());
    EXPECT_EQ (rig.synth().getVoiceMode(), MarluneSynth::monoLegato);

    // a move to the position the synthesiser already has stops the voices and changes nothing else
    rig.synth().setVoiceMode (MarluneSynth::polyLegato);
    playNote();
    mouse.press (8, 30);
    mouse.release (8, 30);
    EXPECT_FALSE (noteSounds());
    EXPECT_EQ (rig.synth().getVoiceMode(), MarluneSynth::polyLegato);

    // the refresh shows the synthesiser's mode
    rig.synth().setVoiceMode (MarluneSynth::polyphonic);
    rig.popup.updateFromProcessor();
    EXPECT_EQ (modeSwitch.getPosition(), 0);
}
