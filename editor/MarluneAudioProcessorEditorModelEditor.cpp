#include "editor/MarluneAudioProcessorEditor.h"

#include "engine/processor/MarluneAudioProcessor.h"
#include "engine/storage/SafeFileWriter.h"
#include "engine/storage/UserModelFiles.h"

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
    // the installed factory models are never written, whatever reference leads there: a target
    // that cannot be resolved may lead there too
    if (! veltora::UserModelFiles::isOutside (target, marluneProcessor.getAppDataFolder().getFactoryRoot().getChildFile ("Factory Models")))
        return false;

    // Written beside the target and moved over it only once complete: a failed write leaves the
    // model file as it was instead of deleting it first.
    if (! veltora::SafeFileWriter::write (target, [this] (juce::OutputStream& out)
                                          { return marluneProcessor.getAudioModel().writeToStream (out); }))
        return false;

    const auto reference = marluneProcessor.makeModelPathRelative (target.getFullPathName(), MarluneAudioProcessor::userModel);
    marluneProcessor.setModelReference (juce::File::isAbsolutePath (reference) ? MarluneAudioProcessor::absoluteModel
                                                                               : MarluneAudioProcessor::userModel,
                                        reference);
    showModelName();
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

bool MarluneAudioProcessorEditor::revertModel()
{
    if (! marluneProcessor.modelHasFile)
        return false;
    const int type = marluneProcessor.getModelLocationType();
    return reloadModel (marluneProcessor.resolveModelPath (marluneProcessor.getModelPath(), type), type);
}

bool MarluneAudioProcessorEditor::reloadModel (const juce::File& file, int locationType)
{
    // a model that cannot be read stays as it is, with its history and its unsaved changes
    const bool ok = marluneProcessor.loadModelFile (file, locationType);
    if (ok)
        clearModelEditorHistory();
    modelEditorPage.selectBucket (nullptr);
    showModelName();
    return ok;
}

void MarluneAudioProcessorEditor::modelFileSelected (const juce::String& path, int locationType)
{
    const auto current = marluneProcessor.resolveModelPath (marluneProcessor.getModelPath(),
                                                            marluneProcessor.getModelLocationType());
    const juce::File chosen (path);
    if (! marluneProcessor.modelHasUnsavedChanges)
    {
        if (marluneProcessor.modelHasFile && chosen == current)
            return;
        if (! reloadModel (chosen, locationType))
            dialog.show ("**Error**", "The __Audio Model__ could not be read.", { { 0, "OK", 0 } }, {});
        return;
    }

    juce::Component::SafePointer<MarluneAudioProcessorEditor> editor (this);
    dialog.show ("**Warning**", "__Audio Model__ is not saved", continueOptions, [editor, chosen, locationType] (int choice) {
        if (editor == nullptr)
            return;
        if (choice != 0)
            editor->pointModelBrowserAtCurrentModel();   // the file clicked does not play
        else if (! editor->reloadModel (chosen, locationType))
            editor->dialog.show ("**Error**", "The __Audio Model__ could not be read.", { { 0, "OK", 0 } }, {});
    });
}

void MarluneAudioProcessorEditor::deleteModelFile (const juce::String& path)
{
    const juce::File file (path);
    juce::Component::SafePointer<MarluneAudioProcessorEditor> editor (this);
    dialog.show ("**Delete file**", "Are you sure you want to delete " + file.getFileName() + "?", deleteOptions,
                 [editor, file] (int choice) {
        if (editor == nullptr || choice != 0)
            return;
        auto& p = editor->marluneProcessor;
        // only a model file of the user's own folder, never a folder or a file elsewhere
        if (! veltora::UserModelFiles::isDeletable (file, p.getAppDataFolder().getUserRoot().getChildFile ("User Models")))
            return;
        const bool loaded = p.modelHasFile && p.resolveModelPath (p.getModelPath(), p.getModelLocationType()) == file;
        if (! file.deleteFile())
            return;
        if (loaded)
        {
            // the model stays playable but belongs to no file now; a project's missing model is
            // still the one its state asks for
            p.markModelFileDeleted();
            editor->showModelName();
        }
        editor->modelFileBrowser.getFileBrowser().refresh();
    });
}

void MarluneAudioProcessorEditor::sampleEditorClosed()
{
    marluneProcessor.setModelEditorPage (0);
    unsavedBadge.setVisible (marluneProcessor.modelHasUnsavedChanges);
    refreshPresetBar();
    presets.getController().updatePresetName();
}

ModelFileBrowser* MarluneAudioProcessorEditor::getModelFileBrowser()
{
    return &modelFileBrowser;
}

void MarluneAudioProcessorEditor::showUnnamedModel()
{
    showModelName();
}
