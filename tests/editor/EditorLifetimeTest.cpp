#include "tests/editor/EditorTestFixture.h"

#include "engine/params/ParameterTable.h"

#include <atomic>
#include <thread>

// A host opens and closes the window whenever the user wants, while its audio thread keeps
// rendering: every window must come and go without a leak, a crash or a data race (this test is the
// one to run under the address and thread sanitizers).
TEST_F (EditorFixture, OpensAndClosesAHundredTimesWhileAudioRenders)
{
    editor.reset();
    constexpr int blockSize = 256;
    processor->setPlayConfigDetails (0, 2, 44100.0, blockSize);
    processor->prepareToPlay (44100.0, blockSize);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (int block = 0; running.load(); ++block)
        {
            // a note starts every 16 blocks and stops 8 blocks later, so voices come and go
            midi.clear();
            const int note = 48 + (block / 16) % 24;
            if (block % 16 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
            else if (block % 16 == 8)
                midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);

            const juce::ScopedLock hostLock (processor->getCallbackLock());
            processor->processBlock (buffer, midi);
            blocks.fetch_add (1);
        }
    });

    for (int i = 0; i < 100; ++i)
    {
        openEditor();
        for (int tick = 0; tick < 4; ++tick)
        {
            editor->timerCallback();
            // a knob turned from the window, and a refresh as after a state change
            editor->parameterChanged (nullptr, veltora::ParameterTable::filterFrequency, (float) (i % 10) / 10.0f);
            if (tick == 2)
                editor->changeListenerCallback (processor.get());
        }
        editor.reset();
        EXPECT_FALSE ((bool) processor->onSoundModelChanged);
    }

    // the audio thread really ran alongside
    while (blocks.load() < 32)
        std::this_thread::yield();
    running.store (false);
    audio.join();
}
