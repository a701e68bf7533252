/*
 * Drives audio-file analysis through the processor from request to result. analyseAudioFile starts
 * an analyzer on a background thread, audio processing is suspended while it runs, and the run
 * ends by posting a completion to the message thread. PostedCalls captures those posted calls so
 * each test runs them when it chooses, and the analysed bucket appears on the processor only once
 * they have run. Hooks installed on the analyzer through onAnalyzerCreated hold or cancel a run at
 * named stages or read blocks. They are used to test cancellation, replacement by a second import,
 * destroying the processor mid-run, and freeing waves that the preview oscillator is playing.
 */
#include "engine/analysis/AsyncAnalyzer.h"
#include "engine/analysis/AudioFileReader.h"
#include "engine/processor/MarluneAudioProcessor.h"
#include "support/PostedCalls.h"
#include "support/ToneFile.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <thread>

namespace
{
    // Polls every 10 ms for at most 2000 rounds, about 20 s, and reports whether the analysis
    // finished in time.
    bool waitUntilIdle (MarluneAudioProcessor& p)
    {
        for (int i = 0; i < 2000 && p.isAnalysing(); ++i)
            juce::Thread::sleep (10);
        return ! p.isAnalysing();
    }

    // blocks the analysis at a stage until it is cancelled (or 20 s pass)
    void holdUntilCancelled (AsyncAnalyzer& a, const char* stage, std::atomic<bool>& held)
    {
        // The hook runs on the analysis thread. Setting held tells the test thread the run is
        // parked, and the loop keeps it parked until cancel() is seen.
        a.getWaveAnalyzer().onStage = [&a, stage, &held] (const char* s) {
            if (juce::String (s) != stage)
                return;
            held = true;
            for (int i = 0; i < 2000 && ! a.isCancelled(); ++i)
                juce::Thread::sleep (10);
        };
    }
}

TEST (AudioImport, AnalysisResultArrivesOnTheMessageThread)
{
    PostedCalls posted;
    MarluneAudioProcessor processor;
    posted.install (processor);

    processor.analyseAudioFile (toneFile().getFullPathName(), [] (Marlune::Bucket*) {});
    ASSERT_TRUE (waitUntilIdle (processor));
    EXPECT_EQ (processor.getAnalysedBucket(), nullptr);   // nothing before the posted call runs
    // Exactly one posted call, the completion, and running it stores the bucket.
    EXPECT_EQ (posted.runAll(), 1);

    auto* bucket = processor.getAnalysedBucket();
    ASSERT_NE (bucket, nullptr);
    EXPECT_GT (bucket->numWaves, 100);
    for (int k = 0; k < bucket->numWaves; ++k)
        EXPECT_EQ (bucket->waves[k]->cycleLength, 101.0f);
    EXPECT_FALSE (processor.isSuspended());
    // Depth 0: every suspension taken for the analysis has been released again.
    EXPECT_EQ (processor.getProcessingSuspender().getDepth(), 0);

    // the caller may take the result over
    AsyncAnalyzer::Result taken (processor.takeAnalysedBucket());
    // Taking the result leaves the processor with no bucket of its own.
    EXPECT_EQ (processor.getAnalysedBucket(), nullptr);
}

TEST (AudioImport, CancelAtEveryStageFailsCleanlyAndResumesProcessing)
{
    // Each name must be one the analyzer reports through onStage. A name it never reported would
    // leave suspendedDuringRun false and fail the test.
    for (const char* stage : { "read", "prepare", "track", "peaks", "crossings", "resample", "resampling", "align" })
    {
        SCOPED_TRACE (stage);
        PostedCalls posted;
        MarluneAudioProcessor processor;
        posted.install (processor);
        bool suspendedDuringRun = false;
        processor.onAnalyzerCreated = [&] (AsyncAnalyzer& a) {
            a.getWaveAnalyzer().onStage = [&, stage] (const char* s) {
                if (juce::String (s) == stage)
                {
                    // Read at the stage itself, before cancel(), this shows that processing is
                    // suspended while analysis runs.
                    suspendedDuringRun = processor.isSuspended();
                    a.cancel();
                }
            };
        };

        processor.analyseAudioFile (toneFile().getFullPathName(), nullptr);
        ASSERT_TRUE (waitUntilIdle (processor));
        // Whatever the cancelled run posted is run before the checks, so they see the final state.
        posted.runAll();
        EXPECT_TRUE (suspendedDuringRun);
        EXPECT_EQ (processor.getAnalysedBucket(), nullptr);
        EXPECT_FALSE (processor.isSuspended());
    }
}

