#include "SnapshotScene.h"

#include "engine/params/ParameterTable.h"
#include "engine/synth/ModulationMatrix.h"

namespace
{
    constexpr int blockSize = 512;
    const int chord[] = { 48, 55, 60, 64 };

    // names as an installation lists them: numbered factory folders and files, plain user files
    // (one with a dot in its name), enough rows in the first category to show a full list
    const char* const presetFiles[] = {
        "Factory Presets/01_Natural Voices/01_Warm Choir.vepatch",
        "Factory Presets/01_Natural Voices/02_Breathy Alto.vepatch",
        "Factory Presets/01_Natural Voices/03_Hummed Pad.vepatch",
        "Factory Presets/01_Natural Voices/04_Whisper Lead.vepatch",
        "Factory Presets/01_Natural Voices/05_Boys Choir Far.vepatch",
        "Factory Presets/01_Natural Voices/06_Vowel Sweep.vepatch",
        "Factory Presets/01_Natural Voices/07_Low Drone.vepatch",
        "Factory Presets/01_Natural Voices/08_Sung Bell.vepatch",
        "Factory Presets/01_Natural Voices/09_Evening Chant.vepatch",
        "Factory Presets/02_Keys/01_Glass Piano.vepatch",
        "Factory Presets/02_Keys/02_Soft Tines.vepatch",
        "Factory Presets/02_Keys/03_Music Box.vepatch",
        "Factory Presets/03_Strings/01_Bowed Glass.vepatch",
        "Factory Presets/03_Strings/02_Slow Cello.vepatch",
        "Factory Presets/04_Plucks/01_Kalimba Drops.vepatch",
        "Factory Presets/05_Textures/01_Wind Over Wires.vepatch",
        "Factory Presets/05_Textures/02_Rain Glass.vepatch",
        "User Presets/Airy Lead.vepatch",
        "User Presets/Evening Strings.vepatch",
        "User Presets/Glass.Bells v2.vepatch",
        "User Presets/My Voice Pad.vepatch",
    };
}

SnapshotScene::SnapshotScene (const juce::File& assetArchive, const juce::File& dataRoot)
{
    const auto installed = dataRoot.getChildFile ("Dunmarrow/Veltora/appdata/Assets.dma");
    installed.getParentDirectory().createDirectory();
    assetArchive.copyFileTo (installed);

    processor = std::make_unique<MarluneAudioProcessor> (dataRoot);
    processor->setPlayConfigDetails (0, 2, 44100.0, blockSize);
    processor->prepareToPlay (44100.0, blockSize);
    processor->setEqOff (false);
    processor->setDelayOff (false);
    processor->setReverbOff (false);
    editGainEnvelope();
    shapeSound();
    writePresetLibrary (installed.getParentDirectory().getParentDirectory());

    editor.reset (dynamic_cast<MarluneAudioProcessorEditor*> (processor->createEditor()));
    playChord();
}

SnapshotScene::~SnapshotScene()
{
    editor.reset();
    processor.reset();
}

void SnapshotScene::editGainEnvelope()
{
    // a dip in the decay and a knee in the release, as a user adds them (away from the points
    // already there): a curve someone has worked on, not the default
    auto& envelope = processor->getSynth().getGainEnvelope();
    envelope.addPoint (1.4f, 0.55f, 0.5f, 0.85f);
    envelope.addPoint (3.35f, 0.45f, 0.5f, 0.2f);
    envelope.publishSnapshot();
}

void SnapshotScene::shapeSound()
{
    // modulation routes of both signs in both matrices, and an equaliser with a low cut and a
    // presence lift, so the matrix and the curve show what a worked-on sound shows
    auto& synth = processor->getSynth();
    const struct { veltora::ModulationMatrix& matrix; int source, target; float amount; } routes[] = {
        { synth.getModulationMatrix(), 0, 2, 0.8f },
        { synth.getModulationMatrix(), 2, 0, 0.5f },
        { synth.getModulationMatrix(), 3, 3, -0.6f },
        { synth.getLfoModulationMatrix(), 1, 0, 0.35f },
        { synth.getLfoModulationMatrix(), 0, 3, -0.9f },
    };
    for (const auto& r : routes)
        r.matrix.set (r.source, r.target, r.amount);

    namespace P = veltora::ParameterTable;
    const struct { int index; float value; } knobs[] = {
        { P::eqLowShelfGain, 0.25f }, { P::eqPeak2Gain, 0.72f }, { P::eqPeak2Frequency, 0.7f },
    };
    for (const auto& k : knobs)
        processor->getParameterObject (k.index)->setValueNotifyingHost (k.value);
}

void SnapshotScene::writePresetLibrary (const juce::File& productFolder)
{
    // every preset holds this scene's sound, so the current one is what the processor plays
    juce::MemoryBlock patch;
    processor->saveState (patch, true);
    auto& library = processor->getPresetLibrary();
    library.addHeader (patch);
    for (const char* path : presetFiles)
    {
        const auto file = productFolder.getChildFile (path);
        file.getParentDirectory().createDirectory();
        file.replaceWithData (patch.getData(), patch.getSize());
    }
    library.rescan();
    library.selectPresetByName ("Natural Voices", "Warm Choir");
}

void SnapshotScene::playChord()
{
    juce::MidiBuffer midi;
    for (const int note : chord)
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    processor->processBlock (buffer, midi);
    advance (30);

    // the top note is let go, so one voice shows in its release
    midi.clear();
    midi.addEvent (juce::MidiMessage::noteOff (1, chord[3]), 0);
    processor->processBlock (buffer, midi);
    advance (6);
}

void SnapshotScene::advance (int blocks)
{
    juce::MidiBuffer none;
    for (int i = 0; i < blocks; ++i)
    {
        processor->processBlock (buffer, none);
        // the timer runs about once per three blocks at this rate
        if (i % 3 == 0)
            editor->timerCallback();
    }
    editor->timerCallback();
}

juce::Image SnapshotScene::render (float scale)
{
    return editor->createComponentSnapshot (editor->getLocalBounds(), true, scale);
}
