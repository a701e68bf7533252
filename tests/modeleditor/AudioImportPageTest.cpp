// The import road on the model page of a real editor over a real processor: entries, the activity
// dialog with Abort, the mode chooser, the worker, the manual import page, and the window closed
// and opened again in the middle of it all. The recording is a note rendered from a General MIDI
// sound font (the tests skip without fluidsynth).

#include "tests/engine/model/ModelTestSupport.h"
#include "tests/engine/operations/ModelInvariants.h"
#include "tests/modeleditor/ImportPageFixture.h"
#include "tests/support/RenderedNotes.h"
#include "tests/support/StateBlocks.h"

#include "engine/analysis/AsyncAnalyzer.h"
#include "engine/commands/ModelEditCommands.h"
#include "engine/operations/AutomaticImport.h"

#include <thread>

namespace
{
    juce::File organNote()
    {
        static corpus::TempFolder temp;
        static juce::File file = corpus::available() ? corpus::render (temp.folder, { { 19, 57 } })[0] : juce::File();
        return file;
    }

    struct ImportPage : ImportPageFixture
    {
        void SetUp() override
        {
            if (! organNote().existsAsFile())
                GTEST_SKIP() << "fluidsynth or the timgm6mb-soundfont package is not installed";
            ImportPageFixture::SetUp();
        }

        /** Drops the note on the page and waits for the mode chooser. */
        void dropAndAnalyse()
        {
            processor->modelHasUnsavedChanges = false;
            page().getDropTarget().filesDropped ({ organNote().getFullPathName() }, 10, 10);
            ASSERT_TRUE (page().getActivityDialog().isShown());
            ASSERT_TRUE (posted.runUntil ([this] { return page().getImporter().isShown(); }));
            EXPECT_FALSE (page().getActivityDialog().isShown());
        }

        /** The model, changed so that it sounds unlike the default model, saved from the page as a
            user model under `name`. */
        juce::File saveChangedModelAs (const juce::String& name)
        {
            modeltest::fillBucket (model(), 50, 2, 16);
            model().updateZones();
            page().setModelSaved (false);
            const auto file = productFolder().getChildFile ("User Models/" + name + ".vemodel");
            file.deleteFile();
            MouseDriver (page().getSaveAsButton()).click (5, 5);
            page().getSaveAsBrowser().getNameField().setText (name, true);
            MouseDriver (page().getSaveAsBrowser().getSaveButton()).click (5, 5);
            EXPECT_TRUE (file.existsAsFile());
            EXPECT_FALSE (processor->modelHasUnsavedChanges);
            return file;
        }

        /** A new instance of the plug-in with its window open, in place of this one. */
        void openNewInstance()
        {
            editor.reset();
            processor = std::make_unique<MarluneAudioProcessor>();
            auto scripted = std::make_unique<ScriptedFileDialogs>();
            dialogs = scripted.get();
            processor->setFileDialogs (std::move (scripted));
            posted.install (*processor);
            openEditor();
        }

        /** Holds the analysis at its pitch tracking until `release` is set. */
        void holdAnalysisUntil (std::atomic<bool>& release)
        {
            processor->onAnalyzerCreated = [&release] (AsyncAnalyzer& a) {
                a.getWaveAnalyzer().onStage = [&release] (const char* s) {
                    for (int i = 0; i < 4000 && juce::String (s) == "track" && ! release; ++i)
                        juce::Thread::sleep (5);
                };
            };
        }
    };
}

