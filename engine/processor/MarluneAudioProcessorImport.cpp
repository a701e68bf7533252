#include "engine/processor/MarluneAudioProcessor.h"

#include "engine/operations/AutomaticImport.h"
#include "engine/operations/BucketOperations.h"
#include "engine/operations/ModelOperations.h"

#include <system_error>
#include <utility>

// The import of analysed waves into the sound model.
//
// The processor owns the job, not the model page: the page can be closed with its window while the
// worker runs, and a host can load a state or destroy the plug-in at any moment. So the worker is
// joined by whoever needs the model next (its own posted completion, a state or model load, a new
// analysis, the destructor), and the first of them frees the imported bucket and resumes processing.
// importSuspended makes that happen exactly once.

bool MarluneAudioProcessor::importAnalysedBucket (int mode, std::function<void()> onDone)
{
    const bool automatic = mode == AutomaticImport::newAutomatic || mode == AutomaticImport::newSorted
                        || mode == AutomaticImport::mergeAll || mode == AutomaticImport::mergeEmpty;
    if (! automatic || analysedBucket == nullptr)
        return false;

    waitForImport();
    endAnalysis();
    stopAllSound();

    auto* bucket = takeAnalysedBucket();
    {
        // the audition may be reading the analysed waves (the manual page plays them)
        const juce::ScopedLock sl (getCallbackLock());
        previewOscillator.releaseBucket (bucket);
    }
    suspender.suspend();
    // A new model belongs to no file from the moment the worker starts to replace the model: a
    // host state saved meanwhile (an autosave) must not name the file of the model it replaces.
    // Whether the work will replace it is known now (a recording the model takes nothing of
    // leaves it as it is); a merge is an unsaved edit only once it placed waves.
    if (AutomaticImport::makesNewModel (mode) && AutomaticImport::countPlaceable (audioModel, *bucket) > 0)
        markModelUnnamed();

    std::lock_guard<std::mutex> lock (importMutex);
    importSuspended = true;
    importingBucket = bucket;
    importMergedWaves = false;
    importCompletion = std::move (onDone);

    juce::WeakReference<MarluneAudioProcessor> self (this);
    auto post = getPoster();
    auto completion = [self] {
        if (auto* p = self.get())
        {
            p->waitForImport();
            std::function<void()> tell;
            {
                std::lock_guard<std::mutex> l (p->importMutex);
                tell = std::move (p->importCompletion);
                p->importCompletion = nullptr;
            }
            if (tell)
                tell();
        }
    };

    try
    {
        importWorker = std::thread ([this, mode, bucket, post, completion] {
            if (onImportWork)
                onImportWork();
            runImport (mode, *bucket);
            post (completion);
        });
    }
    catch (const std::system_error&)
    {
        // no thread to be had: the work is done here, late but not lost
        runImport (mode, *bucket);
        post (completion);
    }
    return true;
}

void MarluneAudioProcessor::runImport (int mode, Marlune::Bucket& bucket)
{
    // a merge that placed nothing leaves the model as it was
    importMergedWaves = AutomaticImport::run (audioModel, mode, bucket, &importCounts)
                     && ! AutomaticImport::makesNewModel (mode) && importCounts.placed > 0;
}

void MarluneAudioProcessor::setImportCompletion (std::function<void()> onDone)
{
    std::lock_guard<std::mutex> lock (importMutex);
    if (importSuspended)
        importCompletion = std::move (onDone);
}

ModelOperations::ImportCounts MarluneAudioProcessor::takeLastImportCounts()
{
    std::lock_guard<std::mutex> lock (importMutex);
    if (importWorker.joinable())
        return {};   // still the worker's
    return std::exchange (importCounts, {});
}

bool MarluneAudioProcessor::isImporting() const
{
    std::lock_guard<std::mutex> lock (importMutex);
    return importSuspended;
}

void MarluneAudioProcessor::waitForImport()
{
    std::lock_guard<std::mutex> lock (importMutex);
    if (importWorker.joinable())
        importWorker.join();
    if (! importSuspended)
        return;

    importSuspended = false;
    // the model took the samples; the records and the pointer block are left to free
    BucketOperations::deleteWithWaves (importingBucket);
    importingBucket = nullptr;
    // commands recorded against the model before the import no longer match it
    noteModelReplaced();
    // the saved state changes only with the model (a new model was marked unnamed as its work
    // started): a merge that placed waves is an unsaved edit
    if (importMergedWaves)
        modelHasUnsavedChanges = true;
    suspender.resume();
}

bool MarluneAudioProcessor::beginManualImport (bool newModel)
{
    if (analysedBucket == nullptr)
        return false;

    waitForImport();
    endAnalysis();
    stopAllSound();
    if (newModel)
    {
        const ProcessingSuspender::Scope suspended (&suspender);
        ModelOperations::clear (audioModel);
        noteModelReplaced();
        markModelUnnamed();
    }

    auto* bucket = takeAnalysedBucket();
    freePendingImport();
    pendingImport = bucket;
    modelEditorPage = 2;
    return true;
}
