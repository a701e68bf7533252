#include "modeleditor/SampleEditView.h"

#include "engine/analysis/AudioFileReader.h"
#include "engine/operations/AutomaticImport.h"
#include "engine/processor/MarluneAudioProcessor.h"

// The page's side of an import: the entries (a click or a drop), the question about an unsaved
// model, the activity dialog over the analysis, the mode chooser and the executor. The model work
// itself is the processor's (its import job), which also resumes processing; every callback that
// can come after the page is gone holds a safe pointer to it.

namespace
{
    constexpr const char* notSavedTitle = "**Audio Model not saved**";
    constexpr const char* readErrorTitle = "**Error reading audio file**";
    constexpr const char* noWavesText = "Couldn't extract any waves from the audio file.";

    bool isAutomatic (int mode)
    {
        return mode == AutomaticImport::newAutomatic || mode == AutomaticImport::newSorted
            || mode == AutomaticImport::mergeAll || mode == AutomaticImport::mergeEmpty;
    }
}

void SampleEditView::browseForAudioFile()
{
    importAfterSave = false;
    juce::Component::SafePointer<SampleEditView> page (this);
    askBeforeImport ([page] { if (page != nullptr) page->chooseAudioFile(); });
}

void SampleEditView::audioFileDropped (const juce::String& path)
{
    importAfterSave = false;
    juce::Component::SafePointer<SampleEditView> page (this);
    askBeforeImport ([page, path] { if (page != nullptr) page->analyseFile (path); });
}

void SampleEditView::firstOfSeveralFilesDropped (const juce::String& path)
{
    juce::Component::SafePointer<SampleEditView> page (this);
    dialog.show ("Multiple files dropped", "Will use " + path, okOptions, [page, path] (int) {
        if (page != nullptr)
            page->audioFileDropped (path);
    });
}

void SampleEditView::askBeforeImport (std::function<void()> import)
{
    auto* processor = getProcessor();
    if (processor == nullptr || ! processor->modelHasUnsavedChanges)
    {
        import();
        return;
    }

    juce::Component::SafePointer<SampleEditView> page (this);
    importQuestion.show (notSavedTitle, "Would you like to save the current __Audio Model__?", importQuestionOptions,
                         [page, import] (int choice) {
        if (page == nullptr)
            return;
        auto* p = page->getProcessor();
        switch (choice)
        {
            case 0:
                if (p != nullptr && p->modelHasFile && page->delegate != nullptr && page->delegate->canSaveModelInPlace())
                {
                    // a failed save keeps the model and does not import over it
                    if (page->saveModelInPlace())
                        import();
                }
                else
                {
                    // the file chooser opens once the model was saved under a name
                    page->importAfterSave = true;
                    page->openSaveAsBrowser();
                }
                break;
            case 1:
                import();
                break;
            default:
                break;
        }
    });
}

void SampleEditView::chooseAudioFile()
{
    auto* processor = getProcessor();
    auto* dialogs = processor != nullptr ? processor->getFileDialogs() : nullptr;
    if (dialogs == nullptr)
        return;
    juce::Component::SafePointer<SampleEditView> page (this);
    // exactly the extensions the readers of this build open (no FLAC or Ogg on Windows)
    dialogs->chooseFileToOpen ("Import Audiofile", {}, AudioFileReader::getSupportedWildcard(), [page] (const juce::File& chosen) {
        if (page != nullptr && chosen != juce::File())
            page->analyseFile (chosen.getFullPathName());
    });
}

void SampleEditView::analyseFile (const juce::String& path)
{
    showAnalysing();
    if (delegate != nullptr)
        delegate->analyseAudioFile (path, analysisReceiver());
}

void SampleEditView::showAnalysing()
{
    analysisCancelled = false;
    juce::Component::SafePointer<SampleEditView> page (this);
    activityDialog.showWithIndicator ("Analyzing audio file", {}, &activityIndicator, abortOptions, [page] (int) {
        if (page == nullptr)
            return;
        if (page->delegate != nullptr)
            page->delegate->cancelAudioAnalysis();
        page->analysisCancelled = true;
    });
}

