// Replays every kept fuzz input (tests/fuzzcorpus) through the three readers of outside input.
// An input that once crashed a reader lives there for good. The valid seeds (a state, a patch, small
// models) give the fuzzers inputs that pass every check, so mutations of them reach what lies behind.

#include "engine/model/AudioModel.h"
#include "engine/presets/PresetLibrary.h"
#include "engine/processor/MarluneAudioProcessor.h"

#include <gtest/gtest.h>

TEST (FuzzRegression, KeptInputsPassEveryReaderWithoutHarm)
{
    const juce::File corpus (VELTORA_FUZZ_CORPUS_DIR);
    const auto inputs = corpus.findChildFiles (juce::File::findFiles, false);
    ASSERT_FALSE (inputs.isEmpty()) << corpus.getFullPathName();

    juce::TemporaryFile tempRoot;
    tempRoot.getFile().createDirectory();
    {
        MarluneAudioProcessor processor (tempRoot.getFile());
        auto& library = processor.getPresetLibrary();
        AudioModel model;
        processor.prepareToPlay (48000.0, 256);

        // whatever a state held, what the processor renders after it is finite
        auto renderNotes = [&processor]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            for (int b = 0; b < 3; ++b)
            {
                juce::MidiBuffer midi;
                if (b == 0)
                    for (int note : { 38, 64, 101 })
                        midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
                processor.processBlock (buffer, midi);
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        ASSERT_TRUE (std::isfinite (buffer.getSample (c, i))) << "block " << b;
            }
            processor.stopAllSound();
        };

        for (const auto& file : inputs)
        {
            SCOPED_TRACE (file.getFileName().toStdString());
            juce::MemoryBlock data;
            ASSERT_TRUE (file.loadFileAsData (data));

            processor.loadState (data.getData(), (int) data.getSize(), false);
            renderNotes();
            processor.loadState (data.getData(), (int) data.getSize(), true);
            renderNotes();
            if (auto stripped = library.validatePresetData (data.getData(), data.getSize()))
            {
                processor.loadState (stripped->getData(), (int) stripped->getSize(), true);
                renderNotes();
            }
            const bool modelRead = model.readFromMemory (data.getData(), data.getSize());

            // the valid seeds stay valid, or the fuzzers would no longer start deep in the readers
            const auto name = file.getFileName();
            if (name.startsWith ("valid-model"))
                EXPECT_TRUE (modelRead);
            if (name == "default-state.bin")
                EXPECT_TRUE (processor.loadCompleteState (data.getData(), (int) data.getSize(), false));
            if (name == "factory-patch.bin")
            {
                const auto state = library.validatePresetData (data.getData(), data.getSize());
                EXPECT_TRUE (state != nullptr && processor.loadCompleteState (state->getData(), (int) state->getSize(), true));
            }
        }
    }
    tempRoot.getFile().deleteRecursively();
}