TEST_F (ImportPage, ADroppedNoteImportedAsANewModelFillsItsBucketBehindTheWorkingDialog)
{
    dropAndAnalyse();
    EXPECT_TRUE (page().getImporter().getInfoView().isVisible()) << "the help shows beside the chosen mode";
    EXPECT_EQ (page().getImporter().getInfoView().getParentComponent(), &page());

    MouseDriver (page().getBoostButton()).click (5, 5);
    ASSERT_TRUE (page().getUndoManager().canUndo());
    choose (AutomaticImport::newSorted);
    EXPECT_FALSE (page().getUndoManager().canUndo()) << "an import starts a new history";
    EXPECT_FALSE (page().getImporter().isShown());
    EXPECT_EQ (page().getImporter().getInfoView().getParentComponent(), nullptr);
    EXPECT_TRUE (processor->isSuspended());
    EXPECT_TRUE (page().getBucketsManager().isFrozen()) << "the row keeps its picture while the zones change";
    ASSERT_TRUE (importEnds());

    expectAudioRunning();
    EXPECT_FALSE (page().getBucketsManager().isFrozen());
    EXPECT_GT (model().buckets[19].numWaves, 10);
    modeltest::expectInvariants (model());
    EXPECT_FALSE (processor->modelHasFile);
    EXPECT_TRUE (processor->modelHasUnsavedChanges);
    EXPECT_EQ (page().getModelNameLabel().getText(), "Unnamed.vemodel");
    EXPECT_EQ (page().getBucketsManager().getNumViews(), model().zoneCount);
}

// The mode chooser asks what to do with the model that was there (a new model would replace it, a
// merge add to it): a state or model that replaces it takes the chooser away unanswered, under the
// "Missing File" dialog too, and no import follows.
TEST_F (ImportPage, TheModeChooserClosesWithTheModelItAskedAbout)
{
    const auto other = saveChangedModelAs ("Other");
    juce::MemoryBlock missingState, otherPatch;
    {
        MarluneAudioProcessor source;
        source.setModelReference (MarluneAudioProcessor::userModel, "Lost/Choir.vemodel");
        source.getStateInformation (missingState);
        ASSERT_TRUE (source.loadModelFile (other, MarluneAudioProcessor::userModel));
        source.saveState (otherPatch, true);
    }
    const struct { const char* name; std::function<void()> replace; } replacements[] = {
        { "a project naming a missing model", [&] { processor->setStateInformation (missingState.getData(), (int) missingState.getSize()); } },
        { "a preset with a model of its own", [&] { processor->loadState (otherPatch.getData(), (int) otherPatch.getSize(), true); } },
        { "a model loaded", [&] { ASSERT_TRUE (processor->loadModelFile (other, MarluneAudioProcessor::userModel)); } },
    };
    for (const auto& r : replacements)
    {
        SCOPED_TRACE (r.name);
        dropAndAnalyse();
        r.replace();
        deliverChangeMessage();
        const auto replaced = stateblock::modelBytes (model());
        EXPECT_FALSE (page().getImporter().isShown());
        EXPECT_EQ (page().getImporter().getInfoView().getParentComponent(), nullptr);
        if (editor->getDialog().isShown())
            MouseDriver (*editor->getDialog().getOptionButton (1)).click (5, 5);   // "Cancel"
        EXPECT_FALSE (page().getImporter().isShown()) << "nor under the dialog";
        EXPECT_FALSE (processor->isImporting());
        EXPECT_TRUE (stateblock::sameSound (stateblock::modelBytes (model()), replaced));
        expectAudioRunning();
    }
}

