/*
 * Turns a recording into phase-aligned wave cycles: it reads the file as mono, brings rates above
 * maxAnalysisRate down, level-gates the signal, extracts cycles, checks that some cycle is
 * placeable, and aligns them in sequence. The Outcome carries the status, a reason for the user,
 * the decimation factor, the rate used, the gated length and, on success, the cycles. Cancellation
 * is checked between stages and is also handed to the analyzer. Running out of memory is reported
 * as an unreadable file.
 */
#include "engine/analysis/RecordingAnalysis.h"

#include "engine/analysis/Decimator.h"
#include "engine/model/AudioModel.h"
#include "engine/operations/AutomaticImport.h"
#include "engine/operations/ModelOperations.h"

#include <cstdio>
#include <new>

namespace
{
    // A null flag means the analysis is never cancelled.
    bool isSet (const std::atomic<bool>* flag) { return flag != nullptr && flag->load(); }

    RecordingAnalysis::Outcome ended (RecordingAnalysis::Status status, const juce::String& reason = {})
    {
        RecordingAnalysis::Outcome outcome;
        outcome.status = status;
        outcome.reason = reason;
        return outcome;
    }

    /** Empty when the model would take some cycle (as an import places waves), else why none. */
    juce::String whyNothingPlayable (const std::vector<WaveAnalyzer::Cycle>& cycles)
    {
        // An empty return value means that at least one cycle can be placed. Any non-empty text
        // explains why none can.
        if (cycles.empty())
            return "no repeating cycles in it";
        for (const auto& c : cycles)
            if (ModelOperations::isPlaceable (c.frequency, c.gain, AudioModel::lowestFrequency,
                                              AudioModel::highestFrequency, AutomaticImport::thresholdDb))
                return {};
        return "none of its " + juce::String ((int) cycles.size()) + " cycles lies between "
             + juce::String ((int) AudioModel::lowestFrequency) + " and "
             + juce::String ((int) AudioModel::highestFrequency) + " Hz above "
             + juce::String ((int) AutomaticImport::thresholdDb) + " dB";
    }
}

RecordingAnalysis::Outcome RecordingAnalysis::analyseFile (const juce::File& file, WaveAnalyzer& analyzer,
                                                           PhaseAligner& aligner,
                                                           const std::atomic<bool>* cancelled)
{
    try
    {
        // The flag is set before reading so that shouldStop already sees it while blocks are read.
        analyzer.setCancelFlag (cancelled);
        if (analyzer.onStage)
            analyzer.onStage ("read");

        AudioFileReader::Refusal refusal;
        // This is called for each block read. Returning true stops the read, which then reports
        // Failure::stopped.
        const auto nextBlock = [&] {
            if (analyzer.onReadBlock)
                analyzer.onReadBlock();
            return analyzer.shouldStop();
        };
        auto mono = AudioFileReader::readAudioFileMono (file, nextBlock, &refusal);
        if (! mono)
        {
            // A stopped read counts as cancellation rather than an unreadable file. Other failures
            // keep the reader's failure kind in readFailure.
            if (refusal.failure == AudioFileReader::Failure::stopped)
                return ended (Status::cancelled);
            auto outcome = ended (Status::unreadable, refusal.reason);
            outcome.readFailure = refusal.failure;
            return outcome;
        }
        // mono->samples is passed by reference, and analyseSignal empties it.
        return analyseSignal (mono->samples, mono->sampleRate, analyzer, aligner, cancelled);
    }
    catch (const std::bad_alloc&)
    {
        std::printf ("MALLOC FEL\n");
        return ended (Status::unreadable, "not enough memory to read it");
    }
}

juce::String RecordingAnalysis::describeFailure (const Outcome& outcome)
{
    // Succeeded and cancelled give an empty string. The reason follows a colon only when there is
    // one.
    switch (outcome.status)
    {
        case Status::unreadable:
            return "Couldn't read the audio file" + (outcome.reason.isEmpty() ? juce::String() : ": " + outcome.reason) + ".";
        case Status::noPitchedSound:
            return "No pitched sound found in the audio file"
                 + (outcome.reason.isEmpty() ? juce::String() : ": " + outcome.reason) + ".";
        case Status::succeeded:
        case Status::cancelled:
            break;
    }
    return {};
}

