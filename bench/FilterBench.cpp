/*
 * Times 24 saturating filters over one 512-sample block, either one voice at a time through
 * tickStereoAtPole or in groups through SaturatingFilter4::process. FilterLoad fixes each frame's
 * pole and resonance once. refill rewrites only the left and right inputs, with timing paused,
 * each iteration. The counter is inverted into nanoseconds per voice-sample.
 */
#include "engine/dsp/SaturatingFilter4.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// The voices' saturating filters alone over one block of 512: 24 voices one after the other (argument
// 1) or side by side four or eight at a time (argument 4 or 8); nanoseconds per voice-sample.
namespace
{
    constexpr int voices = 24, block = 512;

    struct FilterLoad
    {
        FilterLoad()
        {
            for (int v = 0; v < voices; ++v)
            {
                filters[v].prepare (48000.0f, 2);
                filters[v].setDrive (0.25f);
                frames[v].resize (block);
                for (int j = 0; j < block; ++j)
                {
                    // Cutoff rises with the voice and wobbles ±1000 Hz along the block: voice 12
                    // centres on 200 + 2500 = 2700 Hz.
                    const float cutoff = 200.0f + 5000.0f * (float) v / voices + 1000.0f * std::sin (0.01f * (float) j);
                    // Resonance grows 0.03 per voice, from 0.1 for voice 0 to 0.79 for voice 23.
                    frames[v][(size_t) j] = { 0.0f, 0.0f, filters[v].poleOf (cutoff), 0.1f + 0.03f * (float) v };
                }
            }
        }

        /** A fresh block of input: a saw per voice at its own pitch. */
        void refill (int phase)
        {
            for (int v = 0; v < voices; ++v)
                for (int j = 0; j < block; ++j)
                {
                    // A saw of period 200 steps, rising v + 3 steps per sample from −1 to 0.99;
                    // for voice 0 at phase 0, j = 1 gives 3 / 100 − 1 = −0.97.
                    const float x = (float) ((phase + j * (v + 3)) % 200) / 100.0f - 1.0f;
                    frames[v][(size_t) j].left = x;
                    frames[v][(size_t) j].right = -x;
                }
        }

        veltora::SaturatingFilter filters[voices];
        std::vector<veltora::SaturatingFilter4::Frame> frames[voices];
    };
}

static void voiceFilters (benchmark::State& state)
{
    FilterLoad load;
    veltora::SaturatingFilter4 four;
    const int lanes = (int) state.range (0);
    int phase = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        load.refill (phase++);
        state.ResumeTiming();
        if (lanes > 1)
        {
            // lanes must divide 24 so that v + k stays below voices, and must not exceed
            // maxVoices, the size of f and in; 4 and 8 both qualify.
            for (int v = 0; v < voices; v += lanes)
            {
                veltora::SaturatingFilter* f[veltora::SaturatingFilter4::maxVoices];
                veltora::SaturatingFilter4::Frame* in[veltora::SaturatingFilter4::maxVoices];
                for (int k = 0; k < lanes; ++k)
                {
                    f[k] = &load.filters[v + k];
                    in[k] = load.frames[v + k].data();
                }
                four.process (f, in, lanes, block);
            }
        }
        else
        {
            for (int v = 0; v < voices; ++v)
                for (auto& frame : load.frames[v])
                    load.filters[v].tickStereoAtPole (frame.left, frame.right, frame.pole, frame.resonance);
        }
        benchmark::DoNotOptimize (load.frames[0][0].left);
    }
    // The rate is 12,288e-9 × iterations / seconds, and inverting it gives nanoseconds per
    // voice-sample: 123 µs per iteration reads about 10 ns.
    state.counters["ns_per_voice_sample"] = benchmark::Counter ((double) voices * block * 1.0e-9,
                                                                benchmark::Counter::kIsIterationInvariantRate
                                                                    | benchmark::Counter::kInvert);
}
BENCHMARK (voiceFilters)->Arg (1)->Arg (4)->Arg (8)->Unit (benchmark::kMicrosecond);