// A host may restore its project on a thread of its own, before the window hears of it: a mode
// chosen then imports nothing into the model the project brought, and the window's refresh takes the
// question away. A result offered after a restore is about the model that came: that refresh leaves
// its question open.
TEST_F (ImportPage, TheModeChooserAnswersOnlyForTheModelItAskedAbout)
{
    juce::MemoryBlock missingState;
    {
        MarluneAudioProcessor source;
        source.setModelReference (MarluneAudioProcessor::userModel, "Lost/Choir.vemodel");
        source.getStateInformation (missingState);
    }
    const auto restore = [&] { processor->setStateInformation (missingState.getData(), (int) missingState.getSize()); };
    const auto cancelMissingFile = [this] {
        ASSERT_TRUE (editor->getDialog().isShown());
        MouseDriver (*editor->getDialog().getOptionButton (1)).click (5, 5);   // "Cancel"
    };

    dropAndAnalyse();
    std::thread (restore).join();
    const auto restored = stateblock::modelBytes (model());
    choose (AutomaticImport::newSorted);
    EXPECT_FALSE (processor->isImporting());
    EXPECT_FALSE (page().getActivityDialog().isShown());
    EXPECT_TRUE (stateblock::sameSound (stateblock::modelBytes (model()), restored));
    expectAudioRunning();
    deliverChangeMessage();
    cancelMissingFile();

    dropAndAnalyse();
    std::thread (restore).join();
    deliverChangeMessage();
    EXPECT_FALSE (page().getImporter().isShown()) << "asked before the restore";
    cancelMissingFile();

    restore();
    dropAndAnalyse();
    deliverChangeMessage();
    EXPECT_TRUE (page().getImporter().isShown()) << "asked after the restore";
    cancelMissingFile();
    choose (AutomaticImport::newSorted);
    ASSERT_TRUE (importEnds());
    EXPECT_FALSE (stateblock::sameSound (stateblock::modelBytes (model()), restored));
    expectAudioRunning();
}

TEST_F (ImportPage, AbortDuringTheAnalysisLeavesTheModelAndAudioAsTheyWere)
{
    const int owned = model().ownedWaves.size();
    processor->onAnalyzerCreated = [] (AsyncAnalyzer& a) {
        a.getWaveAnalyzer().onStage = [&a] (const char* s) {
            for (int i = 0; i < 2000 && juce::String (s) == "track" && ! a.isCancelled(); ++i)
                juce::Thread::sleep (5);
        };
    };
    page().getDropTarget().filesDropped ({ organNote().getFullPathName() }, 10, 10);
    auto& activity = page().getActivityDialog();
    ASSERT_TRUE (activity.isShown());
    ASSERT_EQ (activity.getNumOptionButtons(), 1);
    EXPECT_EQ (activity.getOptionButton (0)->getLabel().getText(), "Abort");
    MouseDriver (*activity.getOptionButton (0)).click (5, 5);

    ASSERT_TRUE (posted.runUntil ([this] { return ! processor->isAnalysing() && posted.isEmpty(); }));
    EXPECT_FALSE (activity.isShown());
    EXPECT_FALSE (page().getDialog().isShown()) << "no error after an abort";
    EXPECT_FALSE (page().getImporter().isShown());
    EXPECT_EQ (model().ownedWaves.size(), owned);
    expectAudioRunning();
}

TEST_F (ImportPage, AnAbortedAnalysisIsNeverOfferedByALaterWindow)
{
    for (bool reopenedBeforeItEnds : { true, false })
    {
        SCOPED_TRACE (reopenedBeforeItEnds ? "reopened before it ends" : "reopened after it ended");
        std::atomic<bool> release { false };
        holdAnalysisUntil (release);
        page().getDropTarget().filesDropped ({ organNote().getFullPathName() }, 10, 10);
        auto& activity = page().getActivityDialog();
        ASSERT_TRUE (activity.isShown());
        MouseDriver (*activity.getOptionButton (0)).click (5, 5);   // "Abort"

        editor.reset();   // the host closes the window before the analysis has stopped
        if (reopenedBeforeItEnds)
            openEditor();
        release = true;
        ASSERT_TRUE (posted.runUntil ([this] { return ! processor->isAnalysing() && posted.isEmpty(); }));
        if (! reopenedBeforeItEnds)
            openEditor();

        EXPECT_FALSE (page().getActivityDialog().isShown()) << "nothing is waited for";
        EXPECT_FALSE (page().getDialog().isShown()) << "no error about waves after an abort";
        EXPECT_FALSE (page().getImporter().isShown());
        processor->onAnalyzerCreated = nullptr;
        reopenEditor();
        EXPECT_FALSE (page().getDialog().isShown());
        EXPECT_FALSE (page().getImporter().isShown());
    }
    expectAudioRunning();
}

