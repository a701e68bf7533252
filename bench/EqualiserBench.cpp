#include "engine/processor/MarluneAudioProcessor.h"

#include <benchmark/benchmark.h>

// Real-time factor of the processor with the equaliser on (48 kHz, 512-sample blocks): with the
// bands shaped and still, and with a band gain moving every block, which makes the equaliser
// redesign its coefficients for every sample.
static void processorEqualiser (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    MarluneAudioProcessor processor;
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    const bool automated = state.range (0) != 0;

    using veltora::ParameterTable::Index;
    processor.getParameterObject (Index::eqLowShelfGain)->setValue (0.8f);
    processor.getParameterObject (Index::eqPeak1Gain)->setValue (0.3f);
    processor.getParameterObject (Index::eqPeak2Gain)->setValue (0.7f);
    processor.getParameterObject (Index::eqHighShelfGain)->setValue (0.2f);
    processor.setEqOff (false);
    processor.prepareToPlay (rate, block);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;

    int blockCount = 0;
    for (auto _ : state)
    {
        if (automated)
            processor.getParameterObject (Index::eqPeak1Gain)->setValue ((float) (blockCount++ % 100) * 0.01f);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[0]);
    }
    state.counters["realtime_factor"] = benchmark::Counter ((double) block / rate,
                                                            benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK (processorEqualiser)->ArgName ("automated")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
