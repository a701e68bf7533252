// The window's 60 Hz timer while the model editor shows: the voice dots and the command key go to
// the page that the user sees, the model page or the manual import over it.

#include "tests/editor/EditorTestFixture.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/NotesOnAudioThread.h"

#include "widgets/DMModifierKeys.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
    std::atomic<bool> commandHeld { false };

    /** The keyboard as the tests hold it: only the command key, pressed or not. */
    DMModifierKeys heldKeys()
    {
        DMModifierKeys keys;
        keys.command = commandHeld.load();
        return keys;
    }

    /** A window on the model page with a recording waiting in manual import (copies of some of the
        model's own cycles), the command key in the test's hand. */
    struct ModelPageTimer : EditorFixture
    {
        void SetUp() override
        {
            commandHeld = false;
            DMModifierKeys::setSourceForTesting (heldKeys);
            EditorFixture::SetUp();
            processor->prepareToPlay (44100.0, 512);

            auto& model = processor->getAudioModel();
            ASSERT_GT (model.zoneCount, 0);
            auto* recording = new Marlune::Bucket();
            for (int z = 0; z < model.zoneCount; ++z)
                if (model.zones[z].numWaves > 0)
                    if (auto* copy = model.zones[z].waves[0]->clone())
                        recording->addWave (copy);
            processor->freePendingImport();
            processor->pendingImport = recording;

            MouseDriver (child ("model-editor button")).click (5, 5);
            ASSERT_TRUE (page().isShown());
        }

        void TearDown() override
        {
            EditorFixture::TearDown();
            DMModifierKeys::setSourceForTesting (nullptr);
            commandHeld = false;
        }

        SampleEditView& page() { return editor->getModelEditorPage(); }
        ManualImport& manualImport() { return page().getManualImport(); }

        /** Two notes held on channel 1, rendered far enough for their envelopes to run. */
        void playTwoNotes()
        {
            auto& synth = processor->getSynth();
            synth.noteOn (1, 60, 0.8f);
            synth.noteOn (1, 67, 0.8f);
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            for (int i = 0; i < 4; ++i)
                processor->processBlock (buffer, midi);
        }

        /** A left press and release in the pad area of a bucket row, where a zone lies. */
        static void pressInThePad (BucketsManager& row)
        {
            MouseDriver mouse (row);
            mouse.press ((float) row.getWidth() / 2.0f, 120.0f);
            mouse.release ((float) row.getWidth() / 2.0f, 120.0f);
        }
    };
}

TEST_F (ModelPageTimer, VoiceDotsGoToTheBucketRowThatShows)
{
    auto& synth = processor->getSynth();
    playTwoNotes();
    auto& pagePad = page().getBucketsManager().getPad();
    editor->timerCallback();
    EXPECT_EQ (pagePad.markerCount, 2);
    EXPECT_EQ (pagePad.markerFrequencies, synth.timerVoiceFrequencies);

    page().openManualImport();
    ASSERT_TRUE (manualImport().isOpen());
    auto& importPad = manualImport().getBucketsManager().getPad();
    synth.noteOn (1, 72, 0.8f);
    editor->timerCallback();
    EXPECT_EQ (importPad.markerCount, 3);
    EXPECT_EQ (importPad.markerFrequencies, synth.timerVoiceFrequencies);
    EXPECT_EQ (importPad.markerPositions, synth.timerVoiceCurveValues);
    EXPECT_EQ (pagePad.markerCount, 2) << "the covered page keeps what it had";

    synth.stopAllVoices();
    editor->timerCallback();
    EXPECT_EQ (importPad.markerCount, 0);

    // done: the model page takes the dots again
    MouseDriver (manualImport().getDoneButton()).click (5, 5);
    ASSERT_FALSE (manualImport().isOpen());
    playTwoNotes();
    editor->timerCallback();
    EXPECT_EQ (pagePad.markerCount, 2);
}

TEST_F (ModelPageTimer, TheCommandKeyAuditionsOnTheManualImportPage)
{
    // the key is down as the page opens, and let go on it
    commandHeld = true;
    editor->timerCallback();
    page().openManualImport();
    ASSERT_TRUE (manualImport().isOpen());
    auto& modes = manualImport().getEditorModes();
    EXPECT_TRUE (modes.getPreviewSwitch().isOn());

    commandHeld = false;
    editor->timerCallback();
    EXPECT_FALSE (modes.isPreviewActive()) << "the audition ends with the key";
    EXPECT_FALSE (modes.getPreviewSwitch().isOn());
    EXPECT_FALSE (page().getEditorModes().isPreviewActive());

    // without the key a press in the row chooses a zone and plays nothing
    auto& oscillator = processor->getPreviewOscillator();
    auto& row = manualImport().getBucketsManager();
    pressInThePad (row);
    EXPECT_FALSE (oscillator.isPlaying());
    EXPECT_NE (row.getFirstSelectedZone(), nullptr);

    // held: the switch lights at the next tick and a press auditions, without latching
    commandHeld = true;
    editor->timerCallback();
    EXPECT_TRUE (modes.getPreviewSwitch().isOn());
    EXPECT_FALSE (modes.isPreviewLatched());
    MouseDriver mouse (row);
    mouse.press ((float) row.getWidth() / 2.0f, 120.0f);
    EXPECT_TRUE (oscillator.isPlaying());
    mouse.release ((float) row.getWidth() / 2.0f, 120.0f);
    commandHeld = false;
    editor->timerCallback();
    EXPECT_FALSE (modes.getPreviewSwitch().isOn());
}

// The manual import's switches sit near the window's top edge: their hints open below them.
TEST_F (ModelPageTimer, TheManualImportsSwitchHintsOpenBelowThem)
{
    page().openManualImport();
    auto& modes = manualImport().getEditorModes();
    auto& preview = modes.getPreviewSwitch();
    modes.switchMouseEntered (&preview);
    auto& hint = modes.getTooltip();
    ASSERT_EQ (hint.getParentComponent(), &page());
    const auto switchArea = page().getLocalArea (&preview, preview.getLocalBounds());
    EXPECT_EQ (hint.getY(), switchArea.getBottom() + 5);
    EXPECT_GE (hint.getY(), 0);
    EXPECT_EQ (hint.getText(), "Preview Audio (cmd)");
}

// Run under ThreadSanitizer: the timer reads the voices for the manual import's row while the
// audio thread starts and ends notes.
TEST_F (ModelPageTimer, TicksOnTheManualImportPageWhileAudioPlays)
{
    page().openManualImport();
    ASSERT_TRUE (manualImport().isOpen());
    auto& importPad = manualImport().getBucketsManager().getPad();

    NotesOnAudioThread audio (*processor, 512, 8);

    int sawDots = 0;
    for (int tick = 0; tick < 400 && (tick < 100 || audio.getBlocks() < 64); ++tick)
    {
        commandHeld = tick % 20 < 10;
        editor->timerCallback();
        sawDots += importPad.markerCount > 0 ? 1 : 0;
        renderComponent (manualImport().getBucketsManager());
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    audio.stop();
    EXPECT_GE (audio.getBlocks(), 64);
    EXPECT_GT (sawDots, 0);
}