TEST_F (ImportPage, ClosingTheWindowDuringTheAnalysisAndTheWorkerResumesAudioOnce)
{
    // closed during the analysis: its result waits in the processor, nothing is left suspended
    page().getDropTarget().filesDropped ({ organNote().getFullPathName() }, 10, 10);
    reopenEditor();
    ASSERT_TRUE (posted.runUntil ([this] { return ! processor->isAnalysing() && posted.isEmpty(); }));
    expectAudioRunning();
    // the new page offers it; not taken this time
    ASSERT_TRUE (page().getImporter().isShown());
    MouseDriver (page().getImporter().getCancelButton()).click (5, 5);

    // closed during the worker: the new window waits for it (it would read the zones half-written),
    // audio resumes at its end, and the completion finds the old page gone
    dropAndAnalyse();
    std::atomic<bool> working { false };
    processor->onImportWork = [&] { working = true; juce::Thread::sleep (200); };
    choose (AutomaticImport::mergeAll);
    while (! working)
        juce::Thread::yield();
    reopenEditor();
    EXPECT_FALSE (processor->isImporting());
    expectAudioRunning();
    EXPECT_EQ (page().getBucketsManager().getNumViews(), model().zoneCount);
    posted.runAll();
    expectAudioRunning();
    modeltest::expectInvariants (model());

    // and a later import runs as usual
    processor->onImportWork = nullptr;
    processor->modelHasUnsavedChanges = false;
    dropAndAnalyse();
    choose (AutomaticImport::newAutomatic);
    ASSERT_TRUE (importEnds());
    expectAudioRunning();
    modeltest::expectInvariants (model());
}

TEST_F (ImportPage, ManualImportSendsWavesWithUndoUntilAStateLoadEndsTheHistory)
{
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    dropAndAnalyse();
    choose (2);   // New Manual
    auto& manual = page().getManualImport();
    ASSERT_TRUE (manual.isOpen());
    EXPECT_EQ (processor->getModelEditorPage(), 2);
    auto* source = processor->pendingImport;
    ASSERT_NE (source, nullptr);
    EXPECT_EQ (manual.getSourceList().getList(), source);
    EXPECT_FALSE (manual.canMoveWaves (&manual.getSourceList()));
    EXPECT_FALSE (manual.canDelete (&manual.getSourceList()));
    EXPECT_TRUE (manual.canSendToPitchZone (&manual.getSourceList()));
    EXPECT_FALSE (manual.canSendToPitchZone (&manual.getWavetableList()));

    // the waves go to the bucket of the pitch most of them have
    const int last = source->numWaves / 2;
    auto* target = ModelEditCommands::properBucket (model(), *source, 0, last);
    ASSERT_NE (target, nullptr);
    manual.sendToPitchZone (&manual.getSourceList(), source, 0, last);
    const int sent = target->numWaves;
    EXPECT_GT (sent, 5);
    EXPECT_EQ (processor->pendingImport->numWaves, source->numWaves) << "the source keeps its waves";
    modeltest::expectInvariants (model());

    // a click on the zone shows its bucket, not the zone record
    manual.bucketClicked (model().zoneForFrequency (AudioModel::bucketFrequency ((int) (target - model().buckets))));
    EXPECT_EQ (manual.getWavetableList().getList(), target);

    MouseDriver (manual.getUndoButton()).click (5, 5);
    EXPECT_EQ (target->numWaves, 0);
    EXPECT_EQ (manual.getWavetableList().getList(), nullptr) << "an emptied bucket is not shown";
    MouseDriver (manual.getRedoButton()).click (5, 5);
    EXPECT_EQ (target->numWaves, sent);

    // the host restores a state: the history belongs to the old model and does nothing now
    processor->setStateInformation (state.getData(), (int) state.getSize());
    deliverChangeMessage();
    const int afterLoad = target->numWaves;
    MouseDriver (manual.getUndoButton()).click (5, 5);
    EXPECT_EQ (target->numWaves, afterLoad);
    EXPECT_FALSE (manual.getUndoManager().canUndo());
    modeltest::expectInvariants (model());

    // done: the source is freed once, the page returns
    MouseDriver (manual.getDoneButton()).click (5, 5);
    EXPECT_FALSE (manual.isOpen());
    EXPECT_EQ (processor->pendingImport, nullptr);
    EXPECT_EQ (processor->getModelEditorPage(), 1);
    expectAudioRunning();
}

