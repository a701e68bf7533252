// Recordings the analysis refuses or finds nothing in, and imports that drop waves, on the model page
// of a real editor over a real processor: the user is told why, and the model, its name and its
// history stay as they were.

#include "tests/engine/model/ModelTestSupport.h"
#include "tests/engine/operations/ModelInvariants.h"
#include "tests/modeleditor/ImportPageFixture.h"
#include "tests/support/CraftedRecordings.h"

#include "engine/analysis/AudioFileReader.h"
#include "engine/operations/AutomaticImport.h"

namespace
{
    std::vector<std::vector<std::string>> snapshotOf (const AudioModel& model)
    {
        std::vector<std::vector<std::string>> s;
        for (const auto& b : model.buckets)
            s.push_back (modeltest::snapshot (b));
        return s;
    }

    struct ImportRefusals : ImportPageFixture
    {
        /** The chooser's road: a click on the drop area, "Don't save" for the edited model, the file. */
        void chooseAndAnalyse (const juce::File& file)
        {
            dialogs->nextFile = file;
            MouseDriver (page().getDropTarget()).click (5, 5);
            if (page().getImportQuestion().isShown())
                MouseDriver (*page().getImportQuestion().getOptionButton (1)).click (5, 5);
        }

        bool analysisEnds()
        {
            return posted.runUntil ([this] { return ! processor->isAnalysing() && ! page().getActivityDialog().isShown(); });
        }
    };
}

TEST_F (ImportRefusals, NothingToAnalyseLeavesTheModelItsNameAndItsHistory)
{
    // an edited model with a history
    MouseDriver (page().getBoostButton()).click (5, 5);
    ASSERT_TRUE (page().getUndoManager().canUndo());
    const auto before = snapshotOf (model());
    const auto name = page().getModelNameLabel().getText();
    const bool hadFile = processor->modelHasFile, unsaved = processor->modelHasUnsavedChanges;

    const crafted::Recordings recordings;
    for (const auto& r : recordings.all)
    {
        SCOPED_TRACE (r.name);
        ASSERT_TRUE (recordings.runsWithoutBlocking ([&] { chooseAndAnalyse (r.file); }));
        ASSERT_TRUE (analysisEnds());

        EXPECT_FALSE (page().getImporter().isShown());
        auto& dialog = page().getDialog();
        ASSERT_TRUE (dialog.isShown());
        EXPECT_EQ (dialog.getTitle().getText(), "Error reading audio file");
        const auto message = dialog.getMessage().getText();
        EXPECT_TRUE (message.startsWith (r.status == RecordingAnalysis::Status::noPitchedSound
                                             ? "No pitched sound found in the audio file: "
                                             : "Couldn't read the audio file: "))
            << message;
        MouseDriver (*dialog.getOptionButton (0)).click (5, 5);

        EXPECT_EQ (snapshotOf (model()), before);
        EXPECT_EQ (page().getModelNameLabel().getText(), name);
        EXPECT_EQ (processor->modelHasFile, hadFile);
        EXPECT_EQ (processor->modelHasUnsavedChanges, unsaved);
        EXPECT_TRUE (page().getUndoManager().canUndo());
        expectAudioRunning();
    }
    // the chooser offered exactly what this build reads
    ASSERT_FALSE (dialogs->patterns.isEmpty());
    EXPECT_EQ (dialogs->patterns[0], AudioFileReader::getSupportedWildcard());
    EXPECT_FALSE (dialogs->patterns[0].contains ("*.m4a"));
    for (auto pattern : { "*.wav", "*.aif", "*.mp3" })
        EXPECT_TRUE (dialogs->patterns[0].contains (pattern)) << pattern;
}

// Merge All into a pitch zone that holds all it can: the completion says how many waves were added
// and how many were dropped.
TEST_F (ImportRefusals, MergeIntoAFullBucketTellsHowManyWavesWereDropped)
{
    crafted::TempFolder temp;
    const auto tone = crafted::writeWav (temp.folder.getChildFile ("tone.wav"), crafted::sine (440.0, 44100.0, 1.0), 44100.0);
    const int own = AudioModel::keyOfFrequency (440.0f);
    {
        const ProcessingSuspender::Scope suspended (&processor->getProcessingSuspender());
        modeltest::fillBucket (model(), own, Marlune::Bucket::maxWaves - model().buckets[own].numWaves);
        model().updateZones();
    }
    page().refreshBuckets();
    const auto name = editor->getModelNameLabel().getText();
    ASSERT_FALSE (processor->modelHasUnsavedChanges);

    page().audioFileDropped (tone.getFullPathName());
    ASSERT_TRUE (posted.runUntil ([this] { return page().getImporter().isShown(); }));
    const int analysed = processor->getAnalysedBucket()->numWaves;
    choose (AutomaticImport::mergeAll);
    ASSERT_TRUE (importEnds());

    auto& dialog = page().getDialog();
    ASSERT_TRUE (dialog.isShown());
    EXPECT_EQ (dialog.getTitle().getText(), "Pitch zones full");
    EXPECT_EQ (dialog.getMessage().getText(), "0 waves added; " + juce::String (analysed)
                                                  + " dropped: their pitch zones already hold 9999 waves.");
    EXPECT_EQ (model().buckets[own].numWaves, Marlune::Bucket::maxWaves);
    modeltest::expectInvariants (model());
    // nothing was added: the model keeps its name and its saved state
    EXPECT_EQ (editor->getModelNameLabel().getText(), name);
    EXPECT_EQ (page().getModelNameLabel().getText(), name);
    EXPECT_FALSE (processor->modelHasUnsavedChanges);
    EXPECT_FALSE (page().getSaveButton().isButtonEnabled());
    EXPECT_EQ (processor->takeLastImportCounts().offered, 0) << "told once";
}
