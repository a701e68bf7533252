/*
 * Writes a 60 s mono test recording once and times two things on it: the whole file analysis, and
 * the phase alignment alone. analyse builds a fresh analyzer and aligner per iteration, with plain
 * or fast search and a thread count, and runs analyseFile. analysisStageTimes hooks the analyzer's
 * onStage callback to sum wall-clock seconds per stage name. alignOnly copies cached cycles with
 * timing paused and times alignSequence only. The recording and the analysed cycles are
 * function-local statics, made on first use and shared by every benchmark in the process.
 */
#include "engine/analysis/RecordingAnalysis.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace
{
    // 60 s at 44.1 kHz: 30 s of a 110 Hz note, then 30 s of a 440 Hz note, each with a few
    // harmonics, a slow vibrato and a little noise so that no two cycles are alike.
    juce::File analysisRecording()
    {
        // The static lambda runs on the first call only, so the file is generated once per process
        // and every later call returns the same path.
        static juce::File file = [] {
            auto f = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getChildFile ("veltora_bench_analysis_60s.wav");
            constexpr double rate = 44100.0;
            // 60 × 44100 = 2,646,000 samples; the pitch switches at total / 2 = 1,323,000, exactly
            // 30 s in.
            const int total = (int) (60.0 * rate);
            juce::AudioBuffer<float> buffer (1, total);
            std::mt19937 rng (3);
            std::normal_distribution<float> noise (0.0f, 0.002f);
            double phase = 0.0;
            for (int i = 0; i < total; ++i)
            {
                const double t = i / rate;
                const double f0 = (i < total / 2 ? 110.0 : 440.0) * (1.0 + 0.002 * std::sin (2.0 * 3.14159 * 5.0 * t));
                // Phase is accumulated in cycles rather than computed from t, so the vibrato and
                // the 110 to 440 Hz switch change pitch without a jump in the waveform.
                phase += f0 / rate;
                const double p = 2.0 * juce::MathConstants<double>::pi * phase;
                buffer.setSample (0, i, (float) (0.5 * std::sin (p) + 0.2 * std::sin (2 * p) + 0.1 * std::sin (3 * p))
                                            + noise (rng));
            }
            // juce::FileOutputStream appends to an existing file, so the copy left by an earlier
            // run is removed first.
            f.deleteFile();
            juce::WavAudioFormat wav;
            // The writer is destroyed when the lambda returns, which finishes the file before any
            // benchmark reads it.
            std::unique_ptr<juce::AudioFormatWriter> writer (
                wav.createWriterFor (new juce::FileOutputStream (f), rate, 1, 16, {}, 0));
            writer->writeFromAudioSampleBuffer (buffer, 0, total);
            return f;
        }();
        return file;
    }

    void analyse (benchmark::State& state, bool plain, int threads)
    {
        const auto file = analysisRecording();
        size_t waves = 0;
        for (auto _ : state)
        {
            // A fresh analyzer and aligner per iteration keep state from one run out of the next.
            WaveAnalyzer analyzer;
            analyzer.setTrackingThreads (threads);
            PhaseAligner aligner (threads);
            aligner.setPlainSearch (plain);
            auto outcome = RecordingAnalysis::analyseFile (file, analyzer, aligner, nullptr);
            // Only the last iteration's cycle count survives to become the "waves" counter.
            waves = outcome.cycles.size();
            benchmark::DoNotOptimize (outcome.cycles.data());
        }
        state.counters["waves"] = (double) waves;
    }
}

// seconds for the whole analysis: read, prepare, track, extract, align
static void analysisPlainAlignment (benchmark::State& s) { analyse (s, true, 1); }
static void analysisFastAlignmentOneThread (benchmark::State& s) { analyse (s, false, 1); }
static void analysisFastAlignmentThreads (benchmark::State& s) { analyse (s, false, 0); }
BENCHMARK (analysisPlainAlignment)->Unit (benchmark::kSecond)->Iterations (1);
BENCHMARK (analysisFastAlignmentOneThread)->Unit (benchmark::kSecond)->Iterations (2);
BENCHMARK (analysisFastAlignmentThreads)->Unit (benchmark::kSecond)->Iterations (2);

// where the time goes: seconds spent in each stage of one fast single-thread run
static void analysisStageTimes (benchmark::State& state)
{
    const auto file = analysisRecording();
    for (auto _ : state)
    {
        WaveAnalyzer analyzer;
        PhaseAligner aligner (1);
        juce::String current;
        double since = juce::Time::getMillisecondCounterHiRes();
        // Each call closes the previous stage, adding its seconds to a counter named after it, and
        // opens the new one; the first call finds current empty and adds nothing.
        analyzer.onStage = [&] (const char* stage) {
            const double now = juce::Time::getMillisecondCounterHiRes();
            if (current.isNotEmpty())
                state.counters[current.toStdString()] += (now - since) / 1000.0;
            current = stage;
            since = now;
        };
        auto outcome = RecordingAnalysis::analyseFile (file, analyzer, aligner, nullptr);
        // The last stage gets no closing callback, so its time is added once analyseFile returns.
        state.counters[current.toStdString()] += (juce::Time::getMillisecondCounterHiRes() - since) / 1000.0;
        benchmark::DoNotOptimize (outcome.cycles.data());
    }
}
BENCHMARK (analysisStageTimes)->Unit (benchmark::kSecond)->Iterations (1);

// the phase alignment alone, on the cycles of the 60 s recording (CPU seconds of one thread)
namespace
{
    const std::vector<WaveAnalyzer::Cycle>& recordingCycles()
    {
        // Computed once from one full analysis; the alignment benchmarks then copy these cycles
        // instead of analysing again.
        static const auto cycles = [] {
            WaveAnalyzer analyzer;
            PhaseAligner aligner (1);
            // aligned once already; aligning again costs the same
            auto outcome = RecordingAnalysis::analyseFile (analysisRecording(), analyzer, aligner, nullptr);
            return outcome.cycles;
        }();
        return cycles;
    }

    void alignOnly (benchmark::State& state, bool plain, bool baseline)
    {
        const auto& source = recordingCycles();
        for (auto _ : state)
        {
            // The copy and the views are built untimed; the views point into this fresh copy, so
            // whatever alignSequence writes leaves source unchanged for the next iteration.
            state.PauseTiming();
            auto cycles = source;
            std::vector<PhaseAligner::Cycle> views;
            for (auto& c : cycles)
                views.push_back ({ c.samples.data(), (int) c.samples.size() });
            PhaseAligner aligner (1);
            aligner.setPlainSearch (plain);
            aligner.setBaselineInstructionsOnly (baseline);
            state.ResumeTiming();
            aligner.alignSequence (views, nullptr, nullptr);
            benchmark::DoNotOptimize (cycles.data());
        }
    }
}

static void alignmentPlain (benchmark::State& s) { alignOnly (s, true, false); }
static void alignmentFastSse2 (benchmark::State& s) { alignOnly (s, false, true); }
static void alignmentFastAvx2 (benchmark::State& s) { alignOnly (s, false, false); }
BENCHMARK (alignmentPlain)->Unit (benchmark::kSecond)->Iterations (1);
BENCHMARK (alignmentFastSse2)->Unit (benchmark::kSecond)->Iterations (3);
BENCHMARK (alignmentFastAvx2)->Unit (benchmark::kSecond)->Iterations (3);
