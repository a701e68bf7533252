/*
 * Tests WaveAnalyzer's three stages: prepare gates and normalises a raw buffer, trackPitch reads
 * one frequency per frame, and extractWaves cuts the gated signal into single cycles stored as
 * 16-bit samples. The helpers build pure tones and a rising glide, and prepared runs prepare with
 * one fixed set of thresholds, turning a refused result into an empty vector. The tests check
 * exact bin tracking, clamping of the track to its range, degenerate inputs, a long silence,
 * stopping at each named stage, and that spreading tracking over threads, even threads that fail
 * to start, leaves the track unchanged.
 */
#include "engine/analysis/WaveAnalyzer.h"
#include "support/FailingThreadStarter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    std::vector<float> sine (double hz, double rate, double seconds, double amplitude = 0.5)
    {
        // The length truncates rate × seconds, so 44100 Hz for 2 s gives 88200 samples.
        std::vector<float> s ((size_t) (rate * seconds));
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = (float) (amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * hz * (double) i / rate));
        return s;
    }

    // a glide from 100 to 900 Hz over 4 s, so that every tracking frame differs
    std::vector<float> glide100To900 (double rate)
    {
        std::vector<float> glide ((size_t) (rate * 4.0));
        double phase = 0.0;
        for (size_t i = 0; i < glide.size(); ++i)
        {
            // The phase accumulates the instantaneous frequency divided by the rate, so the pitch
            // rises linearly from 100 Hz at the first sample to just under 900 Hz at the last.
            // Taking sin of f(t)·t instead would sweep twice as far.
            phase += (100.0 + 800.0 * (double) i / (double) glide.size()) / rate;
            glide[i] = (float) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * phase));
        }
        return glide;
    }

    // The source is taken by value because prepare writes into the buffer it is given, as the tiny
    // case below shows. A result without a value becomes an empty vector, the same as a signal
    // that gated to nothing.
    std::vector<float> prepared (WaveAnalyzer& analyzer, std::vector<float> source, float rate)
    {
        auto gated = analyzer.prepare (source.data(), (int) source.size(), rate, 60.0f, -40.0f, 5000.0f);
        return gated ? *gated : std::vector<float> {};
    }
}

TEST (WaveAnalyzer, Tone440IsTrackedAtBin82AndCutInto101SampleCycles)
{
    WaveAnalyzer analyzer;
    const auto gated = prepared (analyzer, sine (440.0, 44100.0, 2.0), 44100.0f);
    ASSERT_GT (gated.size(), 80000u);

    const auto track = analyzer.trackPitch (gated, 44100.0f, 0.125f, 60.0f, 1200.0f);
    ASSERT_FALSE (track.empty());
    // 440 Hz lies at 440 × 8192 / 44100 ≈ 81.73 bins, so every frame should read bin 82, which is
    // 82 × 44100 / 8192 ≈ 441.43 Hz, and never a value between bins.
    for (float f : track)
        EXPECT_FLOAT_EQ (f, 82.0f * 44100.0f / 8192.0f);

    const auto cycles = analyzer.extractWaves (gated, 44100.0f);
    ASSERT_TRUE (cycles.has_value());
    // About one cycle is expected per 44100 / 440 samples, so roughly 880 cycles from 88200 gated
    // samples, with a slack of 12 for the edges.
    EXPECT_NEAR ((double) cycles->size(), gated.size() * 440.0 / 44100.0, 12.0);
    for (size_t i = 0; i < cycles->size(); ++i)
    {
        const auto& c = (*cycles)[i];
        EXPECT_EQ (c.cycleLength, 101.0f);
        EXPECT_EQ (c.samples.size(), 101u);
        EXPECT_NEAR (c.frequency, 440.0f, 0.5f);
        // sourceIndex is expected to number the cycles 0, 1, 2… in the order they are returned.
        EXPECT_EQ (c.sourceIndex, (int) i);
        EXPECT_NEAR (c.gain, 1.0f, 0.05f);   // the recording was normalised to its peak
        const auto peak = std::max (std::abs (*std::max_element (c.samples.begin(), c.samples.end())),
                                    std::abs ((int) *std::min_element (c.samples.begin(), c.samples.end())));
        EXPECT_GE (peak, 32760);
    }
}

