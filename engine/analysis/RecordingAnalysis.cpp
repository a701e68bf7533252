#include "engine/analysis/RecordingAnalysis.h"

#include "engine/analysis/AudioFileReader.h"

#include <cstdio>
#include <new>

namespace
{
    bool isSet (const std::atomic<bool>* flag) { return flag != nullptr && flag->load(); }
}

RecordingAnalysis::Outcome RecordingAnalysis::analyseFile (const juce::File& file, WaveAnalyzer& analyzer,
                                                           PhaseAligner& aligner,
                                                           const std::atomic<bool>* cancelled)
{
    try
    {
        analyzer.setCancelFlag (cancelled);
        if (analyzer.onStage)
            analyzer.onStage ("read");

        bool stopped = false;
        auto mono = AudioFileReader::readAudioFileMono (file, [&] { return stopped = analyzer.shouldStop(); });
        if (! mono)
        {
            Outcome outcome;
            outcome.status = stopped ? Status::cancelled : Status::unreadable;
            return outcome;
        }
        return analyseSignal (mono->samples, mono->sampleRate, analyzer, aligner, cancelled);
    }
    catch (const std::bad_alloc&)
    {
        std::printf ("MALLOC FEL\n");
        return {};
    }
}

RecordingAnalysis::Outcome RecordingAnalysis::analyseSignal (std::vector<float>& signal, double sampleRate,
                                                             WaveAnalyzer& analyzer, PhaseAligner& aligner,
                                                             const std::atomic<bool>* cancelled)
{
    Outcome outcome;
    try
    {
        analyzer.setCancelFlag (cancelled);
        const float rate = (float) sampleRate;
        outcome.sampleRate = sampleRate;

        auto gated = analyzer.prepare (signal.data(), (int) signal.size(), rate, 60.0f, -40.0f, 5000.0f);
        std::vector<float>().swap (signal);
        if (! gated || isSet (cancelled))
        {
            outcome.status = Status::cancelled;
            return outcome;
        }
        outcome.gatedLength = (int64_t) gated->size();

        std::vector<WaveAnalyzer::Cycle> cycles;
        bool stopped = false;
        if ((int64_t) gated->size() >= minGatedLength)
        {
            auto extracted = analyzer.extractWaves (*gated, rate);
            if (extracted)
                cycles = std::move (*extracted);
            else
                stopped = true;
        }
        gated.reset();

        if (stopped || isSet (cancelled))
        {
            outcome.status = Status::cancelled;
            return outcome;
        }

        if (analyzer.onStage)
            analyzer.onStage ("align");
        std::vector<PhaseAligner::Cycle> views;
        views.reserve (cycles.size());
        for (auto& c : cycles)
            views.push_back ({ c.samples.data(), (int) c.samples.size() });
        aligner.alignSequence (views, nullptr, cancelled);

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
        outcome.cycles.clear();
        outcome.status = Status::unreadable;
        return outcome;
    }
}
