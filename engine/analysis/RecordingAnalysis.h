#pragma once

#include "engine/analysis/PhaseAligner.h"
#include "engine/analysis/WaveAnalyzer.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

/** The whole analysis of one recording, without threads or the processor: read the first
    channel, prepare, extract the cycles and align their phases, each cycle to the one before. */
class RecordingAnalysis
{
public:
    enum class Status { succeeded, unreadable, cancelled };

    struct Outcome
    {
        Status status = Status::unreadable;
        std::vector<WaveAnalyzer::Cycle> cycles;   // empty on failure, possibly empty on success
        double sampleRate = 0.0;
        int64_t gatedLength = 0;
    };

    /** Gated signals shorter than this are not analysed (the result is empty). */
    static constexpr int minGatedLength = 1024;

    /** `cancelled` is the owner's flag (may be null); the analyzer's own stop flag is polled too. */
    static Outcome analyseFile (const juce::File& file, WaveAnalyzer& analyzer, PhaseAligner& aligner,
                                const std::atomic<bool>* cancelled);

    /** The same from a signal already in memory (it is changed in place). */
    static Outcome analyseSignal (std::vector<float>& signal, double sampleRate, WaveAnalyzer& analyzer,
                                  PhaseAligner& aligner, const std::atomic<bool>* cancelled);
};
