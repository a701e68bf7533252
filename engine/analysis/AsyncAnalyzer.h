#pragma once

#include "engine/analysis/WaveAnalyzer.h"
#include "engine/model/AudioModel.h"
#include "engine/operations/BucketOperations.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>

class MarluneAudioProcessor;

/** Runs the analysis of one file on the "Analyzer" thread and hands the result to its completion.

    The completion runs on the Analyzer thread and receives the result itself (the analyser keeps
    nothing another thread could read later); a cancelled or failed run frees what it built. The
    destructor cancels a running analysis and waits for its thread to end. */
class AsyncAnalyzer : public juce::Thread
{
public:
    struct ResultDeleter
    {
        void operator() (Marlune::Bucket* b) const noexcept { BucketOperations::deleteWithWaves (b); }
    };
    /** A bucket that owns its waves; it may hold more than a model bucket's 9999. */
    using Result = std::unique_ptr<Marlune::Bucket, ResultDeleter>;
    /** `problem` says why a run that was not cancelled gave nothing (empty otherwise). */
    using Completion = std::function<void (bool succeeded, Result result, juce::String problem)>;

    AsyncAnalyzer (const juce::String& path, AudioModel* model, MarluneAudioProcessor* processor,
                   Completion onComplete);
    ~AsyncAnalyzer() override;

    void run() override;

    /** The steps of the analysis; true when a bucket was built and the run was not cancelled. */
    bool analyse();

    /** Sets the cancel flag, then the stages' stop request; the running stage stops at its next poll. */
    void cancel() noexcept;
    bool isCancelled() const noexcept { return cancelled.load(); }
    bool hasSucceeded() const noexcept { return succeeded.load(); }

    WaveAnalyzer& getWaveAnalyzer() noexcept { return analyser; }

    /** A bucket of new waves made from the cycles, in order; none when `cancel` (polled every
        thousand waves) is set before it is done. */
    static Result makeBucket (const std::vector<WaveAnalyzer::Cycle>& cycles,
                              const std::atomic<bool>* cancel = nullptr);

private:
    MarluneAudioProcessor* processor;
    WaveAnalyzer analyser;
    Result result;
    juce::String problem;   // the Analyzer thread's own until it hands it to the completion
    std::atomic<bool> succeeded { false };
    std::atomic<bool> cancelled { false };
    juce::String path;
    AudioModel* model;
    Completion onComplete;

    JUCE_DECLARE_NON_COPYABLE (AsyncAnalyzer)
};