TEST_F (ImportPage, OnlyReadableFilesAreTakenFromADrop)
{
    corpus::TempFolder temp;
    auto text = temp.folder.getChildFile ("notes.txt");
    text.replaceWithText ("no audio");
    auto fake = temp.folder.getChildFile ("fake.wav");
    fake.replaceWithText ("RIFF but not really");
    auto& target = page().getDropTarget();

    EXPECT_FALSE (target.isInterestedInFileDrag ({ text.getFullPathName() }));
    EXPECT_FALSE (target.isInterestedInFileDrag ({ fake.getFullPathName(), text.getFullPathName() }));
    target.filesDropped ({ text.getFullPathName() }, 5, 5);
    EXPECT_FALSE (page().getActivityDialog().isShown());
    EXPECT_FALSE (page().getDialog().isShown());

    // of three files only the second is readable: the user is told which one is used
    const juce::StringArray three { text.getFullPathName(), organNote().getFullPathName(), fake.getFullPathName() };
    EXPECT_TRUE (target.isInterestedInFileDrag (three));
    target.filesDropped (three, 5, 5);
    ASSERT_TRUE (page().getDialog().isShown());
    MouseDriver (*page().getDialog().getOptionButton (0)).click (5, 5);
    EXPECT_TRUE (page().getActivityDialog().isShown());
    ASSERT_TRUE (posted.runUntil ([this] { return page().getImporter().isShown(); }));
    MouseDriver (page().getImporter().getCancelButton()).click (5, 5);
    EXPECT_FALSE (page().getImporter().isShown());
    expectAudioRunning();
}

TEST_F (ImportPage, ANewModelIsUnnamedInEveryWindowAndInTheHostStateItLeaves)
{
    const auto min = saveChangedModelAs ("Min");
    EXPECT_EQ (editor->getModelNameLabel().getText(), "Min.vemodel");

    dropAndAnalyse();
    choose (AutomaticImport::newAutomatic);
    ASSERT_TRUE (importEnds());
    for (const char* window : { "the window of the import", "a window opened again" })
    {
        SCOPED_TRACE (window);
        EXPECT_EQ (editor->getModelNameLabel().getText(), "Unnamed.vemodel");
        EXPECT_EQ (page().getModelNameLabel().getText(), "Unnamed.vemodel");
        EXPECT_TRUE (editor->getUnsavedBadge().isVisible());
        reopenEditor();
    }

    // the host project in a new instance: the model was not saved, so the instance plays its own
    // model (never Min's sound), names it as it is, and says so until the user has read it
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    for (bool windowOpen : { true, false })
    {
        SCOPED_TRACE (windowOpen ? "restored under an open window" : "the window opened before the restore's message");
        openNewInstance();
        const auto playing = editor->getModelNameLabel().getText();
        if (! windowOpen)
            editor.reset();
        processor->setStateInformation (state.getData(), (int) state.getSize());
        if (! windowOpen)
            openEditor();
        deliverChangeMessage();
        EXPECT_FALSE (processor->isModelMissing());
        EXPECT_FALSE (stateblock::sameSound (stateblock::modelBytes (model()), stateblock::modelBytes (min)));
        EXPECT_EQ (editor->getModelNameLabel().getText(), playing);
        EXPECT_EQ (page().getModelNameLabel().getText(), playing);
        EXPECT_FALSE (editor->getUnsavedBadge().isVisible());
        EXPECT_FALSE (processor->modelHasUnsavedChanges);

        auto& dialog = editor->getDialog();
        ASSERT_TRUE (dialog.isShown());
        EXPECT_EQ (dialog.getTitle().getText(), "Unsaved Audio Model");
        EXPECT_EQ (dialog.getMessage().getText(), "This project's Audio Model was never saved to a file. "
                                                      + playing + " plays in its place.");
        MouseDriver (*dialog.getOptionButton (0)).click (5, 5);
        reopenEditor();
        EXPECT_FALSE (editor->getDialog().isShown()) << "told once";
    }
    min.deleteFile();
}

