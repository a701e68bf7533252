#include "SnapshotScene.h"

namespace
{
    constexpr int blockSize = 512;
    const int chord[] = { 48, 55, 60, 64 };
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
