/*
 * Times the complete processor, one processBlock per iteration on a stereo 512-sample buffer with
 * no MIDI events, and reports the real-time factor. BENCHMARK_MAIN at the end supplies the main
 * function for the benchmark program.
 */
#include "engine/processor/MarluneAudioProcessor.h"

#include <benchmark/benchmark.h>

// Real-time factor: seconds of audio rendered per second of CPU, 48 kHz, 512-sample blocks.
static void processorBlocks (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    MarluneAudioProcessor processor;
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    processor.prepareToPlay (rate, block);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[0]);
    }
    state.counters["realtime_factor"] = benchmark::Counter ((double) block / rate,
                                                            benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK (processorBlocks)->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
