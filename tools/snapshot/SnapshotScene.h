#pragma once

#include "editor/MarluneAudioProcessorEditor.h"
#include "engine/processor/MarluneAudioProcessor.h"

#include <memory>

/** What a shot of the editor shows: a processor in a product folder of its own, with the asset
    archive installed, a chord sounding (one note already released), an edited gain envelope, a
    few modulation routes and an equaliser curve, a preset library of factory and user presets (the
    first factory preset current), and its editor opened and ticked as a host shows it. Message thread. */
class SnapshotScene
{
public:
    /** productFolderRoot: an empty folder to use as the data root; the archive is copied into it. */
    SnapshotScene (const juce::File& assetArchive, const juce::File& dataRoot);
    ~SnapshotScene();

    MarluneAudioProcessor& getProcessor() noexcept { return *processor; }
    MarluneAudioProcessorEditor& getEditor() noexcept { return *editor; }

    /** Renders some more audio and runs the editor's timer, so meters and markers follow. */
    void advance (int blocks);
    /** Delivers the processor's pending change message, as the message loop would. */
    void deliverChangeMessage() { processor->dispatchPendingMessages(); }

    /** The window as the user sees it (its pop-ups and tooltip included). */
    juce::Image render (float scale);

private:
    void playChord();
    void editGainEnvelope();
    void shapeSound();
    void writePresetLibrary (const juce::File& productFolder);

    std::unique_ptr<MarluneAudioProcessor> processor;
    std::unique_ptr<MarluneAudioProcessorEditor> editor;
    juce::AudioBuffer<float> buffer { 2, 512 };
};
