#include "tests/modeleditor/ModelPageRig.h"

#include <atomic>
#include <thread>

using modelpage::PageRig;

// Every kind of model edit, with undo and redo and auditions, while a host thread renders audio the
// way a host does (the callback lock held, silence while suspended) and notes keep starting. Under
// AddressSanitizer this shows no voice or audition reads a freed wave; under ThreadSanitizer that the
// page shares with the audio thread only what the suspension and the atomics hand over.
TEST_F (PageRig, ModelEditsWhileAudioRendersOnAnotherThread)
{
    std::atomic<bool> stop { false }, finite { true };
    std::atomic<int> blocks { 0 };
    std::thread host ([&]
    {
        juce::AudioBuffer<float> audio (2, 128);
        for (int block = 0; ! stop.load(); ++block)
        {
            juce::MidiBuffer midi;
            if (block % 6 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 40 + block / 6 % 30, (juce::uint8) 100), 0);
            if (block % 6 == 4)
                midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
            {
                const juce::ScopedLock lock (processor.getCallbackLock());
                if (processor.isSuspended())
                    audio.clear();
                else
                    processor.processBlock (audio, midi);
            }
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < audio.getNumSamples(); ++i)
                    if (! std::isfinite (audio.getSample (ch, i)))
                        finite.store (false);
            blocks.fetch_add (1);
        }
    });

    MouseDriver (page.getEditorModes().getPreviewSwitch()).click (5, 5);
    for (int round = 0; round < 40; ++round)
    {
        const int shown = round % 2 == 0 ? 10 : 30;
        showBucket (shown);
        if (editor().getZone() == nullptr)
        {
            modelpage::fillSyntheticModel (model());
            undo().clear();
            page.reset();
            continue;
        }
        const int n = editor().getZone()->numWaves;

        // an audition running across the edit
        MouseDriver audition (waveList());
        audition.press (waveX (0, n), 40.0f);
        audition.drag (waveX (n - 1, n), 40.0f);

        switch (round % 8)
        {
            case 0: editor().removeWaves (nullptr, editor().getZone(), 0, juce::jmin (2, n - 1)); break;
            case 1: editor().moveWaves (nullptr, editor().getZone(), 0, 0, n); break;
            case 2: editor().smoothWaves (nullptr, editor().getZone(), 0, n - 1); break;
            case 3: editor().applyPanel (BucketEditView::smoothCutsPanel); break;
            case 4: editor().applyPanel (BucketEditView::normalisePanel); break;
            case 5: MouseDriver (page.getBoostButton()).click (5, 5); break;
            case 6: editor().chooseCurvePreset (round % 5); break;
            default: editor().applyPanel (BucketEditView::cleanUpPanel); break;
        }
        audition.release (waveX (n - 1, n), 40.0f);

        // the row's audition and its edits: a whole zone removed and dragged waves
        MouseDriver rowMouse (row());
        rowMouse.press (rowX (20), 100.0f);
        rowMouse.drag (rowX (30), 150.0f);
        rowMouse.release (rowX (30), 150.0f);
        if (round % 10 == 9)
        {
            const auto right = juce::ModifierKeys::rightButtonModifier;
            rowMouse.press (rowX (20), 120.0f, right);
            rowMouse.release (rowX (20), 120.0f, right);
            if (row().getContextMenu().isShown())
                MouseDriver (*row().getContextMenu().getItem (0)).click (5, 5);
        }
        if (round % 5 == 4)
            undo().undo();
        if (round % 7 == 6)
            undo().redo();

        const int before = blocks.load();
        while (blocks.load() < before + 2)
            std::this_thread::yield();
    }

    stop.store (true);
    host.join();
    EXPECT_TRUE (finite.load());
    EXPECT_FALSE (processor.isSuspended());
    modeltest::expectInvariants (model());
}
