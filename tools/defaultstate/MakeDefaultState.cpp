// Writes the compiled-in default state: the default parameters, envelopes and layers, the effects
// switched off, the factory model that holds the compiled-in model, and the hashes of the default
// factory patch. usage: MakeDefaultState <output file>

#include "engine/processor/MarluneAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
    // The default pitch curve holds still from the decay's end to the loop's end: its point at
    // the middle of the loop stage adds nothing, so the state leaves it out.
    void dropRedundantPitchPoint (BreakpointEnvelope& envelope)
    {
        int size = 0;
        const float* blob = envelope.saveToBlob (size);
        std::vector<float> floats (blob, blob + size / 4);
        const int n = (size - 44) / 16;
        for (int i = 0; i < n; ++i)
        {
            if (floats[(size_t) (4 + 4 * i)] == 2.5f)
            {
                floats.erase (floats.begin() + 4 + 4 * i, floats.begin() + 8 + 4 * i);
                envelope.loadFromBlob (floats.data(), size - 16);
                return;
            }
        }
    }
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: MakeDefaultState <output file>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::TemporaryFile emptyRoot;
    emptyRoot.getFile().createDirectory();

    int result = 1;
    {
        MarluneAudioProcessor processor (emptyRoot.getFile());
        dropRedundantPitchPoint (processor.getSynth().getPitchEnvelope());
        processor.setModelReference (MarluneAudioProcessor::factoryModel, MarluneAudioProcessor::defaultModelName);
        processor.setReverbOff (true);
        processor.setDelayOff (true);
        processor.setEqOff (true);

        juce::MemoryBlock state;
        processor.saveState (state, true);
        const juce::int32 hashes[] = { PresetLibrary::textHash (MarluneAudioProcessor::defaultPatchCategory),
                                       PresetLibrary::textHash (MarluneAudioProcessor::defaultPatchName) };
        for (auto h : hashes)
            for (int i = 0; i < 4; ++i)
            {
                const auto byte = (juce::uint8) ((juce::uint32) h >> (8 * i));
                state.append (&byte, 1);
            }

        const juce::File out (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
        out.getParentDirectory().createDirectory();
        if (out.replaceWithData (state.getData(), state.getSize()))
            result = 0;
        else
            std::cerr << "MakeDefaultState: cannot write " << out.getFullPathName() << "\n";
    }
    emptyRoot.getFile().deleteRecursively();
    return result;
}
