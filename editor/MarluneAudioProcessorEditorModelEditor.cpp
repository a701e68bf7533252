#include "editor/MarluneAudioProcessorEditor.h"

#include "engine/processor/MarluneAudioProcessor.h"

// The window's side of the model-editor page: saving, reverting and analysing the sound model, and
// the return to the synthesiser page.

bool MarluneAudioProcessorEditor::canSaveModelInPlace()
{
    return marluneProcessor.getModelLocationType() != MarluneAudioProcessor::factoryModel;
}

bool MarluneAudioProcessorEditor::saveModel (bool toGivenPath, const juce::String& path)
{
    const auto target = toGivenPath ? juce::File (path)
                                    : marluneProcessor.resolveModelPath (marluneProcessor.getModelPath(),
                                                                         marluneProcessor.getModelLocationType());
    if (target.getFullPathName().length() < 3 || target.isDirectory() || ! target.getParentDirectory().hasWriteAccess()
        || (target.existsAsFile() && ! target.hasWriteAccess()))
        return false;

    // Written beside the target and moved over it only once complete: a failed write leaves the
    // model file as it was instead of deleting it first.
    juce::TemporaryFile temporary (target);
    {
        juce::FileOutputStream out (temporary.getFile(), 32768);
        if (! out.openedOk() || ! marluneProcessor.getAudioModel().writeToStream (out))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    if (! temporary.overwriteTargetFileWithTemporary())
        return false;

    const auto reference = marluneProcessor.makeModelPathRelative (target.getFullPathName(), MarluneAudioProcessor::userModel);
    marluneProcessor.setModelReference (juce::File::isAbsolutePath (reference) ? MarluneAudioProcessor::absoluteModel
                                                                               : MarluneAudioProcessor::userModel,
                                        reference);
    marluneProcessor.modelHasFile = true;
    modelNameLabel.setText (marluneProcessor.getModelFileName(), juce::dontSendNotification);
    return true;
}

void MarluneAudioProcessorEditor::analyseAudioFile (const juce::String& path, std::function<void (Marlune::Bucket*)> onDone)
{
    marluneProcessor.analyseAudioFile (path, std::move (onDone));
}

MarluneAudioProcessor* MarluneAudioProcessorEditor::getProcessor()
{
    return &marluneProcessor;
}

Marlune::Bucket* MarluneAudioProcessorEditor::getAnalysedBucket()
{
    return marluneProcessor.getAnalysedBucket();
}

void MarluneAudioProcessorEditor::cancelAudioAnalysis()
{
    marluneProcessor.cancelAudioAnalysis();
}

void MarluneAudioProcessorEditor::revertModel()
{
    clearModelEditorHistory();
    const auto path = marluneProcessor.getModelPath();
    const int type = marluneProcessor.getModelLocationType();
    // a model that cannot be read again stays as it is; the page still shows no zone afterwards
    marluneProcessor.loadModelFile (marluneProcessor.resolveModelPath (path, type), type);
    modelEditorPage.selectBucket (nullptr);
    modelNameLabel.setText (marluneProcessor.getModelFileName(), juce::dontSendNotification);
}

void MarluneAudioProcessorEditor::sampleEditorClosed()
{
    marluneProcessor.setModelEditorPage (0);
    unsavedBadge.setVisible (marluneProcessor.modelHasUnsavedChanges);
    refreshPresetBar();
}

ModelFileBrowser* MarluneAudioProcessorEditor::getModelFileBrowser()
{
    // import road, to come: the window's model file browser
    return nullptr;
}

void MarluneAudioProcessorEditor::showUnnamedModel()
{
    modelNameLabel.setText ("Unnamed.vemodel", juce::dontSendNotification);
    pointModelBrowserAtCurrentModel();
}
