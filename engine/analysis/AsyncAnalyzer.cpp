/*
 * Analyses one file on its own thread and turns the cycles it finds into a bucket of new waves.
 * run calls analyse, which silences the processor, analyses the file and copies each cycle into a
 * Wave. run then moves a good result into the completion and frees any other. cancel and the
 * destructor set the flags that the stages and makeBucket poll.
 */
#include "engine/analysis/AsyncAnalyzer.h"

#include "engine/analysis/RecordingAnalysis.h"
#include "engine/processor/MarluneAudioProcessor.h"

#include <cstdio>
#include <new>

AsyncAnalyzer::AsyncAnalyzer (const juce::String& p, AudioModel* m, MarluneAudioProcessor* proc, Completion done)
    : juce::Thread ("Analyzer"), processor (proc), path (p), model (m), onComplete (std::move (done))
{
}

AsyncAnalyzer::~AsyncAnalyzer()
{
    // never delete a running thread and never kill it: the stages poll the flags often
    cancel();
    // A timeout of -1 waits with no time limit.
    waitForThreadToExit (-1);
}

void AsyncAnalyzer::cancel() noexcept
{
    cancelled.store (true);
    analyser.stopRequested.store (true);
}

void AsyncAnalyzer::run()
{
    const bool ok = analyse();
    succeeded.store (ok);

    Result handedOver;
    if (ok)
        handedOver = std::move (result);
    // A failed or cancelled run frees its bucket here, before the completion runs.
    result.reset();

    if (onComplete)
        onComplete (ok, std::move (handedOver), ok || cancelled.load() ? juce::String() : problem);
}

bool AsyncAnalyzer::analyse()
{
    // the audio thread renders silence for the whole analysis
    ProcessingSuspender::Scope suspended (processor != nullptr ? &processor->getProcessingSuspender() : nullptr);

    PhaseAligner aligner;
    auto outcome = RecordingAnalysis::analyseFile (juce::File (path), analyser, aligner, &cancelled);
    problem = RecordingAnalysis::describeFailure (outcome);
    if (outcome.status != RecordingAnalysis::Status::succeeded)
        return false;

    try
    {
        result = makeBucket (outcome.cycles, &cancelled);
    }
    catch (const std::bad_alloc&)
    {
        std::printf ("MALLOC FEL\n");
        result.reset();
        problem = "not enough memory for its waves";
        return false;
    }

    // The flag is checked again because a cancel can arrive after makeBucket's last poll.
    return result != nullptr && ! cancelled.load();
}

AsyncAnalyzer::Result AsyncAnalyzer::makeBucket (const std::vector<WaveAnalyzer::Cycle>& cycles,
                                                const std::atomic<bool>* cancel)
{
    Result bucket (new Marlune::Bucket());
    const int count = (int) cycles.size();
    if (count > Marlune::Bucket::capacity)
    {
        // a long recording gives more cycles than a model bucket holds; the result keeps them all
        delete[] bucket->waves;
        bucket->waves = nullptr;
        // The array is value-initialised, so every slot starts out null.
        bucket->waves = new Wave*[(size_t) count]();
    }

    for (const auto& c : cycles)
    {
        // Cancel is polled at 0, 1024, 2048 waves and so on.
        if (cancel != nullptr && bucket->numWaves % 1024 == 0 && cancel->load())
            return {};
        std::unique_ptr<Wave> w (new Wave());
        if (! w->allocateSamples ((int) c.samples.size()))
            throw std::bad_alloc();
        std::copy (c.samples.begin(), c.samples.end(), w->samples);
        w->cycleLength = c.cycleLength;
        w->frequency = c.frequency;
        w->gain = c.gain;
        w->sourceIndex = c.sourceIndex;
        w->reservedValue = 0.0f;
        // The wave leaves its unique_ptr only once it is stored in the bucket.
        bucket->waves[bucket->numWaves++] = w.release();
    }
    return bucket;
}
