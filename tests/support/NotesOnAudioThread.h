#pragma once

#include "engine/processor/MarluneAudioProcessor.h"

#include <atomic>
#include <thread>

/** A host's audio thread for tests that run the window beside it: blocks rendered one after another
    under the processor's callback lock, a note started every `period` blocks and ended half a
    period later, so voices keep coming and going. It stops when destroyed. */
class NotesOnAudioThread
{
public:
    NotesOnAudioThread (MarluneAudioProcessor& processor, int blockSize, int period)
        : thread ([this, &processor, blockSize, period] { run (processor, blockSize, period); })
    {
    }

    ~NotesOnAudioThread() { stop(); }

    int getBlocks() const noexcept { return blocks.load(); }

    /** Waits until the thread has rendered at least `count` blocks. */
    void waitForBlocks (int count) const
    {
        while (blocks.load() < count)
            std::this_thread::yield();
    }

    void stop()
    {
        running.store (false);
        if (thread.joinable())
            thread.join();
    }

private:
    void run (MarluneAudioProcessor& processor, int blockSize, int period)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (int block = 0; running.load(); ++block)
        {
            midi.clear();
            const int note = 48 + (block / period) % 24;
            if (block % period == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
            else if (block % period == period / 2)
                midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);

            const juce::ScopedLock hostLock (processor.getCallbackLock());
            processor.processBlock (buffer, midi);
            blocks.fetch_add (1);
        }
    }

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread thread;
};
