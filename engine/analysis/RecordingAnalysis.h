#pragma once

#include "engine/analysis/AudioFileReader.h"
#include "engine/analysis/PhaseAligner.h"
#include "engine/analysis/WaveAnalyzer.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

/** The whole analysis of one recording, without threads or the processor: read the first
    channel, bring a very high rate down to one the tracker handles, prepare, extract the cycles
    and align their phases, each cycle to the one before. */
class RecordingAnalysis
{
public:
    enum class Status
    {
        succeeded,        // cycles, at least one of them at a pitch and level the model takes
        unreadable,       // the file was refused (the reader's failure says why)
        cancelled,
        noPitchedSound    // read, but nothing in it makes a cycle the model could take
    };

    struct Outcome
    {
        Status status = Status::unreadable;
        AudioFileReader::Failure readFailure = AudioFileReader::Failure::none;
        /** Why the analysis gave nothing, for the user (empty on success and on a cancel). */
        juce::String reason;
        std::vector<WaveAnalyzer::Cycle> cycles;   // empty unless succeeded
        double sampleRate = 0.0;   // the rate the cycles were measured at (the file's, or lower)
        int decimation = 1;        // the file's rate / sampleRate
        int64_t gatedLength = 0;
    };

    /** Gated signals shorter than this are not analysed (nothing is found). */
    static constexpr int minGatedLength = 1024;

    /** The highest rate the pitch tracking was made for: its frame of 8192 samples must span a few
        periods of the lowest pitch and its bins resolve the highest. A recording above it is
        brought down by a whole factor first. */
    static constexpr double maxAnalysisRate = 192000.0;

    /** `cancelled` is the owner's flag (may be null); the analyzer's own stop flag is polled too. */
    static Outcome analyseFile (const juce::File& file, WaveAnalyzer& analyzer, PhaseAligner& aligner,
                                const std::atomic<bool>* cancelled);

    /** A sentence for the user about a recording that gave nothing ("Couldn't read the audio file:
        no samples."); empty for a success or a cancel. */
    static juce::String describeFailure (const Outcome& outcome);

    /** The same from a signal already in memory (it is changed in place). */
    static Outcome analyseSignal (std::vector<float>& signal, double sampleRate, WaveAnalyzer& analyzer,
                                  PhaseAligner& aligner, const std::atomic<bool>* cancelled);
};
