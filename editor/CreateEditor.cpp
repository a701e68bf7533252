#include "editor/JuceStateFileDialogs.h"
#include "editor/MarluneAudioProcessorEditor.h"
#include "engine/processor/MarluneAudioProcessor.h"

// The processor's editor lives with the other views, so the engine needs no GUI code of its own.
juce::AudioProcessorEditor* MarluneAudioProcessor::createEditor()
{
    // a window built while the import worker rewrites the model would read it half-written; the
    // worker is short (the analysis before it is the long part), so the window waits for it
    waitForImport();
    if (getFileDialogs() == nullptr)
        setFileDialogs (std::make_unique<JuceStateFileDialogs>());
    return new MarluneAudioProcessorEditor (*this);
}