TEST_F (ImportPage, AnExportAfterTheModelFileWasDeletedAndANewModelImportedLoadsAsExported)
{
    const auto mine = saveChangedModelAs ("Mine");
    editor->deleteModelFile (mine.getFullPathName());
    MouseDriver (*editor->getDialog().getOptionButton (0)).click (5, 5);   // "Delete"
    ASSERT_FALSE (mine.exists());
    dropAndAnalyse();
    choose (AutomaticImport::newAutomatic);
    ASSERT_TRUE (importEnds());

    corpus::TempFolder exports;
    const auto exported = stateblock::modelBytes (model());
    dialogs->nextFile = exports.folder.getChildFile ("Pair.vepatch");
    bool saved = false;
    processor->savePluginStateFiles ([&] (bool ok) { saved = ok; });
    ASSERT_TRUE (saved);

    openNewInstance();
    dialogs->nextFile = exports.folder.getChildFile ("Pair.vepatch");
    bool loaded = false;
    processor->loadPluginStateFile ([&] (bool l, const juce::String&) { loaded = l; });
    deliverChangeMessage();
    ASSERT_TRUE (loaded);
    EXPECT_FALSE (processor->isModelMissing());
    EXPECT_FALSE (editor->getDialog().isShown()) << "no \"Missing File\"";
    EXPECT_TRUE (stateblock::sameSound (stateblock::modelBytes (model()), exported));
}

TEST_F (ImportPage, AWindowOpenedAgainDuringAnAnalysisOffersItsResultOnce)
{
    for (bool openedWhileItRuns : { true, false })
    {
        SCOPED_TRACE (openedWhileItRuns ? "opened while it runs" : "opened after it ended");
        std::atomic<bool> release { false };
        holdAnalysisUntil (release);
        processor->modelHasUnsavedChanges = false;
        page().getDropTarget().filesDropped ({ organNote().getFullPathName() }, 10, 10);
        ASSERT_TRUE (page().getActivityDialog().isShown());

        editor.reset();   // the host closes the window
        if (openedWhileItRuns)
        {
            openEditor();
            EXPECT_TRUE (page().getActivityDialog().isShown()) << "the page waits for the analysis as the old one did";
        }
        release = true;
        ASSERT_TRUE (posted.runUntil ([this] { return ! processor->isAnalysing() && posted.isEmpty(); }));
        if (! openedWhileItRuns)
            openEditor();

        EXPECT_TRUE (page().isShown());
        EXPECT_FALSE (page().getActivityDialog().isShown());
        ASSERT_TRUE (page().getImporter().isShown()) << "the result is offered";
        EXPECT_EQ (page().getImporter().getInfoView().getParentComponent(), &page());

        // offered once: the next window does not offer it again
        reopenEditor();
        EXPECT_FALSE (page().getImporter().isShown());
        EXPECT_FALSE (page().getActivityDialog().isShown());
        processor->onAnalyzerCreated = nullptr;
    }

    // an offered result imports as any other
    processor->modelHasUnsavedChanges = false;
    page().getDropTarget().filesDropped ({ organNote().getFullPathName() }, 10, 10);
    reopenEditor();
    ASSERT_TRUE (posted.runUntil ([this] { return page().getImporter().isShown(); }));
    choose (AutomaticImport::newSorted);
    ASSERT_TRUE (importEnds());
    expectAudioRunning();
    EXPECT_GT (model().buckets[19].numWaves, 10);
    EXPECT_EQ (page().getModelNameLabel().getText(), "Unnamed.vemodel");
}