RecordingAnalysis::Outcome RecordingAnalysis::analyseSignal (std::vector<float>& signal, double sampleRate,
                                                             WaveAnalyzer& analyzer, PhaseAligner& aligner,
                                                             const std::atomic<bool>* cancelled)
{
    Outcome outcome;
    try
    {
        analyzer.setCancelFlag (cancelled);

        // Rates the tracking was made for are analysed as they are (their results must not move by
        // a bit); higher ones are brought down first, so the cycles are measured at the lower rate.
        outcome.decimation = Decimator::factorFor (sampleRate, maxAnalysisRate);
        if (outcome.decimation > 1)
        {
            if (analyzer.onStage)
                analyzer.onStage ("decimate");
            if (! Decimator::decimate (signal, outcome.decimation, [&] { return analyzer.shouldStop(); }))
                return ended (Status::cancelled);
            // From here on, sampleRate is the rate of the thinned signal.
            sampleRate /= outcome.decimation;
        }
        const float rate = (float) sampleRate;
        outcome.sampleRate = sampleRate;

        auto gated = analyzer.prepare (signal.data(), (int) signal.size(), rate, 60.0f, -40.0f, 5000.0f);
        // Swapping with an empty vector releases the signal's memory before cycle extraction,
        // which keeps only the gated copy.
        std::vector<float>().swap (signal);
        // A null result from prepare means the analyzer stopped.
        if (! gated || isSet (cancelled))
        {
            outcome.status = Status::cancelled;
            return outcome;
        }
        outcome.gatedLength = (int64_t) gated->size();

        std::vector<WaveAnalyzer::Cycle> cycles;
        bool stopped = false;
        // A gated signal shorter than minGatedLength is never passed to extractWaves. It leaves
        // cycles empty and is reported below as no pitched sound.
        if ((int64_t) gated->size() >= minGatedLength)
        {
            auto extracted = analyzer.extractWaves (*gated, rate);
            if (extracted)
                cycles = std::move (*extracted);
            else
                stopped = true;
        }
        // The gated signal is released before alignment, since only the cycles are needed from
        // here.
        gated.reset();

        if (stopped || isSet (cancelled))
        {
            outcome.status = Status::cancelled;
            return outcome;
        }

        // nothing the model could take is an answer of its own, not an empty success
        if (outcome.gatedLength < minGatedLength)
        {
            outcome.status = Status::noPitchedSound;
            // The reasons are checked in order: below the silence floor, then nothing gated at
            // all, then too little gated.
            if (WaveAnalyzer::isBelowSilenceFloor (analyzer.getLastLevel()))
                outcome.reason = "silent (its loudest sample, its DC offset aside, is below "
                               + juce::String ((int) WaveAnalyzer::silenceFloorDb) + " dBFS)";
            else if (outcome.gatedLength == 0)
                outcome.reason = "silent (nothing passes the level gate)";
            else
                outcome.reason = "too short or too quiet (under " + juce::String (minGatedLength)
                               + " samples pass the level gate)";
            return outcome;
        }
        if (const auto why = whyNothingPlayable (cycles); why.isNotEmpty())
        {
            outcome.status = Status::noPitchedSound;
            outcome.reason = why;
            return outcome;
        }

        if (analyzer.onStage)
            analyzer.onStage ("align");
        std::vector<PhaseAligner::Cycle> views;
        views.reserve (cycles.size());
        for (auto& c : cycles)
            views.push_back ({ c.samples.data(), (int) c.samples.size() });
        // With no reference, the first cycle keeps its phase and each later cycle follows the one
        // before it.
        aligner.alignSequence (views, nullptr, cancelled);

        // alignSequence returns quietly when cancelled, so the flag is checked again here.
        if (isSet (cancelled))
        {
            outcome.status = Status::cancelled;
            return outcome;
        }

        outcome.cycles = std::move (cycles);
        outcome.status = Status::succeeded;
        return outcome;
    }
    catch (const std::bad_alloc&)
    {
        std::printf ("MALLOC FEL\n");
        // Cycles from a partly finished attempt are dropped, so a failed outcome carries none.
        outcome.cycles.clear();
        outcome.status = Status::unreadable;
        outcome.reason = "not enough memory to analyse it";
        return outcome;
    }
}
