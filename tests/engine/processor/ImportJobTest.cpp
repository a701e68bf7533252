// The import of analysed waves into the model, on a real processor with a product folder of its
// own and a note rendered from a General MIDI sound font (skipped when fluidsynth is missing).

#include "engine/analysis/AsyncAnalyzer.h"
#include "engine/operations/AutomaticImport.h"
#include "engine/operations/BucketOperations.h"
#include "engine/processor/MarluneAudioProcessor.h"
#include "../model/ModelTestSupport.h"
#include "../operations/ModelInvariants.h"
#include "support/PostedCalls.h"
#include "support/RenderedNotes.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
    // an organ's A3, rendered once for the whole file (the organ's low stops make its tracked pitch
    // lower than the key's, so the tests find where its waves went rather than assume it)
    juce::File organNote()
    {
        static corpus::TempFolder temp;
        static juce::File file = corpus::available() ? corpus::render (temp.folder, { { 19, 57 } })[0] : juce::File();
        return file;
    }

    constexpr int noteBucket = 19, otherBucket = 40;

    struct ImportJob : ::testing::Test
    {
        void SetUp() override
        {
            if (! organNote().existsAsFile())
                GTEST_SKIP() << "fluidsynth or the timgm6mb-soundfont package is not installed";
            folder.getFile().createDirectory();
            processor = std::make_unique<MarluneAudioProcessor> (folder.getFile());
            processor->prepareToPlay (44100.0, 256);
            posted.install (*processor);

            // a model the import can be told apart from: three waves where the note lands, four far away
            auto& m = model();
            m.freeAllWaves();
            for (auto& b : m.buckets)
                b.numWaves = 0;
            modeltest::fillBucket (m, noteBucket, 3, 100);
            modeltest::fillBucket (m, otherBucket, 4, 30);
            m.updateZones();
        }
        void TearDown() override
        {
            processor.reset();
            folder.getFile().deleteRecursively();
        }

        AudioModel& model() { return processor->getAudioModel(); }

        void analyse()
        {
            processor->analyseAudioFile (organNote().getFullPathName(), [] (Marlune::Bucket*) {});
            ASSERT_TRUE (posted.runUntil ([this] { return ! processor->isAnalysing() && posted.isEmpty(); }));
            ASSERT_NE (processor->getAnalysedBucket(), nullptr);
        }

        std::set<Wave*> wavesOf (std::initializer_list<int> buckets)
        {
            std::set<Wave*> waves;
            for (int i : buckets)
                waves.insert (model().buckets[i].waves, model().buckets[i].waves + model().buckets[i].numWaves);
            return waves;
        }
        std::set<Wave*> wavesOf (int bucket) { return wavesOf ({ bucket }); }

        /** One of the waves SetUp put in. */
        static bool isOld (const Wave& w)
        {
            return (w.cycleLength == 100.0f && w.frequency == AudioModel::bucketFrequency (noteBucket))
                || (w.cycleLength == 30.0f && w.frequency == AudioModel::bucketFrequency (otherBucket));
        }

        float playNote (int note)
        {
            juce::AudioBuffer<float> buffer (2, 256);
            float peak = 0.0f;
            for (int b = 0; b < 40; ++b)
            {
                juce::MidiBuffer midi;
                if (b == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
                processor->processBlock (buffer, midi);
                peak = std::max (peak, buffer.getMagnitude (0, 256));
            }
            processor->stopAllSound();
            return peak;
        }

        juce::TemporaryFile folder;
        std::unique_ptr<MarluneAudioProcessor> processor;
        PostedCalls posted;
    };
}

TEST_F (ImportJob, EveryAutomaticModeFillsItsBucketsAndTheNextNotePlaysThem)
{
    const struct { int mode; bool keepsOld; } modes[] = {
        { AutomaticImport::newAutomatic, false },
        { AutomaticImport::newSorted,    false },
        { AutomaticImport::mergeAll,     true },
        { AutomaticImport::mergeEmpty,   true },
    };
    for (const auto& c : modes)
    {
        SCOPED_TRACE (c.mode);
        TearDown();
        SetUp();
        const auto oldNote = wavesOf (noteBucket), oldOther = wavesOf (otherBucket);
        analyse();

        int told = 0;
        ASSERT_TRUE (processor->importAnalysedBucket (c.mode, [&] { ++told; }));
        EXPECT_TRUE (processor->isSuspended());
        EXPECT_EQ (processor->getAnalysedBucket(), nullptr) << "the job took the bucket over";
        ASSERT_TRUE (posted.runUntil ([&] { return told > 0; }));

        EXPECT_EQ (told, 1);
        EXPECT_FALSE (processor->isImporting());
        EXPECT_FALSE (processor->isSuspended());
        EXPECT_EQ (processor->getProcessingSuspender().getDepth(), 0);
        modeltest::expectInvariants (model());

        std::set<Wave*> now;
        for (int i = 0; i < AudioModel::numBuckets; ++i)
        {
            const auto w = wavesOf (i);
            now.insert (w.begin(), w.end());
        }
        // told apart by content: a freed wave's address may come back for a new one
        size_t kept = 0;
        for (auto* w : now)
            kept += isOld (*w) ? 1 : 0;
        EXPECT_EQ (kept, c.keepsOld ? 7u : 0u);
        if (c.mode == AutomaticImport::mergeEmpty)
        {
            // buckets that held waves take none
            EXPECT_EQ (wavesOf (noteBucket), oldNote);
            EXPECT_EQ (wavesOf (otherBucket), oldOther);
        }
        else
        {
            EXPECT_GT (now.size(), kept + 10) << "the recording's waves are in the model";
        }

        // the next note on the fullest zone plays it; after a new import it is made of new waves
        const Marlune::Bucket* fullest = nullptr;
        for (int z = 0; z < model().zoneCount; ++z)
            if (fullest == nullptr || model().zones[z].numWaves > fullest->numWaves)
                fullest = &model().zones[z];
        ASSERT_NE (fullest, nullptr);
        if (! c.keepsOld)
            for (int k = 0; k < fullest->numWaves; ++k)
                EXPECT_FALSE (isOld (*fullest->waves[k]));
        EXPECT_GT (playNote (AudioModel::firstNote + (int) fullest->bucketIndex), 0.01f);
    }
}

