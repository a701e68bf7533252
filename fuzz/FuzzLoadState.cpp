// libFuzzer target: any bytes given to the host state reader, in both of its forms, then a few
// blocks of notes: whatever the state, nothing that leaves the plug-in may be other than finite.

#include "engine/processor/MarluneAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
    // Shared by every input: one JUCE GUI initialiser, one processor and one stereo 256-sample
    // buffer, so each run only loads state and renders.
    struct Fixture
    {
        juce::ScopedJuceInitialiser_GUI juce;
        // The temporary file's path is made into a directory and given to the processor as its
        // root folder; the destructor deletes it and everything under it.
        juce::TemporaryFile tempRoot;
        std::unique_ptr<MarluneAudioProcessor> processor;
        juce::AudioBuffer<float> buffer { 2, 256 };

        Fixture()
        {
            tempRoot.getFile().createDirectory();
            processor = std::make_unique<MarluneAudioProcessor> (tempRoot.getFile());
            processor->prepareToPlay (48000.0, 256);
        }
        ~Fixture()
        {
            // The processor is destroyed first, so the folder it was given still exists while it
            // goes.
            processor.reset();
            tempRoot.getFile().deleteRecursively();
        }
    };

    void renderAndCheck (MarluneAudioProcessor& p, juce::AudioBuffer<float>& buffer)
    {
        // Four blocks: notes 38, 64 and 101 at full velocity start in the first, at sample offsets
        // note % 7 (3, 1 and 3). The other three blocks get no MIDI and render what those notes
        // leave behind.
        for (int b = 0; b < 4; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0)
                for (int note : { 38, 64, 101 })
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127), note % 7);
            p.processBlock (buffer, midi);
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    if (! std::isfinite (buffer.getSample (c, i)))
                    {
                        std::fprintf (stderr, "non-finite output in block %d, channel %d, sample %d\n", b, c, i);
                        std::abort();
                    }
        }
        // All voices are stopped, so no sound carries into the next input's state.
        p.stopAllSound();
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static Fixture fixture;
    // Sizes that do not fit in an int cannot be passed to loadState and are skipped.
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;
    // The low bit of the size picks the reader's form, so both forms get inputs.
    fixture.processor->loadState (data, (int) size, (size & 1) != 0);
    renderAndCheck (*fixture.processor, fixture.buffer);
    return 0;
}