TEST (AudioImport, UnreadableFileReportsFailure)
{
    PostedCalls posted;
    MarluneAudioProcessor processor;
    posted.install (processor);
    // A path that cannot be read still ends in one posted completion, with no bucket stored and
    // processing resumed.
    processor.analyseAudioFile ("/nonexistent/folder/voice.wav", nullptr);
    ASSERT_TRUE (waitUntilIdle (processor));
    EXPECT_EQ (posted.runAll(), 1);
    EXPECT_EQ (processor.getAnalysedBucket(), nullptr);
    EXPECT_FALSE (processor.isSuspended());
}

TEST (AudioImport, DeletingTheProcessorDuringAnAnalysisCancelsAndWaits)
{
    PostedCalls posted;
    // Declared outside the processor's scope, so it outlives the processor and can still run the
    // late completion.
    std::atomic<bool> held { false };
    {
        auto processor = std::make_unique<MarluneAudioProcessor>();
        posted.install (*processor);
        processor->onAnalyzerCreated = [&] (AsyncAnalyzer& a) { holdUntilCancelled (a, "track", held); };
        processor->analyseAudioFile (toneFile().getFullPathName(), nullptr);
        // Waits up to about 10 s, 2000 rounds of 5 ms, for the worker to reach the held stage.
        for (int i = 0; i < 2000 && ! held; ++i)
            juce::Thread::sleep (5);
        ASSERT_TRUE (held.load());
        processor.reset();   // cancels, waits for the thread, then frees
    }
    // the completion posted by the cancelled run finds no processor: it only frees what it carries
    EXPECT_EQ (posted.runAll(), 1);
}

TEST (AudioImport, ASecondImportReplacesARunningOne)
{
    PostedCalls posted;
    MarluneAudioProcessor processor;
    posted.install (processor);
    std::atomic<bool> held { false };
    int created = 0;
    // Counts the analyzers so that only the first run is held and the second can run through.
    processor.onAnalyzerCreated = [&] (AsyncAnalyzer& a) {
        if (created++ == 0)
            holdUntilCancelled (a, "prepare", held);
    };

    processor.analyseAudioFile (toneFile().getFullPathName(), nullptr);
    for (int i = 0; i < 2000 && ! held; ++i)
        juce::Thread::sleep (5);
    ASSERT_TRUE (held.load());

    processor.analyseAudioFile (toneFile().getFullPathName(), nullptr);   // cancels and waits for the first
    ASSERT_TRUE (waitUntilIdle (processor));
    EXPECT_EQ (posted.runAll(), 2);   // the first run's completion is dropped, the second's stored
    ASSERT_NE (processor.getAnalysedBucket(), nullptr);
    EXPECT_GT (processor.getAnalysedBucket()->numWaves, 100);
    EXPECT_FALSE (processor.isSuspended());
}

TEST (AudioImport, ClosingDuringTheReadOfALongFileStopsTheReadAtTheNextBlock)
{
    // the read polls the cancel flag between blocks, so a closing plug-in waits for one block, not
    // for the whole file, and the later stages never start; the plug-in is closed while the read
    // is held before a block, so the count does not depend on how fast the machine reads
    juce::TemporaryFile file (".wav");
    // 60 s at 44.1 kHz is 2,646,000 samples, so blocksInFile is that count divided by readBlock
    // and rounded up. It appears only in the failure message.
    const double seconds = 60.0;
    writeTone (file.getFile(), 441.0, seconds);
    const int blocksInFile = (int) std::ceil (seconds * 44100.0 / AudioFileReader::readBlock);
    // The read is held when its third block starts, so exactly three blocks must have started by
    // the time the run ends.
    constexpr int closeBeforeBlock = 3;

    PostedCalls posted;
    std::atomic<int> blocksStarted { 0 };
    std::atomic<bool> held { false }, laterStage { false };
    auto processor = std::make_unique<MarluneAudioProcessor>();
    posted.install (*processor);
    processor->onAnalyzerCreated = [&] (AsyncAnalyzer& a) {
        a.getWaveAnalyzer().onReadBlock = [&] {
            // Counts every block the read starts, and holds only the third one until cancel() is
            // seen.
            if (++blocksStarted != closeBeforeBlock)
                return;
            held = true;
            for (int i = 0; i < 2000 && ! a.isCancelled(); ++i)
                juce::Thread::sleep (10);
        };
        a.getWaveAnalyzer().onStage = [&] (const char* stage) {
            // Any stage other than read means the run went on past reading.
            laterStage = laterStage || juce::String (stage) != "read";
        };
    };

    processor->analyseAudioFile (file.getFile().getFullPathName(), nullptr);
    for (int i = 0; i < 2000 && ! held; ++i)
        juce::Thread::sleep (10);
    ASSERT_TRUE (held.load());

    processor.reset();   // cancels and waits for the thread
    // A count above three would mean a block started after cancel().
    EXPECT_EQ (blocksStarted.load(), closeBeforeBlock)
        << "the read went on after the cancel, of " << blocksInFile << " blocks in the file";
    EXPECT_FALSE (laterStage.load());
    posted.runAll();
}