TEST (WaveAnalyzer, PitchTrackStaysWithinItsRange)
{
    // (tone, rate): below 60 Hz reads 60; above the highest bin the track never passes 1200
    const std::pair<double, double> cases[] = { { 40.0, 44100.0 }, { 1800.0, 44100.0 },
                                                { 100.0, 8000.0 }, { 300.0, 384000.0 } };
    for (auto [hz, rate] : cases)
    {
        SCOPED_TRACE (hz);
        WaveAnalyzer analyzer;
        const auto gated = prepared (analyzer, sine (hz, rate, 1.0), (float) rate);
        for (float f : analyzer.trackPitch (gated, (float) rate, 0.125f, 60.0f, 1200.0f))
        {
            EXPECT_GE (f, 60.0f);
            EXPECT_LE (f, 1200.0f);
            // Only tones below 60 Hz must land exactly on the lower bound. The others only need to
            // stay between 60 and 1200.
            if (hz < 60.0)
                EXPECT_EQ (f, 60.0f);
        }
    }
}

TEST (WaveAnalyzer, DegenerateSignalsGiveNothingWithoutFaults)
{
    WaveAnalyzer analyzer;

    std::vector<float> silent (50000, 0.0f);
    EXPECT_TRUE (prepared (analyzer, silent, 44100.0f).empty());

    std::vector<float> tiny { 0.5f, -0.5f, 0.25f };   // shorter than the 10 zeroed samples
    const auto gatedTiny = analyzer.prepare (tiny.data(), 3, 44100.0f, 60.0f, -40.0f, 5000.0f);
    ASSERT_TRUE (gatedTiny.has_value());
    EXPECT_TRUE (gatedTiny->empty());
    // prepare zeroes the caller's buffer even when it returns an empty result.
    EXPECT_EQ (tiny, std::vector<float> (3, 0.0f));

    // every window below -1: no peak, and the search must still move forward
    std::vector<float> low (40000, -2.0f);
    // An empty result that still has a value means the analysis finished and found nothing. A
    // missing value is kept for a stop request.
    auto none = analyzer.extractWaves (low, 44100.0f);
    ASSERT_TRUE (none.has_value());
    EXPECT_TRUE (none->empty());

    // long positive plateaus: crossings 20000 samples apart are no single cycles
    std::vector<float> plateaus;
    for (int k = 0; k < 8; ++k)
    {
        plateaus.insert (plateaus.end(), 20000, 0.8f);
        plateaus.insert (plateaus.end(), 100, -0.8f);
    }
    // At 384000 Hz each 20100-sample period is well over a cycle's maximum, so any cycle that is
    // returned must still respect maxCycleLength.
    auto cycles = analyzer.extractWaves (plateaus, 384000.0f);
    ASSERT_TRUE (cycles.has_value());
    for (const auto& c : *cycles)
        EXPECT_LE (c.cycleLength, (float) WaveAnalyzer::maxCycleLength);

    // a short signal: the first frame is padded, nothing is read past the end, and its cycles are
    // still found at their pitch
    auto shortTone = sine (300.0, 44100.0, 0.05);
    const auto shortCycles = analyzer.extractWaves (shortTone, 44100.0f);
    ASSERT_TRUE (shortCycles.has_value());
    EXPECT_GE (shortCycles->size(), 5u);
    for (const auto& c : *shortCycles)
    {
        EXPECT_NEAR (c.frequency, 300.0f, 3.0f);
        // At 44100 Hz a 300 Hz cycle is 44100 / 300 = 147 samples long.
        EXPECT_NEAR (c.cycleLength, 147.0f, 1.0f);
    }
}