std::function<void (Marlune::Bucket*)> SampleEditView::analysisReceiver()
{
    juce::Component::SafePointer<SampleEditView> page (this);
    return [page] (Marlune::Bucket* bucket) {
        if (page != nullptr)
            page->showAnalysisOutcome (bucket);
    };
}

void SampleEditView::showAnalysisOutcome (Marlune::Bucket* bucket)
{
    if (auto* processor = getProcessor())
        processor->markAnalysisOffered();
    analysisFinished (bucket);
}

void SampleEditView::takeOverAnalysis()
{
    auto* processor = getProcessor();
    if (processor == nullptr)
        return;
    if (processor->isAwaitingAnalysis())
    {
        showAnalysing();
        processor->setAnalysisCompletion (analysisReceiver());
    }
    else if (processor->hasAnalysisToOffer())
    {
        showAnalysisOutcome (processor->getAnalysedBucket());
    }
}

void SampleEditView::analysisFinished (Marlune::Bucket* bucket)
{
    activityDialog.clear();
    activityDialog.dismiss();

    if (bucket != nullptr && bucket->numWaves >= 1)
    {
        showZone (nullptr);
        if (const auto* processor = getProcessor())
            modeQuestionAskedAt = processor->getModelQuestionEpoch();
        importer.setAnalysedBucket (bucket);
        importer.setDelegate (this);
        importer.show();
        addChildComponent (importer.getInfoView());
        importer.updateInfo();
        return;
    }
    if (! analysisCancelled)
    {
        // the analysis says why where it knows it (unreadable, or no pitched sound in it)
        const auto* processor = getProcessor();
        const auto why = processor != nullptr ? processor->getAnalysisProblem() : juce::String();
        dialog.show (readErrorTitle, why.isNotEmpty() ? why : juce::String (noWavesText), okOptions, {});
    }
}

void SampleEditView::importWaves (int mode, Marlune::Bucket*)
{
    auto* processor = getProcessor();
    // an answer about a model that another model or state replaced meanwhile reaches nothing
    if (mode == AudiofileImporter::cancelMode || processor == nullptr || ! isModeQuestionAboutThisModel())
        return;

    undoManager.clear();
    undoStateChanged (&undoManager);
    stopPlaying();

    if (isAutomatic (mode))
    {
        // the model's name and saved state are the processor's to change: a new model is unnamed
        // as its work starts, a merge unsaved once it placed waves, a refused import changes neither
        showZone (nullptr);
        bucketsManager.deselectAll();
        // the worker rewrites the zones: the row shows its last picture until it ends
        bucketsManager.setFrozen (true);
        activityDialog.showWithIndicator ("Working", "Importing waves to __Audio Model__", &activityIndicator, {}, {});

        juce::Component::SafePointer<SampleEditView> page (this);
        if (! processor->importAnalysedBucket (mode, [page] {
                if (page != nullptr)
                    page->importFinished();
            }))
            importFinished();
        else if (AutomaticImport::makesNewModel (mode) && ! processor->modelHasFile && delegate != nullptr)
            delegate->showUnnamedModel();   // the model that was there is being replaced
        return;
    }

    // the manual modes: the waves go to the manual import page; nothing runs in the background
    if (processor->beginManualImport (mode == 2))
    {
        openManualImport();
        setModelSaved (false);
        if (mode == 2 && delegate != nullptr)
            delegate->showUnnamedModel();
    }
    refreshBuckets();
}

void SampleEditView::importFinished()
{
    activityDialog.clear();
    activityDialog.dismiss();
    bucketsManager.setFrozen (false);
    refreshBuckets();
    auto* processor = getProcessor();

    // the import's completion says what was added when a full bucket turned waves away
    if (processor != nullptr)
        if (const auto counts = processor->takeLastImportCounts(); counts.bucketFull > 0)
            dialog.show ("**Pitch zones full**",
                         juce::String (counts.placed) + " waves added; " + juce::String (counts.bucketFull)
                             + " dropped: their pitch zones already hold "
                             + juce::String (Marlune::Bucket::maxWaves) + " waves.",
                         okOptions, {});
}
