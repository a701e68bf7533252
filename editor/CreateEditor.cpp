#include "editor/JuceStateFileDialogs.h"
#include "editor/MarluneAudioProcessorEditor.h"
#include "engine/processor/MarluneAudioProcessor.h"

// The processor's editor lives with the other views, so the engine needs no GUI code of its own.
juce::AudioProcessorEditor* MarluneAudioProcessor::createEditor()
{
    if (getFileDialogs() == nullptr)
        setFileDialogs (std::make_unique<JuceStateFileDialogs>());
    return new MarluneAudioProcessorEditor (*this);
}
