// Writes the factory content installed into the product folder: the factory patches, one folder
// per category under "Factory Presets", and the factory model they play under "Factory Models".
// Every patch starts from the compiled-in default state and changes only what its row lists, so the
// sounds stay tied to the engine's own defaults. usage: MakeFactoryContent <output folder>

#include "engine/params/ParameterTable.h"
#include "engine/processor/MarluneAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <iostream>
#include <vector>

namespace
{
    namespace table = veltora::ParameterTable;

    struct Setting
    {
        int parameter;
        float normalised;
    };

    struct FactoryPatch
    {
        const char* categoryFolder;
        const char* fileName;
        bool reverbOff, delayOff, eqOff;
        int reverbCharacter;
        std::vector<Setting> settings;
    };

    // The default patch comes first: the default sound with a modest room and a quiet echo, which
    // is how a new instance should sound.
    const std::vector<FactoryPatch> patches = {
        { "01_Natural Voices", "01_Init", false, false, true, 0,
          { { table::reverbSend, 0.22f }, { table::reverbDecay, 0.45f }, { table::reverbWidth, 0.8f },
            { table::delaySync, 3.0f / 7.0f }, { table::delaySend, 0.12f }, { table::delayFeedback, 0.35f },
            { table::delayWidth, 0.7f } } },
        { "01_Natural Voices", "02_Close Room", false, true, true, 1,
          { { table::reverbSend, 0.15f }, { table::reverbDecay, 0.25f }, { table::reverbWidth, 0.6f } } },
        { "01_Natural Voices", "03_Slow Breath", false, false, true, 4,
          { { table::gainAttack, 0.45f }, { table::gainRelease, 0.5f }, { table::reverbSend, 0.3f },
            { table::reverbDecay, 0.55f }, { table::delaySync, 2.0f / 7.0f }, { table::delaySend, 0.1f },
            { table::delayFeedback, 0.3f } } },
        { "02_Pads", "01_Wide Pad", false, false, true, 2,
          { { table::gainAttack, 0.6f }, { table::gainRelease, 0.65f }, { table::humanize, 0.4f },
            { table::reverbSend, 0.4f }, { table::reverbDecay, 0.75f }, { table::reverbWidth, 1.0f },
            { table::delaySync, 1.0f / 7.0f }, { table::delaySend, 0.18f }, { table::delayFeedback, 0.45f },
            { table::delayWidth, 1.0f } } },
        { "02_Pads", "02_Dark Swell", false, true, true, 3,
          { { table::gainAttack, 0.75f }, { table::gainRelease, 0.7f }, { table::filterEnabled, 1.0f },
            { table::filterFrequency, 0.35f }, { table::filterResonance, 0.2f }, { table::reverbSend, 0.35f },
            { table::reverbDecay, 0.8f } } },
    };

    bool writeFile (const juce::File& file, const juce::MemoryBlock& data)
    {
        if (! file.getParentDirectory().createDirectory() || ! file.replaceWithData (data.getData(), data.getSize()))
        {
            std::cerr << "MakeFactoryContent: cannot write " << file.getFullPathName() << "\n";
            return false;
        }
        return true;
    }

    bool writePatch (const juce::File& presets, const FactoryPatch& patch, const juce::File& emptyRoot)
    {
        // a fresh instance over an empty folder holds exactly the compiled-in default state
        MarluneAudioProcessor processor (emptyRoot);
        for (const auto& s : patch.settings)
            processor.getParameterObject (s.parameter)->setValueNotifyingHost (s.normalised);
        processor.setReverbOff (patch.reverbOff);
        processor.setReverbCharacter (patch.reverbCharacter);
        processor.setDelayOff (patch.delayOff);
        processor.setEqOff (patch.eqOff);

        juce::MemoryBlock state;
        processor.saveState (state, true);
        processor.getPresetLibrary().addHeader (state);
        return writeFile (presets.getChildFile (patch.categoryFolder)
                              .getChildFile (juce::String (patch.fileName) + ".vepatch"),
                          state);
    }

    bool writeModel (const juce::File& models, const juce::File& emptyRoot)
    {
        // the fresh instance plays the compiled-in model, which the default patches name
        MarluneAudioProcessor processor (emptyRoot);
        juce::MemoryOutputStream stream;
        if (! processor.getAudioModel().writeToStream (stream))
            return false;
        return writeFile (models.getChildFile (MarluneAudioProcessor::defaultModelName), stream.getMemoryBlock());
    }
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: MakeFactoryContent <output folder>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File out (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    juce::TemporaryFile tempRoot;
    const auto emptyRoot = tempRoot.getFile();
    emptyRoot.createDirectory();

    bool ok = writeModel (out.getChildFile ("Factory Models"), emptyRoot);
    for (const auto& patch : patches)
        ok = ok && writePatch (out.getChildFile ("Factory Presets"), patch, emptyRoot);

    emptyRoot.deleteRecursively();
    return ok ? 0 : 1;
}