TEST (WaveAnalyzer, LongSilenceDoesNotBreakTheGate)
{
    // a tone, a minute of digital silence, the same tone: both tones pass the gate
    WaveAnalyzer analyzer;
    auto tone = sine (220.0, 44100.0, 0.5);
    std::vector<float> signal (tone);
    signal.insert (signal.end(), 44100 * 60, 0.0f);
    signal.insert (signal.end(), tone.begin(), tone.end());
    const auto gated = prepared (analyzer, signal, 44100.0f);
    for (float v : gated)
        ASSERT_TRUE (std::isfinite (v));
    // The gated output must be longer than one tone and shorter than three. Both tones are kept,
    // and the silent minute is mostly dropped.
    EXPECT_GT (gated.size(), tone.size());
    EXPECT_LT (gated.size(), 3 * tone.size());
}

TEST (WaveAnalyzer, EveryStageStopsOnRequest)
{
    const auto tone = sine (330.0, 44100.0, 1.0);
    for (const char* stage : { "prepare", "track", "peaks", "crossings", "resample", "resampling" })
    {
        SCOPED_TRACE (stage);
        WaveAnalyzer analyzer;
        std::atomic<bool> cancelled { false };
        analyzer.setCancelFlag (&cancelled);
        analyzer.onStage = [&] (const char* s) {
            if (juce::String (s) == stage)
            {
                cancelled = true;
                // Both the external cancel flag and the analyzer's own stopRequested are raised
                // when the named stage reports itself through onStage.
                analyzer.stopRequested = true;
            }
        };
        auto source = tone;
        auto gated = analyzer.prepare (source.data(), (int) source.size(), 44100.0f, 60.0f, -40.0f, 5000.0f);
        if (juce::String (stage) == "prepare")
        {
            EXPECT_FALSE (gated.has_value());
            continue;
        }
        ASSERT_TRUE (gated.has_value());
        EXPECT_FALSE (analyzer.extractWaves (*gated, 44100.0f).has_value());
        // After the refusal, stopRequested is expected to be cleared again.
        EXPECT_FALSE (analyzer.stopRequested.load());
    }
}

TEST (WaveAnalyzer, TrackingOnSeveralThreadsGivesTheSameTrack)
{
    const double rate = 44100.0;
    const auto glide = glide100To900 (rate);
    WaveAnalyzer one, many;
    one.setTrackingThreads (1);
    many.setTrackingThreads (5);
    const auto a = one.trackPitch (glide, (float) rate, 0.125f, 60.0f, 1200.0f);
    const auto b = many.trackPitch (glide, (float) rate, 0.125f, 60.0f, 1200.0f);
    // The frame count is (n − 8192 + 1023) / 1024. For the 176400-sample glide that is 169231 /
    // 1024 = 165 frames.
    EXPECT_EQ (a.size(), (glide.size() - 8192 + 1023) / 1024);
    // The comparison is exact, so the thread count must not change a single frame value.
    EXPECT_EQ (a, b);
}

TEST (WaveAnalyzer, TrackingFallsBackToFewerThreadsWhenTheSystemHasNoMore)
{
    // a thread that cannot be started must not end the host: the caller tracks its frames instead
    const double rate = 44100.0;
    const auto glide = glide100To900 (rate);
    WaveAnalyzer one;
    one.setTrackingThreads (1);
    const auto expected = one.trackPitch (glide, (float) rate, 0.125f, 60.0f, 1200.0f);

    // With starters built by failingThreadStarter(0) and failingThreadStarter(2), the track from a
    // five-thread analyzer must still match the single-thread track exactly.
    for (int allowed : { 0, 2 })
    {
        WaveAnalyzer starved;
        starved.setTrackingThreads (5);
        starved.setThreadStarter (failingThreadStarter (allowed));
        EXPECT_EQ (starved.trackPitch (glide, (float) rate, 0.125f, 60.0f, 1200.0f), expected) << allowed;
    }
}