namespace
{
    // renders blocks under the callback lock, as a host's audio thread does, until destroyed
    struct HostAudioThread
    {
        // Renders 2 channels of 128 samples with no MIDI in a tight loop, taking the processor's
        // callback lock for each block.
        explicit HostAudioThread (MarluneAudioProcessor& p)
            : thread ([this, &p] {
                  juce::AudioBuffer<float> buffer (2, 128);
                  juce::MidiBuffer none;
                  while (running)
                  {
                      const juce::ScopedLock sl (p.getCallbackLock());
                      p.processBlock (buffer, none);
                  }
              })
        {
        }
        // Stops the loop and joins the thread, so no processBlock call is running once the object
        // is gone.
        ~HostAudioThread()
        {
            running = false;
            thread.join();
        }
        // Declared before thread, so it is already true when the thread started in the
        // constructor's initialiser first reads it.
        std::atomic<bool> running { true };
        std::thread thread;
    };
}

TEST (AudioImport, FreeingAnAuditionedImportStopsTheAuditionFirst)
{
    // the model editor auditions analysed waves; whichever way they are freed, the audio thread
    // lets go of them first and never reads them again
    enum Way { manualImportCloses, nextAnalysisReplacesIt };
    // Two ways to free the auditioned bucket: as the pending manual import, freed directly, or as
    // the analysed bucket, replaced by a second analysis.
    for (Way way : { manualImportCloses, nextAnalysisReplacesIt })
    {
        SCOPED_TRACE (way == manualImportCloses ? "manual import closes" : "next analysis replaces it");
        PostedCalls posted;
        MarluneAudioProcessor processor;
        posted.install (processor);
        // Comes before any processBlock call, including those on HostAudioThread.
        processor.prepareToPlay (44100.0, 128);
        processor.analyseAudioFile (toneFile().getFullPathName(), nullptr);
        ASSERT_TRUE (waitUntilIdle (processor));
        posted.runAll();
        auto* bucket = processor.getAnalysedBucket();
        ASSERT_NE (bucket, nullptr);
        if (way == manualImportCloses)
            processor.pendingImport = bucket;

        auto& preview = processor.getPreviewOscillator();
        preview.startPreview (bucket);
        {
            HostAudioThread audio (processor);
            // 20 ms lets the audio thread render blocks with the preview playing before the bucket
            // is freed.
            juce::Thread::sleep (20);
            ASSERT_TRUE (preview.isPlaying());
            if (way == manualImportCloses)
            {
                processor.freePendingImport();
            }
            else
            {
                processor.analyseAudioFile (toneFile().getFullPathName(), nullptr);
                ASSERT_TRUE (waitUntilIdle (processor));
                posted.runAll();
                // A new bucket means the one the preview plays has been replaced.
                ASSERT_NE (processor.getAnalysedBucket(), bucket);
            }
            juce::Thread::sleep (20);
        }
        // Checked only after the audio thread has been joined.
        EXPECT_FALSE (preview.isPlaying());
        EXPECT_EQ (preview.previewBucket, nullptr);

        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer none;
        processor.processBlock (buffer, none);
        // One more block must be exact silence, with nothing left of the freed preview.
        EXPECT_EQ (buffer.getMagnitude (0, 128), 0.0f);
    }
}