TEST_F (ImportJob, AbortedAnalysisLeavesTheModelAsItWasAndAudioRunning)
{
    const auto before = wavesOf (noteBucket);
    const int owned = model().ownedWaves.size();
    processor->onAnalyzerCreated = [] (AsyncAnalyzer& a) {
        a.getWaveAnalyzer().onStage = [&a] (const char* s) { if (juce::String (s) == "track") a.cancel(); };
    };
    processor->analyseAudioFile (organNote().getFullPathName(), [] (Marlune::Bucket*) {});
    ASSERT_TRUE (posted.runUntil ([this] { return ! processor->isAnalysing() && posted.isEmpty(); }));

    EXPECT_EQ (processor->getAnalysedBucket(), nullptr);
    EXPECT_FALSE (processor->importAnalysedBucket (AutomaticImport::newSorted, [] {}));
    EXPECT_EQ (wavesOf (noteBucket), before);
    EXPECT_EQ (model().ownedWaves.size(), owned);
    EXPECT_FALSE (processor->isSuspended());
    EXPECT_GT (playNote (57), 0.01f);
}

// A host's state arriving while the worker writes the model waits for it, then wins: the model it
// names is read over the import's result, never beside it.
TEST_F (ImportJob, HostStateLoadDuringTheWorkerIsAppliedAfterIt)
{
    auto file = processor->getAppDataFolder().getUserRoot().getChildFile ("User Models").getChildFile ("Kept.vemodel");
    file.getParentDirectory().createDirectory();
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (model().writeToStream (out));
    }
    ASSERT_TRUE (processor->loadModelFile (file, MarluneAudioProcessor::userModel));
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    analyse();

    std::atomic<bool> working { false };
    processor->onImportWork = [&] {
        working = true;
        juce::Thread::sleep (300);   // the state load below arrives in the middle of the work
    };
    int told = 0;
    ASSERT_TRUE (processor->importAnalysedBucket (AutomaticImport::newSorted, [&] { ++told; }));
    while (! working)
        juce::Thread::yield();

    processor->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_FALSE (processor->isImporting());
    EXPECT_FALSE (processor->isSuspended());
    EXPECT_EQ (model().buckets[noteBucket].numWaves, 3);
    EXPECT_EQ (model().buckets[otherBucket].numWaves, 4);
    modeltest::expectInvariants (model());

    // the completion still reaches the page (to close its dialog) and resumes nothing twice
    posted.runAll();
    EXPECT_EQ (told, 1);
    EXPECT_EQ (processor->getProcessingSuspender().getDepth(), 0);
    EXPECT_FALSE (processor->isSuspended());
}

TEST_F (ImportJob, ANewPageTakesOverTheCompletionAndTheProcessorMayGoFirst)
{
    analyse();
    std::atomic<bool> working { false };
    processor->onImportWork = [&] { working = true; juce::Thread::sleep (100); };
    int oldPage = 0, newPage = 0;
    ASSERT_TRUE (processor->importAnalysedBucket (AutomaticImport::mergeAll, [&] { ++oldPage; }));
    processor->setImportCompletion ([&] { ++newPage; });   // the window was closed and opened again
    ASSERT_TRUE (posted.runUntil ([&] { return newPage > 0; }));
    EXPECT_EQ (oldPage, 0);
    EXPECT_EQ (newPage, 1);
    EXPECT_FALSE (processor->isSuspended());

    // destroyed during the worker: the destructor waits, and the posted completion finds nobody
    analyse();
    ASSERT_TRUE (processor->importAnalysedBucket (AutomaticImport::newAutomatic, [&] { ++newPage; }));
    processor.reset();
    posted.runAll();
    EXPECT_EQ (newPage, 1);
}

TEST_F (ImportJob, ManualModesHandTheBucketToManualImport)
{
    for (bool newModel : { false, true })
    {
        SCOPED_TRACE (newModel);
        analyse();
        auto* analysed = processor->getAnalysedBucket();
        ASSERT_TRUE (processor->beginManualImport (newModel));
        EXPECT_EQ (processor->pendingImport, analysed);
        EXPECT_EQ (processor->getAnalysedBucket(), nullptr);
        EXPECT_EQ (processor->getModelEditorPage(), 2);
        EXPECT_EQ (model().buckets[otherBucket].numWaves, newModel ? 0 : 4);
        EXPECT_FALSE (processor->isSuspended());
        modeltest::expectInvariants (model());
        processor->freePendingImport();
        EXPECT_EQ (processor->pendingImport, nullptr);
    }
    EXPECT_FALSE (processor->beginManualImport (true)) << "nothing analysed";
}
